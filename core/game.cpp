/*
 * Carries out the player's commands by comparing the window's caption and selector texts with the
 * tables of places and rules, then writing the outcome back to the window. Game stores no current
 * room: the place caption is the hero's position, read by execute() and set by newGame(), arrive()
 * and enterHiddenPlace(). Rule functions call back into Game to log, change flags and refill
 * lists.
 */
#include "game.h"

#include "log.h"

namespace vintobolt {

void Game::newGame() {
    // Reset before refillObjects() below, which builds the Workshop's list from the flags.
    flags = GameFlags{};
    window.setLog(openingText());
    const Place& workshop = place(Room::Workshop);
    window.showPicture(workshop.picture);
    window.setPlaceCaption(workshop.key);
    refillObjects(workshop);
    window.refillSelector(Selector::action, kActionPlaceholder, workshop.actions);
    const Lines keys = placeList();
    window.refillSelector(Selector::place, kPlacePlaceholder, keys);
    window.setGoEnabled(true);
    window.setExecuteEnabled(true);
}

// Each rule is matched against the window as it is now, and no match stops
// the lookup, so a rule that moves the hero or refills a selector changes
// what the later rules of the same press are matched against.
void Game::execute() {
    window.focusLog();
    for (const Place& place : places()) {
        if (window.placeCaption() != place.key) continue;
        for (const Rule& rule : place.rules) {
            if (window.selectorText(Selector::object) != rule.object) continue;
            if (window.selectorText(Selector::action) != rule.action) continue;
            // A rule with a function has its reply ignored; the function logs its own entries, as
            // pressLever() does.
            if (rule.run)
                rule.run(*this);
            else
                say(rule.reply);
        }
    }
}

void Game::go() {
    window.focusLog();
    // Text matching none of these first kOrdinaryRoomCount keys moves nobody.
    for (int i = 0; i < kOrdinaryRoomCount; ++i) {
        const Place& place = places()[i];
        if (window.selectorText(Selector::place) == place.key) arrive(place);
    }
}

void Game::arrive(const Place& place) {
    window.showPicture(place.picture);
    window.setPlaceCaption(place.key);
    say({place.arrival});
    refillObjects(place);
    window.refillSelector(Selector::action, kActionPlaceholder, place.actions);
}

void Game::say(const Lines& lines) { window.appendLog(logEntry(lines)); }

void Game::refillObjects(const Place& place) {
    // Flags must be set before this call: eatBun() sets bunEaten first, so the bun is already
    // gone.
    const Lines objects = objectList(place, flags);
    window.refillSelector(Selector::object, place.objectPlaceholder, objects);
}

void Game::enterHiddenPlace(Room room) {
    // Qualified because the local variable hides the function place().
    const Place& place = vintobolt::place(room);
    window.setGoEnabled(false);
    window.showPicture(place.picture);
    window.setPlaceCaption(place.key);
    const Text only[] = {place.key};
    window.refillSelector(Selector::place, place.key, only);
    refillObjects(place);
    window.refillSelector(Selector::action, kActionPlaceholder, place.actions);
}

}  // namespace vintobolt
