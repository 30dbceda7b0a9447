#include "places.h"

#include "../game.h"

namespace vintobolt {

const Rules& kitchenRules() {
    static const Rules rules = {
    };
    return rules;
}

}  // namespace vintobolt
