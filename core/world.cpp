/*
 * Joins the separately built places into one table indexed by Room and answers lookups from it, so
 * its row order must match the enum.
 */
#include "world.h"

#include <algorithm>
#include <cassert>

#include "places/places.h"

namespace vintobolt {

const PlaceTable& places() {
    static const PlaceTable table = {
        bathhouse(), library(), wineCellar(), livingRoom(), tortureChamber(),
        kitchen(), workshop(), cellar(), tunnel(),
    };
    return table;
}

const Place& place(Room room) {
    const Place& found = places()[static_cast<size_t>(room)];
    // Catches a row out of step with Room; under NDEBUG the check vanishes and the wrong place
    // would be returned.
    assert(found.room == room);
    return found;
}

// One pass keeps the table's order: with bunEaten set, the Kitchen still shows вино, комната,
// рычаг.
Lines objectList(const Place& place, const GameFlags& flags) {
    Lines shown;
    for (Text object : place.objects) {
        const bool hidden = std::any_of(
            place.hiddenObjects.begin(), place.hiddenObjects.end(),
            [&](const HiddenObject& h) { return h.object == object && flags.*h.whileSet; });
        if (!hidden) shown.push_back(object);
    }
    return shown;
}

Lines placeList() {
    Lines keys;
    // Relies on the two hidden rooms standing last, at indexes 7 and 8.
    for (int i = 0; i < kOrdinaryRoomCount; ++i) keys.push_back(places()[i].get().key);
    return keys;
}

}  // namespace vintobolt
