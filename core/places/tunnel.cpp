#include "places.h"

#include "../game.h"

namespace vintobolt {

const Rules& tunnelRules() {
    static const Rules rules = {
    };
    return rules;
}

}  // namespace vintobolt
