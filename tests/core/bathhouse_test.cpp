// The Bathhouse: its replies, the pool lever, and the washing chain that
// keeps the hero in the bathhouse from the wash until the drying.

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
using testing::entries;
using testing::expectAbout;

// These replies are shared by several tests, partly as proof that a reply was not given, so they
// must match the game's text to the letter.
const char* const kNoWater = "Ну, ты сам-то пробовал купаться в бассейне без воды?";
const char* const kNothingToWashWith =
    "Неплохо бы для начала было найти чем мыться! Так Кузя помыться не сможет.";
const char* const kWashFirst = "Сначала бы помылся...";
const char* const kAllLaundered = "А что тебе ещё стирать? Всё постирано, сэр!!!";
const char* const kEmptyPool = "Кузя не может стирать в пустом бассейне.";
const char* const kFanHums =
    "Кузя нажал на красную кнопку и вентилятор зажужжал своими лопостями.";

// Each test gets its own Session, already moved to the bathhouse with Go. Tests that loop over
// cases make a fresh Session for each case instead, so that no flag or log text carries over.
struct Bathhouse : ::testing::Test {
    Session s;
    void SetUp() override { s.go("баня"); }

};

// The replies that never depend on anything, word for word, in a fresh game
// and in one where everything is done.
TEST_F(Bathhouse, QuotedRepliesAreExactWhateverTheFlags) {
    // Pairs whose reply varies with the flags, such as the fan with включить or the pool with
    // помыться, are left out here and have their own tests below.
    const FixedReply replies[] = {
        {"комната", "включить",
         "Знаешь, подобные действия ты можешь выполнять где угодно, но только не в этой игре!"},
        {"комната", "нажать", "Нажми знаешь куда!"},
        {"комната", "открыть", "Не пойму твоей мысли..."},
        {"комната", "помыться", "Ты сам понял: 'комната - помыться'"},
        {"комната", "постирать", "Ты хочешь постирать комнату?"},
        {"рычаг", "включить", "Его можно только нажать..."},
        {"рычаг", "открыть", "Ну, давай! Желаю удачи!"},
        {"рычаг", "помыться", "Как ты себе это представляешь?"},
        {"рычаг", "постирать", "Рычаг? Постирать?"},
        {"бассейн", "включить", "Это невозможно."},
        {"бассейн", "нажать", "Ну, попробуй! Нажми-ка на бассейн!"},
        {"бассейн", "осмотреть",
         "Ух, какой бассейн! Гордость твоего дома! Вот только гордиться не перед кем..."},
        {"бассейн", "открыть", "Ну, давай! Желаю удачи!"},
        {"вентилятор", "нажать", "На вентилятор не нажать - не резиновый он..."},
        {"вентилятор", "помыться", "Вентиляторам вредно мыться..."},
        {"вентилятор", "постирать", "Вентилятор в стирке не нуждается..."},
        {"одежда", "включить", "Такой тупостью можно и компьютер сжечь!!!"},
        {"одежда", "нажать", "А что на неё нажимать-то?"},
        {"одежда", "открыть", "Что ты хочешь открыть: штаны или рубаху?"},
        {"одежда", "помыться",
         "Я всё больше и больше поражаюсь интеллектуальности некоторых граждан..."},
    };
    // The second state sets the flags that the washing chain and its errands set, so a reply that
    // began to depend on one of them would differ from its quoted text.
    GameFlags done;
    done.washed = done.clothesWashed = done.clothesDried = done.fanBroken = true;
    done.poolFull = done.soapFound = done.chestOpened = true;
    expectFixedReplies(s, replies, {GameFlags{}, done});
}

