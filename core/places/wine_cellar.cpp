#include "places.h"

#include "../game.h"

namespace vintobolt {

const Rules& wineCellarRules() {
    static const Rules rules = {
    };
    return rules;
}

}  // namespace vintobolt
