// The Torture chamber: the red lever's ending, the press tried once, the
// robot's talk, and the fixed replies.

#include <gtest/gtest.h>

#include "fixed_replies.h"
#include "log.h"
#include "log_reading.h"
#include "memory_window.h"

namespace vintobolt {
namespace {

using testing::FixedReply;
using testing::Session;
using testing::expectFixedReplies;
using testing::endingBlock;
using testing::entry;
using testing::entryLines;
using testing::kEntryStart;

// GoogleTest builds a new fixture object for each test, so each one gets its own Session and no
// flag carries over from another test. The move in SetUp means a test body can execute chamber
// objects straight away.
struct TortureChamber : ::testing::Test {
    Session s;
    void SetUp() override { s.go("камера пыток"); }
};

TEST_F(TortureChamber, FixedRepliesAreExact) {
    const FixedReply replies[] = {
        {"комната", "включить", "Странные какие-то желания у тебя..."},
        {"комната", "нажать", "Тебя в детстве не роняли?"},
        {"комната", "поговорить", "Ты со своей комнатой тоже разговариваешь?"},
        {"красный рычаг", "включить", "Может всё-таки нажать, а не включить?"},
        {"красный рычаг", "поговорить", "Поговорить с рычагом весьма проблематично, доже если он красный."},
        {"пресс", "осмотреть", "Этот пресс раздавит, как кажется, всё, что угодно, даже кузиного робота!"},
        {"пресс", "включить", "По некоторым обстоятельсятвам это трудновыполнимо"},
        {"пресс", "поговорить", "Пресс, как ты уже заметил, не умеет разговаривать"},
        {"робот", "испытать", "После его сборки ты уже испытал его, ещё раз это делать ни к чему."},
        {"робот", "включить", "Робот и так включен."},
        {"робот", "нажать", "Ага, нажмёшь на него!"},
        {"циркулярка", "включить", "Сейчас нет такой необходимости."},
        {"циркулярка", "нажать", "Да до неё даже докоснуться-то страшно!"},
        {"циркулярка", "поговорить", "Кузя долго разговаривал с пилой... Робот его обсмеял..."},
        {"череп", "испытать", "Испытай-ка свой череп!"},
        {"череп", "включить", "Ты бы лучше мозги включил!"},
        {"череп", "нажать", "Если Кузя приблизится к черепу даже на полметра, то там станет на череп больше..."},
        {"череп", "поговорить", "Говорить надо было с живым обладателем сего предмета!"},
    };
    expectFixedReplies(s, replies);
}

// Everything but pressing the red lever answers with one entry and leaves
// the game going; only the press changes a flag.
TEST_F(TortureChamber, NothingButThePressOfTheRedLeverEndsTheGame) {
    // The pairs come from the game's own table, so an object or action added to the chamber is
    // covered here at once and is expected to give a single line.
    const Place& chamber = place(Room::TortureChamber);
    for (Text object : chamber.objects) {
        for (Text action : chamber.actions) {
            // This pair would lock both buttons and change the picture, and every later pair runs
            // in the same session.
            if (object == "красный рычаг" && action == "нажать") continue;
            SCOPED_TRACE(std::string(object) + " / " + std::string(action));
            const std::vector<std::string> lines = entryLines(s.execute(object, action));
            // The robot's talk is one entry too, but of eleven lines; any other pair gives one.
            const size_t expected = object == "робот" && action == "поговорить" ? 11 : 1;
            EXPECT_EQ(lines.size(), expected);
            EXPECT_TRUE(s.window.executeEnabled);
            EXPECT_TRUE(s.window.goEnabled);
            EXPECT_EQ(s.window.picture, Picture::TortureChamber);
        }
    }
    // The loop includes trying the press, which sets pressTested. Comparing the whole struct after
    // the loop also catches a pair that sets some other flag.
    GameFlags tested;
    tested.pressTested = true;
    EXPECT_EQ(s.game.flags, tested);
}

TEST_F(TortureChamber, PressIsTriedOncePerGame) {
    const std::string sworn = entry("Кузя зарёкся заниматься тут с прессом...");
    const std::string first = s.execute("пресс", "испытать");
    EXPECT_EQ(entryLines(first).size(), 1u);
    // The first trial is only required to differ from the refusal, so its wording can change
    // without touching this test.
    EXPECT_NE(first, sworn);
    EXPECT_TRUE(s.game.flags.pressTested);
    EXPECT_EQ(s.execute("пресс", "испытать"), sworn);
    EXPECT_EQ(s.execute("пресс", "испытать"), sworn);

    // A new game has to clear pressTested, otherwise the trial below would give the refusal again.
    // The move comes first because the press can only be used from the chamber.
    s.game.newGame();
    s.go("камера пыток");
    EXPECT_EQ(s.execute("пресс", "испытать"), first);
}

TEST_F(TortureChamber, RobotWarnsAgainstTheRedLeverUntilCutShort) {
    const std::string talk = s.execute("робот", "поговорить");
    const std::vector<std::string> lines = entryLines(talk);
    // An assertion that stops the test, since lines[0] and lines[7] are read below and a shorter
    // talk would be indexed past its end.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "- Эй, жестянка! Зачем нужен красный рычаг?");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.substr(0, 2), "- ") << line;
        // A line of exactly two bytes would be a bare "- " with no speech after it.
        EXPECT_GT(line.size(), 2u) << line;
    }
    // Line 8: the warning, broken off in the middle of a word (an ellipsis
    // may mark the break).
    const std::string& warning = lines[7];
    EXPECT_NE(warning.find("красный рычаг"), std::string::npos) << warning;
    // A view, so dropping the ellipsis leaves the line itself whole for the failure message.
    std::string_view cut = warning;
    if (cut.ends_with("...")) cut.remove_suffix(3);
    // What is left must not end in punctuation or a space. A line ending in "рыч..." is cut to
    // "рыч" and passes, while "рычаг." keeps its full stop and fails. Comparing one byte is
    // enough, because the bytes of a Cyrillic letter in UTF-8 never equal an ASCII character.
    EXPECT_EQ(std::string(".!?,;: ").find(cut.back()), std::string::npos) << warning;
    EXPECT_EQ(s.execute("робот", "поговорить"), talk);
    EXPECT_EQ(s.game.flags, GameFlags{});
}

// The same two-line entry and the losing ending, however far the game has gone.
TEST(TortureChamberRedLever, EndsAFreshAndAnAdvancedGameAlike) {
    Session fresh;
    fresh.go("камера пыток");
    const std::string appended = fresh.execute("красный рычаг", "нажать");

    const std::string loss = endingBlock(&Game::gameOver);
    // Stops the test before the subtraction below, which is unsigned and would wrap round if the
    // reply were shorter than the ending.
    ASSERT_GT(appended.size(), loss.size());
    EXPECT_EQ(appended.substr(appended.size() - loss.size()), loss);
    EXPECT_EQ(entryLines(appended.substr(0, appended.size() - loss.size())).size(), 2u);

    Session advanced;
    // The values go in by position, so a flag added to GameFlags needs its own true here for this
    // game to count as fully advanced.
    GameFlags all{true, true, true, true, true, true, true, true, true, true, true, true, true, true};
    advanced.game.flags = all;
    advanced.go("камера пыток");
    // Hearing the warning first must not change what the lever does.
    advanced.execute("робот", "поговорить");
    EXPECT_EQ(advanced.execute("красный рычаг", "нажать"), appended);
    // Losing neither sets nor clears a flag; the fresh game is checked for the same at the end.
    EXPECT_EQ(advanced.game.flags, all);

    for (Session* s : {&fresh, &advanced}) {
        EXPECT_FALSE(s->window.executeEnabled);
        EXPECT_FALSE(s->window.goEnabled);
        EXPECT_EQ(s->window.picture, Picture::Loss);
        // The ending replaces the picture but leaves the caption on the room where the game was
        // lost.
        EXPECT_EQ(s->window.caption, "камера пыток");
    }
    EXPECT_EQ(fresh.game.flags, GameFlags{});
}

}  // namespace
}  // namespace vintobolt
