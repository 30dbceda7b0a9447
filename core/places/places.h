#pragma once
// The nine places, one unit each. A unit holds the whole of its place: key,
// picture, lists, arrival text and rules, with every text beside its rule. A
// place knows nothing of the others except through the flags.
//
// Many of the texts are the game's own words and are kept letter for letter,
// including spellings that look like typos («полносью», «нажимется»,
// «Прынцесса»...): they are deliberate. Do not correct them.

#include "../world.h"

namespace vintobolt {

const Place& bathhouse();
const Place& library();
const Place& wineCellar();
const Place& livingRoom();
const Place& tortureChamber();
const Place& kitchen();
const Place& workshop();
const Place& cellar();
const Place& tunnel();

}  // namespace vintobolt
