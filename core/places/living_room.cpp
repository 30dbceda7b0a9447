/*
 * The rule list is a function-local static, so the returned reference stays valid after the call.
 */
#include "places.h"

#include "../game.h"

namespace vintobolt {

const Rules& livingRoomRules() {
    static const Rules rules = {
    };
    return rules;
}

}  // namespace vintobolt
