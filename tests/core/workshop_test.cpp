// The Workshop's rules, and the two endings' texts.

#include <gtest/gtest.h>

#include "fixed_replies.h"
#include "log.h"
#include "log_reading.h"
#include "memory_window.h"

namespace vintobolt {
namespace {

using testing::FixedReply;
using testing::MemorySelector;
using testing::Session;
using testing::expectFixedReplies;
using testing::characters;
using testing::endingBlock;
using testing::entries;
using testing::kEntryStart;

// Only the beginning of the losing block: a blank line, the banner and the first sentence of the
// message. The message goes on after it, so this is compared as a prefix and not as the whole
// block.
const std::string kLossHead =
    "\r\n\r\n" + std::string(kLossBanner) + "\r\n"
    "Тебе так и не удалось провести Кузю через все ловушки...";

// Everything the remote control looks at, and then some.
GameFlags everythingDone() {
    // bunEaten is left false on purpose, since the remote's tests set it both ways themselves. The
    // first four flags are the ones the remote needs to work, and wineDrunk decides how the fall
    // ends.
    GameFlags f;
    f.washed = f.clothesWashed = f.clothesDried = f.magnetUsed = f.wineDrunk = true;
    f.chestOpened = f.soapFound = f.tapOpen = f.barrelFilled = f.fanBroken = true;
    return f;
}

// ---- Fixed replies -------------------------------------------------------

TEST(WorkshopRules, QuotedRepliesAreExactWhateverTheFlags) {
    const FixedReply replies[] = {
        {"комната", "нажать", "Это невозможно."},
        {"комната", "включить", "Смысла в этом действии нет и быть не может."},
        {"комната", "приказать", "Это что-то новое!"},
        {"комната", "поговорить", "Поумней чего-нибудь придумать не мог?"},
        {"магнит", "нажать", "Он совершенно не мягкий."},
        {"магнит", "приказать", "Магниту не прикажешь!"},
        {"магнит", "поговорить", "Магнит не очень хороший собеседник..."},
        {"пульт", "осмотреть", "Пульт просто ужасно искрит! Его пора чинить!"},
        {"пульт", "включить", "Пульт и так включен."},
        {"пульт", "приказать", "Пульту невозможно приказать!"},
        {"пульт", "поговорить", "Говорить надо с людьми..."},
        {"робот (выше)", "нажать", "Это весьма проблематично."},
        {"робот (выше)", "включить", "Робот и так включен."},
        {"робот (ниже)", "нажать", "На нём кнопок нет."},
        {"робот (ниже)", "включить", "Робот включён постоянно."},
    };
    Session s;
    // The rows are checked under both sets of flags. The second has magnetUsed set, so the replies
    // listed for Robot-1 are also proved not to depend on the magnet.
    expectFixedReplies(s, replies, {GameFlags{}, everythingDone()});
}

// The rows that tell or talk, in their shape: how many lines, the quoted
// first line where there is one, and dialogue lines opening with "- ".
TEST(WorkshopRules, DescriptionsAndDialoguesHaveTheirShape) {
    // The magnet field is the state set before the action, not an expected result. A null first
    // means that the opening line is not quoted, and dialogue applies to all lines of the entry.
    struct Case {
        const char* object; const char* action; bool magnet;
        size_t lines; const char* first; bool dialogue;
    };
    // Only the higher robot has rows for both states of the magnet. Its order shrinks from six
    // lines to four, but its talk has four either way, so there the quoted first line is what
    // tells the two apart.
    const Case cases[] = {
        {"комната", "осмотреть", false, 1, nullptr, false},
        {"магнит", "осмотреть", false, 1, nullptr, false},
        {"робот (выше)", "осмотреть", false, 1, nullptr, false},
        {"робот (ниже)", "осмотреть", false, 1, nullptr, false},
        {"робот (выше)", "приказать", false, 6, "- Робот-1, включи-ка циркулярку!", true},
        {"робот (выше)", "приказать", true, 4, "- Робот-1, включи-ка циркулярку!", true},
        {"робот (выше)", "поговорить", false, 4, "- Робот-1, Сколько в библиотеке книг?", true},
        {"робот (выше)", "поговорить", true, 4,
         "- Робот-1, расскажи-ка мне сказку про репку!", true},
        {"робот (ниже)", "приказать", false, 4, nullptr, true},
        {"робот (ниже)", "поговорить", false, 4, "- Робот-10, что ты знаешь о вечности?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " / " + c.action + (c.magnet ? " / magnet" : ""));
        Session s;
        // The flag is set directly, so the log holds nothing from switching the magnet on.
        s.game.flags.magnetUsed = c.magnet;
        const auto got = entries(s.execute(c.object, c.action));
        // Both size checks stop the test, because the lines are indexed right after them.
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].size(), c.lines);
        if (c.first) {
            EXPECT_EQ(got[0][0], c.first);
        }
        for (const std::string& line : got[0]) {
            EXPECT_FALSE(line.empty());
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the line begins with "- ". Comparing with the flag works both ways: a
            // description line that opens like speech fails as well.
            EXPECT_EQ(line.rfind("- ", 0) == 0, c.dialogue) << line;
        }
        EXPECT_EQ(s.game.flags.magnetUsed, c.magnet);
    }
}

// Every pair of the Workshop's lists has exactly one row, and a pair with two
// arms never runs both.
TEST(WorkshopRules, EveryPairOfTheListsAnswersWithOneEntry) {
    // Taken from the game's table, so a new object or action without a row of its own fails here
    // with zero entries, and a pair that runs both arms fails with two.
    const Place& workshop = place(Room::Workshop);
    for (bool magnet : {false, true}) {
        for (Text object : workshop.objects) {
            for (Text action : workshop.actions) {
                SCOPED_TRACE(std::string(object) + " / " + std::string(action));
                // A new session for each pair, since switching on the magnet changes a flag that
                // later pairs would see. Pressing the remote also stays at one entry: with at most
                // magnetUsed set, the washing flags are false and it only refuses, so the
                // two-entry fall never happens.
                Session s;
                s.game.flags.magnetUsed = magnet;
                EXPECT_EQ(entries(s.execute(object, action)).size(), 1u);
            }
        }
    }
}

// ---- The magnet and Robot-1 ----------------------------------------------

TEST(WorkshopMagnet, FirstSwitchOnPlaysWithTheRobotThenOnlyTeases) {
    Session s;
    const auto first = entries(s.execute("магнит", "включить"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].size(), 1u);
    // The first reply must not be the teasing one, which belongs to the presses after it.
    EXPECT_NE(first[0][0], "Ну, побалывался и хватит.");
    GameFlags expected;
    expected.magnetUsed = true;
    EXPECT_EQ(s.game.flags, expected);

    // Two rounds show that the teasing reply is steady and does not switch back, as a toggle
    // would.
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(s.execute("магнит", "включить"), logEntry({"Ну, побалывался и хватит."}));
        EXPECT_EQ(s.game.flags, expected);
    }
}

