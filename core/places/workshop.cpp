/*
 * Hands out one shared rule table, built on the first call.
 */
#include "places.h"

#include "../game.h"

namespace vintobolt {

const Rules& workshopRules() {
    static const Rules rules = {
    };
    return rules;
}

}  // namespace vintobolt
