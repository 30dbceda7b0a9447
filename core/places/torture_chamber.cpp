/*
 * Each call returns the same constant rule list, built on first use.
 */
#include "places.h"

#include "../game.h"

namespace vintobolt {

const Rules& tortureChamberRules() {
    static const Rules rules = {
    };
    return rules;
}

}  // namespace vintobolt
