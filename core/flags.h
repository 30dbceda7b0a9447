#pragma once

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

}  // namespace vintobolt
