#pragma once
// The nine places: key, picture, lists and arrival text, in one table.

#include <vector>

#include "flags.h"
#include "rule.h"
#include "window.h"

namespace vintobolt {

// In the order of the place table, which is also the order in which Execute
// tests the places and Go tests the keys.
enum class Room {
    Bathhouse, Library, WineCellar, LivingRoom, TortureChamber, Kitchen,
    Workshop,  // the last of the seven places reached with Go
    Cellar, Tunnel,  // reached only by one rule each
};
inline constexpr int kRoomCount = 9;
inline constexpr int kOrdinaryRoomCount = 7;

inline constexpr Text kPlacePlaceholder = "место";
inline constexpr Text kActionPlaceholder = "действие";

struct Place {
    Room room;
    Text key;                 // the place caption; compared exactly
    Picture picture;
    Text objectPlaceholder;   // "объект", or "объекты" in the hidden places
    Lines objects;            // as the player sees them, in Russian alphabetical order
    Lines actions;
    Text arrival;             // appended on arrival with Go; empty for the hidden places
    const Rules& (*rules)();  // in the order the room tests them
};

// All nine, in table order.
const std::vector<Place>& places();
const Place& place(Room room);

// The object list that the place offers now: the Kitchen stops offering the
// bun once it has been eaten.
Lines objectList(const Place& place, const GameFlags& flags);

// The seven keys that Go knows, in table order.
Lines placeList();

// The six lines with which every game's log begins.
const std::string& openingText();

}  // namespace vintobolt
