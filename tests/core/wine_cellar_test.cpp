// The Wine cellar: the two descriptions and the barrel's tap, which the
// Kitchen lever needs open.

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
using testing::expectAbout;
using testing::kEntryStart;

const char* const kTapOpens =
    "Кузя с трудом открыл кран, но вино не потекло, а просто раздалось шипение.";
const char* const kTapCloses = "Кузя закрыл кран на бочке.";

struct WineCellar : ::testing::Test {
    Session s;
    void SetUp() override { s.go("винный погреб"); }
};

TEST_F(WineCellar, OpeningTheRoomAsksWhatFor) {
    const FixedReply replies[] = {{"комната", "открыть", "А зачем?"}};
    expectFixedReplies(s, replies);
}

// One line each, opening with its quoted words, of its length, whatever the
// tap; the barrel's gives the clue that the Kitchen lever draws the wine.
TEST_F(WineCellar, DescriptionsOpenWithTheirWordsAndKeepTheirLength) {
    struct Case { const char* object; const char* opening; size_t about; };
    const Case cases[] = {
        {"комната", "О, винный погреб!", 260},
        {"бочка", "Эта самая интересная бочка", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const std::string closed = s.execute(c.object, "осмотреть");
        ASSERT_EQ(closed.rfind(kEntryStart + c.opening, 0), 0u) << closed;
        const std::string text = closed.substr(kEntryStart.size());
        EXPECT_EQ(text.find("\r\n"), std::string::npos);
        expectAbout(text, c.about);

        s.game.flags.tapOpen = true;
        EXPECT_EQ(s.execute(c.object, "осмотреть"), closed);
        s.game.flags.tapOpen = false;
    }
    const std::string barrel = s.execute("бочка", "осмотреть");
    EXPECT_NE(barrel.find("клапан"), std::string::npos) << barrel;
    EXPECT_NE(barrel.find("рычаг на кухне"), std::string::npos) << barrel;
    EXPECT_EQ(s.game.flags, GameFlags{});
}

TEST_F(WineCellar, TapTogglesWithEveryOpening) {
    EXPECT_EQ(s.execute("бочка", "открыть"), logEntry({kTapOpens}));
    EXPECT_TRUE(s.game.flags.tapOpen);
    EXPECT_EQ(s.execute("бочка", "открыть"), logEntry({kTapCloses}));
    EXPECT_FALSE(s.game.flags.tapOpen);
    EXPECT_EQ(s.execute("бочка", "открыть"), logEntry({kTapOpens}));
    GameFlags expected;
    expected.tapOpen = true;
    EXPECT_EQ(s.game.flags, expected);
}

TEST_F(WineCellar, TapStaysAsLeftAcrossVisits) {
    s.execute("бочка", "открыть");
    s.go("кухня");
    s.go("винный погреб");
    EXPECT_TRUE(s.game.flags.tapOpen);
    EXPECT_EQ(s.execute("бочка", "открыть"), logEntry({kTapCloses}));
}

// Closing the tap takes nothing back from a kitchen barrel already filled.
TEST_F(WineCellar, ClosingTheTapLeavesTheFilledBarrelDrinkable) {
    s.execute("бочка", "открыть");
    s.go("кухня");
    s.execute("рычаг", "нажать");
    ASSERT_TRUE(s.game.flags.barrelFilled);
    s.go("винный погреб");
    s.execute("бочка", "открыть");
    ASSERT_FALSE(s.game.flags.tapOpen);
    s.go("кухня");
    s.execute("вино", "попить");
    EXPECT_TRUE(s.game.flags.wineDrunk);
}

}  // namespace
}  // namespace vintobolt