// The magnet breaks Robot-1 for good: leaving the room does not mend it.
TEST(WorkshopRobot1, AnswersDifferentlyOnceTheMagnetHasKnockedIt) {
    Session s;
    // Both answers are taken before the magnet is used, to be compared with the broken robot's
    // answers below.
    const std::string order = s.execute("робот (выше)", "приказать");
    const std::string talk = s.execute("робот (выше)", "поговорить");
    EXPECT_EQ(s.execute("робот (выше)", "приказать"), order) << "repeatable before the magnet";

    s.execute("магнит", "включить");
    const std::string brokenOrder = s.execute("робот (выше)", "приказать");
    const std::string brokenTalk = s.execute("робот (выше)", "поговорить");
    EXPECT_EQ(entries(brokenOrder)[0].size(), 4u);
    EXPECT_EQ(entries(brokenTalk)[0][0], "- Робот-1, расскажи-ка мне сказку про репку!");
    // The whole texts are compared as well, since a matching line count or first line alone would
    // not show that the rest had changed.
    EXPECT_NE(brokenOrder, order);
    EXPECT_NE(brokenTalk, talk);

    s.go("кухня");
    s.go("мастерская");
    EXPECT_EQ(s.execute("робот (выше)", "приказать"), brokenOrder);
    EXPECT_EQ(s.execute("робот (выше)", "поговорить"), brokenTalk);
    // Robot-10 was never under the magnet.
    Session fresh;
    // Compared with a session where the magnet was never used, so any effect of it on the lower
    // robot would show.
    EXPECT_EQ(s.execute("робот (ниже)", "приказать"), fresh.execute("робот (ниже)", "приказать"));
}

// ---- The remote control --------------------------------------------------