// The written passages: how many lines, the quoted ones exact, the others of
// their length. The room's examination repeats the arrival description.
TEST_F(Bathhouse, PassagesHaveTheirLinesAndLengths) {
    // A line is checked in one of two ways: with about at 0 the text must equal exact; otherwise
    // exact is ignored and only the length is compared, loosely, with about.
    struct Line { std::string exact; size_t about = 0; };
    struct Case { const char* object; const char* action; GameFlags flags; std::vector<Line> lines; };
    // Three prepared states for the passages that appear only when an action succeeds: ready to
    // wash, ready to launder, and ready to dry. In any other state these actions would give a
    // refusal.
    GameFlags soapAndFullPool;
    soapAndFullPool.poolFull = soapAndFullPool.soapFound = soapAndFullPool.chestOpened = true;
    GameFlags washedFullPool;
    washedFullPool.washed = washedFullPool.poolFull = true;
    GameFlags laundered;
    laundered.washed = laundered.clothesWashed = true;
    // The inner list has one Line for each line of the single expected entry. The fan in the
    // laundered state, for example, must give two: kFanHums word for word, then one of about 170.
    const Case cases[] = {
        {"комната", "осмотреть", {}, {{std::string(place(Room::Bathhouse).arrival)}, {"", 95}}},
        {"рычаг", "нажать", {},
         {{"", 150}, {"Несладко сейчас пленникам - им полносью надо накачать бочки."}}},
        {"рычаг", "осмотреть", {}, {{"", 180}}},
        {"вентилятор", "осмотреть", {}, {{"", 170}}},
        {"вентилятор", "открыть", {}, {{"", 115}}},
        {"одежда", "осмотреть", {}, {{"", 240}}},
        {"бассейн", "помыться", soapAndFullPool, {{"", 130}}},
        {"одежда", "постирать", washedFullPool, {{"", 210}}},
        {"вентилятор", "включить", laundered, {{kFanHums}, {"", 170}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " / " + c.action);
        Session fresh;
        fresh.go("баня");
        // The flags are replaced whole after the move, so the case starts from exactly the state
        // it names.
        fresh.game.flags = c.flags;
        const auto got = entries(fresh.execute(c.object, c.action));
        // The counts are asserted before the loop because it indexes got[0] by the number of
        // expected lines; a shorter entry would be read past its end.
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            if (c.lines[i].about == 0)
                EXPECT_EQ(got[0][i], c.lines[i].exact);
            else
                expectAbout(got[0][i], c.lines[i].about);
        }
    }
    // Without this, the room case above would also pass if the arrival text were empty, since it
    // takes its expected line from the same field.
    EXPECT_FALSE(place(Room::Bathhouse).arrival.empty());
}

// The lever's warning is about the red-handled one in the torture chamber.
TEST_F(Bathhouse, LeverDescriptionWarnsOfTheRedHandle) {
    // The searches use word stems or single words, so the description can be reworded or its case
    // endings changed as long as the colour and the prohibition remain.
    const std::string text = s.execute("рычаг", "осмотреть");
    EXPECT_NE(text.find("красн"), std::string::npos) << text;
    EXPECT_NE(text.find("нельзя"), std::string::npos) << text;
}

TEST_F(Bathhouse, LaunderingThePoolAlwaysAppendsTwoEntries) {
    // The first answer is kept whole, so the same command can be compared with it after the flags
    // change.
    const std::string first = s.execute("бассейн", "постирать");
    const auto got = entries(first);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[0].size(), 1u);
    expectAbout(got[0][0], 90);
    EXPECT_EQ(got[1], std::vector<std::string>{"Ты так себе это представляешь?"});
    // A full pool and a washed hero are the conditions under which laundering the clothes
    // succeeds. The pool as object must still give the same two entries and leave clothesWashed
    // unset.
    s.game.flags.poolFull = s.game.flags.washed = true;
    EXPECT_EQ(s.execute("бассейн", "постирать"), first);
    EXPECT_EQ(s.game.flags.clothesWashed, false);
}

// ---- The pool lever ------------------------------------------------------

