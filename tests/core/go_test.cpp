// Go: arrival in one of the seven places.

#include <gtest/gtest.h>

#include "log.h"
#include "memory_window.h"

namespace vintobolt {
namespace {

using testing::MemorySelector;
using testing::Session;

// Builds the state expected after a refill: the placeholder as the text, then the items in their
// given order.
MemorySelector selector(Text placeholder, const Lines& items) {
    return {std::string(placeholder), {items.begin(), items.end()}};
}

TEST(Go, EachArrivalShowsThePlaceAndItsLists) {
    // The bound is 7, so i runs from 0 to 6 and stops before the Cellar and the Tunnel, which have
    // no arrival text.
    for (int i = 0; i < kOrdinaryRoomCount; ++i) {
        const Place& place = places()[i];
        SCOPED_TRACE(std::string(place.key));
        Session s;
        // A picture that no arrival shows is planted first. Without it the Workshop case would
        // pass even if Go drew nothing, as a new game already shows that picture.
        s.window.picture = Picture::Loss;
        EXPECT_EQ(s.go(place.key), logEntry({place.arrival}));
        EXPECT_FALSE(place.arrival.empty());
        EXPECT_EQ(s.window.picture, place.picture);
        EXPECT_EQ(s.window.caption, place.key);
        // The full object list is right here because no flag is set in a new game, so nothing is
        // hidden.
        EXPECT_EQ(s.window.sub, selector("объект", place.objects));
        EXPECT_EQ(s.window.action, selector("действие", place.actions));
        EXPECT_EQ(s.window.placeSel.text, place.key) << "Go leaves the place selector alone";
        EXPECT_EQ(s.window.placeSel.items.size(), 7u);
        EXPECT_EQ(s.game.flags, GameFlags{});
    }
}

TEST(Go, ToTheCurrentPlaceRepeatsTheArrival) {
    Session s;
    const std::string first = s.go("библиотека");
    // Both fields are changed by hand so that the return to the placeholders can be seen.
    s.window.sub.text = "сундук";
    s.window.action.text = "открыть";
    EXPECT_EQ(s.go("библиотека"), first);
    EXPECT_EQ(s.window.sub.text, "объект");
    EXPECT_EQ(s.window.action.text, "действие");
}

TEST(Go, TextsThatAreNoOrdinaryKeyMoveNowhere) {
    for (const char* text : {"место", "", "Баня", "баня ", " баня", "подвал", "туннель",
                             "мастерская\r\n", "ба"}) {
        SCOPED_TRACE(text);
        Session s;
        const auto before = s.window.state();
        const int focused = s.window.logFocused;
        EXPECT_EQ(s.go(text), "");
        // go() leaves its text in the place selector, so the old text is put back before
        // comparing.
        s.window.placeSel.text = before.place.text;
        EXPECT_EQ(s.window.state(), before);
        EXPECT_EQ(s.window.logFocused, focused + 1) << "only the focus moves";
    }
}

TEST(Go, TheKitchenOffersFourObjectsBeforeTheBunAndThreeAfter) {
    Session s;
    s.go("кухня");
    EXPECT_EQ(s.window.sub.items, (std::vector<std::string>{"булка", "вино", "комната", "рычаг"}));
    // Setting the flag directly skips the refill that eating does, so the shorter list must come
    // from the arrival itself.
    s.game.flags.bunEaten = true;
    s.go("мастерская");
    s.go("кухня");
    EXPECT_EQ(s.window.sub.items, (std::vector<std::string>{"вино", "комната", "рычаг"}));
}

TEST(Go, MovingChangesNoFlag) {
    Session s;
    // Flags are raised first, since a move that cleared them would go unnoticed in a new game.
    s.game.flags.poolFull = true;
    s.game.flags.tapOpen = true;
    const GameFlags before = s.game.flags;
    for (const char* key : {"баня", "кухня", "баня", "винный погреб", "мастерская"}) s.go(key);
    EXPECT_EQ(s.game.flags, before);
}

}  // namespace
}  // namespace vintobolt