TEST(WorkshopRemote, FallIntoTheCellarAppendsTwoEntriesAndInstallsTheCellar) {
    // The fall itself does not depend on the bun, so both states must give the same result here.
    for (bool bun : {false, true}) {
        SCOPED_TRACE(bun ? "bun eaten" : "bun not eaten");
        Session s;
        s.game.flags = everythingDone();
        s.game.flags.bunEaten = bun;
        // A copy taken before the press, to show afterwards that falling changes no flag.
        const GameFlags flags = s.game.flags;
        // Starts from a picture that is wrong for the Cellar, so the check below passes only if
        // the fall installs the picture itself.
        s.window.picture = Picture::Loss;

        const std::string appended = s.execute("пульт", "нажать");
        ASSERT_EQ(appended.rfind(kEntryStart, 0), 0u);
        const auto got = entries(appended);
        // One entry for the fall and one for the arrival. A third would mean that the press was
        // also answered by a rule of the new room.
        ASSERT_EQ(got.size(), 2u) << "no Cellar rule runs in the same press";
        EXPECT_EQ(got[0].size(), 2u);
        ASSERT_EQ(got[1].size(), 10u);
        // Indices 1 to 6 are the second to seventh of the ten lines, the ones that are spoken.
        for (size_t i = 1; i <= 6; ++i) EXPECT_EQ(got[1][i].rfind("- ", 0), 0u) << got[1][i];
        // The refusal must be absent, so the working and the failing arm cannot both have
        // answered.
        EXPECT_EQ(appended.find("Ничего не произошло"), std::string::npos);
        EXPECT_EQ(appended.find("[!провал!]"), std::string::npos);

        EXPECT_EQ(s.window.caption, "подвал");
        EXPECT_EQ(s.window.picture, Picture::Cellar);
        // The player is shut in: Go is locked and the place list holds only the Cellar, while
        // Execute stays on so that the objects there can be used.
        EXPECT_FALSE(s.window.goEnabled);
        EXPECT_TRUE(s.window.executeEnabled);
        EXPECT_EQ(s.window.placeSel, (MemorySelector{"подвал", {"подвал"}}));
        // The selectors go back to their headings, so the pick of "пульт" and "нажать" does not
        // survive the move.
        EXPECT_EQ(s.window.sub, (MemorySelector{"объекты", {"комната", "рычаг", "человек"}}));
        EXPECT_EQ(s.window.action,
                  (MemorySelector{"действие", {"нажать", "осмотреть", "поговорить"}}));
        EXPECT_EQ(s.game.flags, flags);
        // The Workshop is left behind: its words mean nothing in the Cellar.
        EXPECT_EQ(s.execute("пульт", "нажать"), "");
        EXPECT_EQ(s.go("мастерская"), "");
    }
}

TEST(WorkshopRemote, SoberFallBreaksKuzyasNeckAndEndsTheGame) {
    Session s;
    s.game.flags = everythingDone();
    s.game.flags.wineDrunk = false;
    const GameFlags flags = s.game.flags;

    // A second game that differs only in the wine, giving the texts of the soft landing to compare
    // with.
    Session tipsy;
    tipsy.game.flags = everythingDone();
    const auto fall = entries(tipsy.execute("пульт", "нажать"));

    const std::string appended = s.execute("пульт", "нажать");
    // The first blank line separates the entry from the ending. If there is none the test stops
    // here, because the position is used to cut the text.
    const size_t loss = appended.find("\r\n\r\n");
    ASSERT_NE(loss, std::string::npos);
    const auto got = entries(appended.substr(0, loss));
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].size(), 2u);
    EXPECT_EQ(got[0][0], fall[0][0]) << "the same short circuit";
    EXPECT_NE(got[0][1], fall[0][1]) << "but a different landing";

    // The comparison runs to the end of the appended text, so a second losing block or anything
    // after the first would fail.
    EXPECT_EQ(appended.substr(loss), endingBlock(&Game::gameOver))
        << "the losing block follows the entry, once";
    // The block above comes from the game itself and would follow any change of wording; this one
    // is checked against quoted text.
    EXPECT_EQ(appended.substr(loss, kLossHead.size()), kLossHead);

    EXPECT_FALSE(s.window.executeEnabled);
    EXPECT_FALSE(s.window.goEnabled);
    EXPECT_EQ(s.window.picture, Picture::Loss);
    // Kuzya does not reach the Cellar: the caption stays on the Workshop and the selectors keep
    // the losing pick.
    EXPECT_EQ(s.window.caption, "мастерская");
    EXPECT_EQ(s.window.sub.text, "пульт");
    EXPECT_EQ(s.window.action.text, "нажать");
    EXPECT_EQ(s.game.flags, flags);
}

// Without wine the result must be the same text whether or not the bun was eaten, so the bun
// cannot soften this fall.
TEST(WorkshopRemote, SoberFallDoesNotCareAboutTheBun) {
    std::string appended[2];
    for (bool bun : {false, true}) {
        Session s;
        s.game.flags = everythingDone();
        s.game.flags.wineDrunk = false;
        s.game.flags.bunEaten = bun;
        // The bool serves as the index: false fills element 0 and true element 1.
        appended[bun] = s.execute("пульт", "нажать");
    }
    EXPECT_EQ(appended[0], appended[1]);
}

