/*
 * Returns a reference to a single static rule list, created on first use.
 */
#include "places.h"

#include "../game.h"

namespace vintobolt {

const Rules& cellarRules() {
    static const Rules rules = {
    };
    return rules;
}

}  // namespace vintobolt