TEST_F(Bathhouse, LeverFillsThePoolThenDrainsItEachPress) {
    // The first press gives the filling text, the second the draining text, and the third must
    // repeat the first exactly, which shows that the lever depends on poolFull and not on a count
    // of presses.
    const std::string fill = s.execute("рычаг", "нажать");
    EXPECT_EQ(entries(fill).size(), 1u);
    EXPECT_TRUE(s.game.flags.poolFull);
    EXPECT_EQ(s.execute("рычаг", "нажать"),
              logEntry({"Сливной люк освободился и бассейн мигом опустел."}));
    EXPECT_FALSE(s.game.flags.poolFull);
    EXPECT_EQ(s.execute("рычаг", "нажать"), fill);
    EXPECT_TRUE(s.game.flags.poolFull);
    // Comparing the whole structure, not just poolFull, shows that three presses changed no other
    // flag.
    GameFlags onlyPool;
    onlyPool.poolFull = true;
    EXPECT_EQ(s.game.flags, onlyPool);
    EXPECT_TRUE(s.window.goEnabled);
}

// ---- Washing: three tests, each on its own -------------------------------

TEST_F(Bathhouse, WashingAnswersEachMissingThingInTurn) {
    // Two independent tests can each add a reply: one for the water, one for something to wash
    // with. The second needs both soap and chest, so having just one of them is answered like
    // having neither.
    struct Case { bool pool, soap, chest; std::vector<const char*> replies; };
    // Seven of the eight combinations. The eighth, with all three true, is the wash that succeeds
    // and is covered elsewhere. With pool empty and soap missing both replies come, water first.
    const Case cases[] = {
        {false, false, false, {kNoWater, kNothingToWashWith}},
        {false, true, false, {kNoWater, kNothingToWashWith}},
        {false, false, true, {kNoWater, kNothingToWashWith}},
        {false, true, true, {kNoWater}},
        {true, false, true, {kNothingToWashWith}},
        {true, true, false, {kNothingToWashWith}},
        {true, false, false, {kNothingToWashWith}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pool ") + (c.pool ? "full" : "empty") + ", soap " +
                     (c.soap ? "yes" : "no") + ", chest " + (c.chest ? "yes" : "no"));
        Session fresh;
        fresh.go("баня");
        fresh.game.flags.poolFull = c.pool;
        fresh.game.flags.soapFound = c.soap;
        fresh.game.flags.chestOpened = c.chest;
        const GameFlags flags = fresh.game.flags;
        // Each reply is an entry of its own, so the expected text is the entries joined in order,
        // not one entry of two lines.
        std::string expected;
        for (const char* reply : c.replies) expected += logEntry({reply});
        EXPECT_EQ(fresh.execute("бассейн", "помыться"), expected);
        // A refused wash must not set washed and must not lock Go, or the hero would be shut in
        // without having washed.
        EXPECT_EQ(fresh.game.flags, flags);
        EXPECT_TRUE(fresh.window.goEnabled);
    }
}

// ---- Drying and laundering outside the chain's order ---------------------

TEST_F(Bathhouse, FanRefusesUntilWashedAndLaunderedAndOnceBroken) {
    // The cases fix the order of the refusals: not washed comes first, then clothes not laundered,
    // and only then the broken fan. So washed with dry clothes and a broken fan still gets the
    // reply about dry clothes.
    struct Case { bool washed, clothesWashed, fanBroken; const char* reply; };
    const Case cases[] = {
        {false, false, false, "Кузя сухой, он ещё не мылся - ему незачем сушиться."},
        {false, true, false, "Кузя сухой, он ещё не мылся - ему незачем сушиться."},
        {true, false, false, "Кузе незачем пока вентилятор - его одежда суха."},
        {true, false, true, "Кузе незачем пока вентилятор - его одежда суха."},
        {true, true, true, "Вентилятор сломан..."},
    };
    for (const Case& c : cases) {
        // Run with Go both on and off, because a refusal that wrote either value would go
        // unnoticed if only that value were tried.
        for (bool go : {false, true}) {
            SCOPED_TRACE(std::to_string(c.washed) + std::to_string(c.clothesWashed) +
                         std::to_string(c.fanBroken) + (go ? " go on" : " go off"));
            Session fresh;
            fresh.go("баня");
            fresh.game.flags.washed = c.washed;
            fresh.game.flags.clothesWashed = c.clothesWashed;
            fresh.game.flags.fanBroken = c.fanBroken;
            // Go is set on the window directly; no move is made afterwards, so the off state can
            // be tried without playing the wash.
            fresh.window.goEnabled = go;
            const GameFlags flags = fresh.game.flags;
            EXPECT_EQ(fresh.execute("вентилятор", "включить"), logEntry({c.reply}));
            EXPECT_EQ(fresh.game.flags, flags);
            EXPECT_EQ(fresh.window.goEnabled, go) << "a refusal leaves Go as it was";
        }
    }
}

