#include "places.h"

#include "../game.h"

namespace vintobolt {

const Rules& libraryRules() {
    static const Rules rules = {
    };
    return rules;
}

}  // namespace vintobolt
