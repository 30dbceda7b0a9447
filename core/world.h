#pragma once
// The nine places in their fixed order, and what the commands need of them.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "flags.h"
#include "picture.h"
#include "rule.h"

namespace vintobolt {

// In the order of the place table, which is also the order in which Execute
// matches the places and Go the keys.
enum class Room {
    Bathhouse, Library, WineCellar, LivingRoom, TortureChamber, Kitchen,
    Workshop,  // the last of the seven places reached with Go
    Cellar, Tunnel,  // reached only by one rule each
};
inline constexpr int kRoomCount = static_cast<int>(Room::Tunnel) + 1;
inline constexpr int kOrdinaryRoomCount = static_cast<int>(Room::Workshop) + 1;

inline constexpr Text kObjectPlaceholder = "объект";
inline constexpr Text kHiddenObjectPlaceholder = "объекты";  // the Cellar's and the Tunnel's
inline constexpr Text kActionPlaceholder = "действие";
inline constexpr Text kPlacePlaceholder = "место";

// An object that leaves the place's list while a flag is set.
struct HiddenObject {
    Text object;
    bool GameFlags::*whileSet;
};

struct Place {
    Room room;
    Text key;                 // the place caption; compared exactly
    Picture picture;
    Text objectPlaceholder;
    Lines objects;            // as the player sees them, in Russian alphabetical order
    std::vector<HiddenObject> hiddenObjects = {};
    Lines actions;
    Text arrival = {};        // appended on arrival with Go; none for the hidden places
    Rules rules;              // in the order the place matches them; every matching row runs
};

// All nine, in table order.
using PlaceTable = std::array<std::reference_wrapper<const Place>, kRoomCount>;
const PlaceTable& places();
const Place& place(Room room);

// The objects that the place offers now.
Lines objectList(const Place& place, const GameFlags& flags);

// The seven keys that Go knows, in table order.
Lines placeList();

// The six lines with which every game's log begins.
const std::string& openingText();

}  // namespace vintobolt