TEST_F(Bathhouse, LaunderingRefusalsAndTheEmptyPool) {
    // The unwashed hero gets one reply, whatever the pool holds. Once he is washed, the laundered
    // test and the empty-pool test each speak for themselves, so laundered clothes with an empty
    // pool give two entries.
    struct Case { bool washed, clothesWashed, pool; std::vector<const char*> replies; };
    // Washed, not laundered and a full pool is missing from the list because there the laundering
    // succeeds and changes the flags.
    const Case cases[] = {
        {false, false, false, {kWashFirst}},
        {false, false, true, {kWashFirst}},
        {true, false, false, {kEmptyPool}},
        {true, true, false, {kAllLaundered, kEmptyPool}},
        {true, true, true, {kAllLaundered}},
    };
    for (const Case& c : cases) {
        for (bool go : {false, true}) {
            SCOPED_TRACE(std::to_string(c.washed) + std::to_string(c.clothesWashed) +
                         std::to_string(c.pool) + (go ? " go on" : " go off"));
            Session fresh;
            fresh.go("баня");
            fresh.game.flags.washed = c.washed;
            fresh.game.flags.clothesWashed = c.clothesWashed;
            fresh.game.flags.poolFull = c.pool;
            fresh.window.goEnabled = go;
            const GameFlags flags = fresh.game.flags;
            std::string expected;
            for (const char* reply : c.replies) expected += logEntry({reply});
            EXPECT_EQ(fresh.execute("одежда", "постирать"), expected);
            EXPECT_EQ(fresh.game.flags, flags);
            EXPECT_EQ(fresh.window.goEnabled, go);
        }
    }
}

// ---- The whole chain, played ---------------------------------------------

