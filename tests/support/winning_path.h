#pragma once
// The way to win, move by move, as the player plays it from a new game: the
// walkthrough, the random games and the window's test all follow it.

#include <cstddef>
#include <iterator>
#include <string_view>

#include "flags.h"

namespace vintobolt::testing {

struct Move {
    std::string_view object;           // or, for a Go, the place
    std::string_view action = {};      // none for a Go
    bool GameFlags::*sets = nullptr;   // the flag the move sets, if it sets one
    bool locksGo = false;              // whether Go cannot be pressed after it
    bool isGo() const { return action.empty(); }
};

inline constexpr Move kWinningPath[] = {
    {"гостиная"},
    {"заяц с барабаном", "включить", &GameFlags::soapFound},
    {"библиотека"},
    {"сундук", "открыть", &GameFlags::chestOpened},
    {"баня"},
    {"рычаг", "нажать", &GameFlags::poolFull},
    {"бассейн", "помыться", &GameFlags::washed, true},
    {"одежда", "постирать", &GameFlags::clothesWashed, true},
    {"вентилятор", "включить", &GameFlags::clothesDried},
    {"винный погреб"},
    {"бочка", "открыть", &GameFlags::tapOpen},
    {"кухня"},
    {"рычаг", "нажать", &GameFlags::barrelFilled},
    {"вино", "попить", &GameFlags::wineDrunk},
    {"булка", "съесть", &GameFlags::bunEaten},
    {"мастерская"},
    {"магнит", "включить", &GameFlags::magnetUsed},
    // The descent: the remote drops Kuzya into the Cellar, the lever there
    // opens the Tunnel, and walking it wins.
    {"пульт", "нажать", nullptr, true},
    {"рычаг", "нажать", nullptr, true},
    {"туннель", "идти", nullptr, true},
};

// Where the descent starts: the remote's move.
inline constexpr size_t kDescent = std::size(kWinningPath) - 3;

}  // namespace vintobolt::testing
