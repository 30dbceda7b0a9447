// The Library: its replies, the chest with the washing things and the map
// ruined by the leaking roof.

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
using testing::entryLines;
using testing::expectAbout;
using testing::kEntryStart;

const char* const kChestFind = "Опаньки! Зубной порошок и вехотка!!!";
// Expected both before and after the chest is opened, hence shared by two tests.
const char* const kChestLooks =
    "Сундук так давно не открывался, что Кузя не помнит, что там в нём.";
const char* const kMapSmear =
    "Карта открыта... точнее не карта, а уже размазня и чёрной лужицей...";

// GoogleTest builds a new fixture for each test, so every test enters the library in a session of
// its own and no opened chest or map carries over.
struct Library : ::testing::Test {
    Session s;
    void SetUp() override { s.go("библиотека"); }
};

TEST_F(Library, QuotedRepliesAreExactAndChangeNothing) {
    const FixedReply replies[] = {
        {"комната", "открыть", "Я тебя не понимаю... Чего ты хочешь?"},
        {"хранилище", "открыть",
         "Я не думаю, что сейчас это нужно - книги лучше не беспокоить."},
        {"сундук", "осмотреть", kChestLooks},
    };
    expectFixedReplies(s, replies);
}

// The written passages keep their length; examining the map starts with the
// room's own description.
TEST_F(Library, PassagesHaveTheirLinesAndLengths) {
    const auto room = entryLines(s.execute("комната", "осмотреть"));
    // An assertion and not an expectation, because the next line indexes the result and must not
    // run on an empty one.
    ASSERT_EQ(room.size(), 1u);
    expectAbout(room[0], 220);

    const auto store = entryLines(s.execute("хранилище", "осмотреть"));
    ASSERT_EQ(store.size(), 1u);
    expectAbout(store[0], 105);

    const auto map = entryLines(s.execute("карта дома", "осмотреть"));
    // The map answers with two lines in one entry: the room's description, the same as in the
    // first command, and then about 110 of the map's own.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0], room[0]);
    expectAbout(map[1], 110);
    EXPECT_EQ(s.game.flags, GameFlags{});
}

TEST_F(Library, ChestGivesTheWashingThingsOnceThenIsEmpty) {
    EXPECT_EQ(s.execute("сундук", "открыть"), logEntry({kChestFind}));
    EXPECT_TRUE(s.game.flags.chestOpened);

    // The first opening has set the flag, so this second one gets the other reply, which has to
    // name both things already taken. A third opening must repeat it exactly.
    const std::string empty = s.execute("сундук", "открыть");
    const auto lines = entryLines(empty);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0], kChestFind);
    expectAbout(lines[0], 95);
    EXPECT_NE(lines[0].find("зубного порошка"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("вехотки"), std::string::npos) << lines[0];
    EXPECT_EQ(s.execute("сундук", "открыть"), empty);

    // Examining it never tells whether it has been opened.
    EXPECT_EQ(s.execute("сундук", "осмотреть"), logEntry({kChestLooks}));
    // Comparing the whole struct, with one flag set by hand, also catches any other flag that the
    // commands above might have changed.
    GameFlags expected;
    expected.chestOpened = true;
    EXPECT_EQ(s.game.flags, expected);
}

TEST_F(Library, MapRunsOnceThenIsOnlyASmear) {
    // Kept from before the map is opened, to show at the end that examining it reads the same once
    // it is ruined.
    const std::string examined = s.execute("карта дома", "осмотреть");
    const auto wet = entryLines(s.execute("карта дома", "открыть"));
    ASSERT_EQ(wet.size(), 1u);
    EXPECT_NE(wet[0], kMapSmear);
    expectAbout(wet[0], 195);
    EXPECT_NE(wet[0].find("крыша"), std::string::npos) << "the leaking roof: " << wet[0];
    EXPECT_NE(wet[0].find("Прынцесса"), std::string::npos) << wet[0];
    EXPECT_TRUE(s.game.flags.mapOpened);

    // Two rounds, since the first shows the change from the wet map to the smear and the second
    // that the smear stays.
    for (int again = 0; again < 2; ++again)
        EXPECT_EQ(s.execute("карта дома", "открыть"), logEntry({kMapSmear}));
    EXPECT_EQ(s.execute("карта дома", "осмотреть"), examined);
    GameFlags expected;
    expected.mapOpened = true;
    EXPECT_EQ(s.game.flags, expected);
}

// Leaving and coming back opens nothing again.
TEST_F(Library, OpenedThingsStayOpenedAcrossVisits) {
    // The first replies are dropped because these two commands only set the flags. The chest's
    // second reply is kept, and its third, after the trip to the living room, must equal it; a
    // chest that had closed again would give its find instead.
    s.execute("сундук", "открыть");
    s.execute("карта дома", "открыть");
    const std::string chest = s.execute("сундук", "открыть");
    s.go("гостиная");
    s.go("библиотека");
    EXPECT_EQ(s.execute("сундук", "открыть"), chest);
    EXPECT_EQ(s.execute("карта дома", "открыть"), logEntry({kMapSmear}));
}

}  // namespace
}  // namespace vintobolt
