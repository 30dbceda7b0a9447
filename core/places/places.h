#pragma once
// Each room's rules, one unit per room. A room knows nothing of the others
// except through the flags.

#include "../rule.h"

namespace vintobolt {

const Rules& bathhouseRules();
const Rules& libraryRules();
const Rules& wineCellarRules();
const Rules& livingRoomRules();
const Rules& tortureChamberRules();
const Rules& kitchenRules();
const Rules& workshopRules();
const Rules& cellarRules();
const Rules& tunnelRules();

}  // namespace vintobolt