// Any of the four missing, whatever else is done: the remote fails, and
// nothing but the log changes, press after press.
TEST(WorkshopRemote, FailsWithoutTheWetSleeveOrTheBrokenRobot) {
    // Pointers to members, so that one loop can clear each flag in turn. wineDrunk is not among
    // them: without it the remote still works, and the game is lost.
    bool GameFlags::*const needed[] = {&GameFlags::washed, &GameFlags::clothesWashed,
                                       &GameFlags::clothesDried, &GameFlags::magnetUsed};
    // Ten cases in all: a game with nothing done, four missing flags with the bun eaten or not,
    // which makes eight, and a game with only the wine drunk.
    std::vector<GameFlags> cases = {GameFlags{}};
    for (auto flag : needed) {
        for (bool bun : {false, true}) {
            GameFlags f = everythingDone();
            f.*flag = false;
            f.bunEaten = bun;
            cases.push_back(f);
        }
    }
    GameFlags onlyWine;
    onlyWine.wineDrunk = true;
    cases.push_back(onlyWine);

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        Session s;
        s.game.flags = cases[i];
        // The pick is set before the snapshot. Executing leaves these two words in the selectors,
        // so without this the first press would differ from its own "before" state.
        s.window.sub.text = "пульт";
        s.window.action.text = "нажать";
        // The second press shows that a refusal does not wear off or unlock anything.
        for (int press = 0; press < 2; ++press) {
            const auto before = s.window.state();
            EXPECT_EQ(s.execute("пульт", "нажать"),
                      logEntry({"Ничего не произошло, пульт отказал..."}));
            // The log is the one part allowed to change, so the old one is put back and all the
            // rest of the window is compared at once.
            auto after = s.window.state();
            after.log = before.log;
            EXPECT_EQ(after, before);
            EXPECT_EQ(s.game.flags, cases[i]);
        }
    }
}

// ---- The endings' texts --------------------------------------------------

TEST(WorkshopEndings, LossMessageIsOneLineOfNinetyFiveCharacters) {
    Session s;
    // Remembers where the log ends, so that text already in it is not taken for part of the
    // ending.
    const size_t before = s.window.log.size();
    s.game.gameOver();
    const std::string block = s.window.log.substr(before);
    ASSERT_EQ(block.rfind(kLossHead, 0), 0u);
    // Everything after the last line break. The next check proves that no break follows the quoted
    // beginning, so this is the whole message and not just its tail.
    const std::string message = block.substr(block.rfind("\r\n") + 2);
    EXPECT_EQ(block.find("\r\n", kLossHead.size()), std::string::npos);
    // Counted in characters, since size() would count two bytes for each Cyrillic letter.
    EXPECT_EQ(characters(message), 95u);
}

TEST(WorkshopEndings, VictoryTellsTheTwelveLineStoryThenTheBanner) {
    Session s;
    s.game.flags = everythingDone();
    // Falls into the Cellar first, so the ending starts from a room whose caption, lists and
    // locked Go can be seen to stay as they are.
    s.execute("пульт", "нажать");
    const auto before = s.window.state();
    const GameFlags flags = s.game.flags;

    // Called directly, without walking the Tunnel, so only the ending's own effects are measured.
    s.game.victory();
    const std::string appended = s.window.log.substr(before.log.size());
    const std::string banner = "\r\n\r\n" + std::string(kVictoryBanner) + "\r\n";
    // The banner splits the text in two: the story entry before it and the message after it.
    const size_t at = appended.find(banner);
    ASSERT_NE(at, std::string::npos);

    const auto story = entries(appended.substr(0, at));
    ASSERT_EQ(story.size(), 1u);
    ASSERT_EQ(story[0].size(), 12u);
    EXPECT_EQ(story[0][1], "О, что это за чудище?");
    EXPECT_EQ(story[0][9], "Прошла неделя...");
    // The six spoken lines use a bare hyphen, unlike the "- " that opens dialogue lines elsewhere
    // in the Workshop and the Cellar.
    for (size_t i = 2; i <= 7; ++i) {
        const std::string& line = story[0][i];
        EXPECT_EQ(line[0], '-') << line;
        EXPECT_NE(line[1], ' ') << "the speech follows the hyphen directly: " << line;
    }
    for (size_t i : {0, 8, 10, 11}) EXPECT_NE(story[0][i][0], '-') << story[0][i];

    const std::string message = appended.substr(at + banner.size());
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find("\r\n"), std::string::npos) << "the message is one line";

    EXPECT_EQ(s.window.picture, Picture::Victory);
    // With the log and picture put back, the states must be equal, so victory leaves the buttons,
    // caption and selectors alone.
    auto after = s.window.state();
    after.log = before.log;
    after.picture = before.picture;
    EXPECT_EQ(after, before);
    EXPECT_EQ(s.game.flags, flags);

    // Nothing marks the story as told: a second call appends exactly the same text again.
    s.game.victory();
    EXPECT_EQ(s.window.log.substr(before.log.size()), appended + appended);
}

}  // namespace
}  // namespace vintobolt