// From a fresh game: the chest and the soap fetched, then wash, launder and
// dry, with Go's state after every step and the pool drained on the way.
TEST(BathhouseChain, GoIsLockedFromTheWashUntilTheDrying) {
    Session s;
    // The errands come first, since the wash needs chestOpened as well as soapFound, and Go will
    // be locked once it has succeeded.
    s.go("библиотека");
    s.execute("сундук", "открыть");
    s.go("гостиная");
    s.execute("заяц с барабаном", "включить");
    s.go("баня");

    // Kept to be compared with the refill later, after the pool has been drained.
    const std::string fill = s.execute("рычаг", "нажать");
    const auto wash = entries(s.execute("бассейн", "помыться"));
    ASSERT_EQ(wash.size(), 1u);
    ASSERT_EQ(wash[0].size(), 1u);
    // The wash text is rebuilt as a log entry from its single line, so later washes can be
    // compared with it without quoting it here. The two checks that follow make sure that it is no
    // refusal.
    const std::string washed = logEntry({wash[0][0]});
    EXPECT_NE(washed, logEntry({kNoWater}));
    EXPECT_NE(washed, logEntry({kNothingToWashWith}));
    EXPECT_TRUE(s.game.flags.washed);
    EXPECT_FALSE(s.window.goEnabled) << "the wash locks the hero in";
    // A locked Go appends nothing and leaves the caption alone, even for a key that it knows.
    EXPECT_EQ(s.go("кухня"), "");
    EXPECT_EQ(s.window.caption, "баня");

    // The fan comes too early here: the hero is washed but his clothes are not laundered. The
    // refusal must not open the way out.
    EXPECT_EQ(s.execute("вентилятор", "включить"),
              logEntry({"Кузе незачем пока вентилятор - его одежда суха."}));
    EXPECT_FALSE(s.window.goEnabled);
    EXPECT_EQ(s.execute("бассейн", "помыться"), washed) << "washing again changes nothing";
    EXPECT_FALSE(s.window.goEnabled);

    // Draining in the middle shows that laundering tests the pool anew and does not rely on the
    // water from the wash. The refusal leaves clothesWashed unset, so the step can be repeated
    // after the refill.
    EXPECT_EQ(s.execute("рычаг", "нажать"),
              logEntry({"Сливной люк освободился и бассейн мигом опустел."}));
    EXPECT_EQ(s.execute("одежда", "постирать"), logEntry({kEmptyPool}));
    EXPECT_FALSE(s.game.flags.clothesWashed);
    EXPECT_EQ(s.execute("рычаг", "нажать"), fill);

    const auto laundry = entries(s.execute("одежда", "постирать"));
    ASSERT_EQ(laundry.size(), 1u);
    EXPECT_NE(laundry[0], std::vector<std::string>{kEmptyPool});
    EXPECT_TRUE(s.game.flags.clothesWashed);
    EXPECT_FALSE(s.window.goEnabled);
    // Only one entry now: the pool is full, so the empty-pool reply that would follow in a drained
    // pool stays away.
    EXPECT_EQ(s.execute("одежда", "постирать"), logEntry({kAllLaundered}));
    EXPECT_EQ(s.execute("бассейн", "помыться"), washed);
    EXPECT_FALSE(s.window.goEnabled);
    // Neither the repeated laundering nor the repeated wash may count as drying.
    EXPECT_FALSE(s.game.flags.clothesDried);

    // The one step that ends the lock: it sets clothesDried and fanBroken together and enables Go
    // in the same press.
    const auto dry = entries(s.execute("вентилятор", "включить"));
    ASSERT_EQ(dry.size(), 1u);
    ASSERT_EQ(dry[0].size(), 2u);
    EXPECT_EQ(dry[0][0], kFanHums);
    EXPECT_TRUE(s.game.flags.clothesDried);
    EXPECT_TRUE(s.game.flags.fanBroken);
    EXPECT_TRUE(s.window.goEnabled) << "the drying lets the hero out";

    EXPECT_EQ(s.execute("вентилятор", "включить"), logEntry({"Вентилятор сломан..."}));
    EXPECT_TRUE(s.window.goEnabled);

    // The lever was pressed three times, fill, drain, fill, so poolFull ends true. The comparison
    // of the whole structure also proves that no flag outside the chain was touched.
    GameFlags expected;
    expected.chestOpened = expected.soapFound = expected.poolFull = true;
    expected.washed = expected.clothesWashed = expected.clothesDried = expected.fanBroken = true;
    EXPECT_EQ(s.game.flags, expected);
    // The same move that gave an empty string after the wash now appends text and changes the
    // caption.
    EXPECT_NE(s.go("кухня"), "");
    EXPECT_EQ(s.window.caption, "кухня");
}

// Once dried, the fan is broken and could never enable Go again: a wash then
// is told as any wash, but the way out stays open.
TEST(BathhouseChain, WashAfterDryingLeavesGoEnabled) {
    Session s;
    s.go("баня");
    s.game.flags.poolFull = s.game.flags.soapFound = s.game.flags.chestOpened = true;
    // This first wash sets washed and locks Go, and gives the text that the later washes must
    // repeat.
    const std::string washed = s.execute("бассейн", "помыться");
    // The state after drying is written by hand instead of being played: Go open again, clothes
    // laundered and dried, fan broken.
    s.window.goEnabled = true;
    s.game.flags.clothesWashed = s.game.flags.clothesDried = s.game.flags.fanBroken = true;
    const GameFlags flags = s.game.flags;

    // Twice, so that a wash which changed something only for the next one would show as well.
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(s.execute("бассейн", "помыться"), washed);
        EXPECT_TRUE(s.window.goEnabled);
        EXPECT_EQ(s.game.flags, flags);
    }
    // Leaving by Go proves that the way out works, beyond the button's state.
    EXPECT_NE(s.go("мастерская"), "");
    EXPECT_EQ(s.window.caption, "мастерская");
}

}  // namespace
}  // namespace vintobolt
