/*
 * Hands out one rule list, built at the first call and shared afterwards.
 */
#include "places.h"

#include "../game.h"

namespace vintobolt {

const Rules& bathhouseRules() {
    static const Rules rules = {
    };
    return rules;
}

}  // namespace vintobolt
