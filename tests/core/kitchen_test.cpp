// The Kitchen: the lever and the tap, the wine and the barrel, the bun.

#include <gtest/gtest.h>

#include "fixed_replies.h"
#include "log.h"
#include "log_reading.h"
#include "memory_window.h"

namespace vintobolt {
namespace {

using testing::MemorySelector;
using testing::FixedReply;
using testing::Session;
using testing::expectFixedReplies;
using testing::entry;
using testing::kEntryStart;
using testing::oneLine;

// One entry of one non-empty line, and nothing else.
void expectOneLineEntry(const std::string& appended) {
    EXPECT_NE(oneLine(appended), "") << appended;
}

struct Kitchen : ::testing::Test {
    Session s;
    void SetUp() override { s.go("кухня"); }
};

// Every reply the kitchen gives word for word, in a fresh game.
TEST_F(Kitchen, FixedRepliesAreExact) {
    const FixedReply replies[] = {
        {"комната", "открыть", "А это зачем?"},
        {"комната", "нажать", "Ты хочешь нажать на помещение?"},
        {"комната", "попить", "Комнаты не пьют..."},
        {"комната", "съесть", "Кузя не настолько голоден, чтобы есть комнату..."},
        {"булка", "открыть", "Как ты себе это представляешь?"},
        {"булка", "нажать", "Кузя попробовал нажать на булку, но она настолько чёрствая, что не поддаётся."},
        {"булка", "попить", "Булку не попить, а поесть..."},
        {"рычаг", "открыть", "Может всё-таки нажать?"},
        {"рычаг", "нажать", "Рычаг не нажимется."},
        {"рычаг", "попить", "Рычаг что-то плохо пьётся..."},
        {"рычаг", "съесть", "Кузя от голода обгладал рычаг... Легче не стало..."},
        {"вино", "осмотреть", "Уж очень не прозрачная бочка! Даже нельзя сказать, есть ли в ней вино или нет!"},
        {"вино", "открыть", "Это как?"},
        {"вино", "съесть", "Вино не едят, а пьют (очень даже зря)."},
    };
    expectFixedReplies(s, replies);
}

TEST_F(Kitchen, DescriptionsAreOneLineEntriesThatChangeNothing) {
    const std::pair<const char*, const char*> pairs[] = {
        {"комната", "осмотреть"}, {"булка", "осмотреть"}, {"рычаг", "осмотреть"},
        {"вино", "нажать"},
    };
    for (const auto& [object, action] : pairs) {
        SCOPED_TRACE(std::string(object) + " / " + action);
        expectOneLineEntry(s.execute(object, action));
    }
    EXPECT_EQ(s.game.flags, GameFlags{});
}

// The closed tap refuses first, even with a full barrel; the full barrel
// refuses with the other, one letter longer, text.
TEST_F(Kitchen, LeverFillsTheBarrelOnlyThroughTheOpenTap) {
    const std::string closedTap = entry("Рычаг не нажимется.");
    const std::string fullBarrel = entry("Рычаг не нажимается.");

    EXPECT_EQ(s.execute("рычаг", "нажать"), closedTap);
    EXPECT_FALSE(s.game.flags.barrelFilled);

    s.game.flags.tapOpen = true;
    const std::string filling = s.execute("рычаг", "нажать");
    expectOneLineEntry(filling);
    EXPECT_NE(filling, closedTap);
    EXPECT_NE(filling, fullBarrel);
    EXPECT_TRUE(s.game.flags.barrelFilled);
    EXPECT_TRUE(s.game.flags.tapOpen);

    EXPECT_EQ(s.execute("рычаг", "нажать"), fullBarrel);
    EXPECT_EQ(s.execute("рычаг", "нажать"), fullBarrel);

    s.game.flags.tapOpen = false;
    EXPECT_EQ(s.execute("рычаг", "нажать"), closedTap);
    EXPECT_TRUE(s.game.flags.barrelFilled);
}

// The wine needs the filled barrel, not the open tap; one jug only.
TEST_F(Kitchen, WineIsDrunkOnceFromTheFilledBarrel) {
    const std::string empty = s.execute("вино", "попить");
    expectOneLineEntry(empty);
    EXPECT_FALSE(s.game.flags.wineDrunk);

    s.game.flags.barrelFilled = true;  // the tap stays closed
    const std::string drinking = s.execute("вино", "попить");
    expectOneLineEntry(drinking);
    EXPECT_NE(drinking, empty);
    EXPECT_TRUE(s.game.flags.wineDrunk);
    EXPECT_TRUE(s.game.flags.barrelFilled);

    // Both tell of the same jug held under the tap before they part ways.
    size_t common = 0;
    while (common < empty.size() && empty[common] == drinking[common]) ++common;
    EXPECT_GE(common, kEntryStart.size() + 60) << "the two texts share their opening";

    const std::string enough = entry("Больше Кузя вина не хочет. Он меру знает!");
    EXPECT_EQ(s.execute("вино", "попить"), enough);
    EXPECT_EQ(s.execute("вино", "попить"), enough);
}

TEST_F(Kitchen, EatingTheBunTakesItOffTheListForGood) {
    const std::string eating = s.execute("булка", "съесть");
    expectOneLineEntry(eating);  // and no later row of the kitchen in the same press
    EXPECT_TRUE(s.game.flags.bunEaten);
    EXPECT_EQ(s.window.sub, (MemorySelector{"объект", {"вино", "комната", "рычаг"}}));
    EXPECT_EQ(s.window.action, (MemorySelector{"съесть",
        {"нажать", "осмотреть", "открыть", "попить", "съесть"}}));

    // A typed bun still answers, and eating it again repeats the whole rule.
    EXPECT_EQ(s.execute("булка", "нажать"),
              entry("Кузя попробовал нажать на булку, но она настолько чёрствая, что не поддаётся."));
    EXPECT_EQ(s.execute("булка", "съесть"), eating);
    EXPECT_EQ(s.window.sub, (MemorySelector{"объект", {"вино", "комната", "рычаг"}}));

    EXPECT_EQ(s.execute("рычаг", "съесть"), entry("Кузя сыт..."));

    s.go("кухня");
    EXPECT_EQ(s.window.sub, (MemorySelector{"объект", {"вино", "комната", "рычаг"}}));
}

TEST(KitchenNewGame, BringsBackTheBunTheEmptyBarrelAndTheThirst) {
    Session s;
    s.game.flags.tapOpen = true;
    s.go("кухня");
    s.execute("рычаг", "нажать");
    s.execute("вино", "попить");
    s.execute("булка", "съесть");
    s.game.newGame();
    s.go("кухня");
    EXPECT_EQ(s.window.sub.items, (std::vector<std::string>{"булка", "вино", "комната", "рычаг"}));
    EXPECT_EQ(s.execute("рычаг", "нажать"), entry("Рычаг не нажимется."));
    EXPECT_EQ(s.game.flags, GameFlags{});
}

}  // namespace
}  // namespace vintobolt
