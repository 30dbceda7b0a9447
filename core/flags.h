#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vintobolt {

// What Kuzya has done so far. All false when a game starts. Only tapOpen and
// poolFull ever go back to false during a game.
struct GameFlags {
    bool wineDrunk = false;      // drank the wine in the Kitchen
    bool tapOpen = false;        // the big barrel's tap in the Wine cellar is open
    bool washed = false;         // washed in the pool
    bool bunEaten = false;       // ate the last meat bun
    bool chestOpened = false;    // took the tooth powder and washcloth from the chest
    bool mapOpened = false;      // unrolled the house map
    bool soapFound = false;      // found the soap in the hare's drum
    bool poolFull = false;       // the Bathhouse pool holds water
    bool pressTested = false;    // tried the press in the Torture chamber
    bool magnetUsed = false;     // switched the Workshop magnet on
    bool clothesWashed = false;  // laundered the clothes in the pool
    bool clothesDried = false;   // dried himself and the clothes at the fan
    bool fanBroken = false;      // the Bathhouse fan has run once and broken
    bool barrelFilled = false;   // the Kitchen barrel holds wine

    bool operator==(const GameFlags&) const = default;
};

// Every flag by its name, in the order above: what the tests name a flag by
// and go through all of them with.
struct NamedFlag {
    std::string_view name;
    bool GameFlags::*flag;
};
inline constexpr std::array kFlags = {
    NamedFlag{"wineDrunk", &GameFlags::wineDrunk},
    NamedFlag{"tapOpen", &GameFlags::tapOpen},
    NamedFlag{"washed", &GameFlags::washed},
    NamedFlag{"bunEaten", &GameFlags::bunEaten},
    NamedFlag{"chestOpened", &GameFlags::chestOpened},
    NamedFlag{"mapOpened", &GameFlags::mapOpened},
    NamedFlag{"soapFound", &GameFlags::soapFound},
    NamedFlag{"poolFull", &GameFlags::poolFull},
    NamedFlag{"pressTested", &GameFlags::pressTested},
    NamedFlag{"magnetUsed", &GameFlags::magnetUsed},
    NamedFlag{"clothesWashed", &GameFlags::clothesWashed},
    NamedFlag{"clothesDried", &GameFlags::clothesDried},
    NamedFlag{"fanBroken", &GameFlags::fanBroken},
    NamedFlag{"barrelFilled", &GameFlags::barrelFilled},
};

// A flag added to GameFlags and not here, or one named twice, stops the build
// (every flag is a bool, one byte).
constexpr bool everyFlagOnce()
{
    for (std::size_t i = 0; i < kFlags.size(); ++i)
        for (std::size_t j = i + 1; j < kFlags.size(); ++j)
            if (kFlags[i].flag == kFlags[j].flag || kFlags[i].name == kFlags[j].name) return false;
    return kFlags.size() == sizeof(GameFlags);
}
static_assert(everyFlagOnce(), "kFlags names every flag of GameFlags once");

}  // namespace vintobolt
