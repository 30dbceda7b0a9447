#include "game.h"

#include "log.h"

namespace vintobolt {

void Game::newGame() {
    flags = GameFlags{};
    window.setLog(openingText());
    const Place& workshop = place(Room::Workshop);
    window.showPicture(workshop.picture);
    refillObjects(workshop);
    window.refillSelector(Selector::cmbGo, kActionPlaceholder, workshop.actions);
    // The caption already reads "мастерская" and the buttons are enabled:
    // the window has just been built from its layout.
    const Lines keys = placeList();
    window.refillSelector(Selector::cmbPlace, kPlacePlaceholder, keys);
}

// Every test reads the window again and no test stops the lookup, so a rule
// that moves the hero or refills a selector changes what the later tests of
// the same press see.
void Game::execute() {
    window.focusLog();
    for (const Place& place : places()) {
        if (window.placeCaption() != place.key) continue;
        for (const Rule& rule : place.rules()) {
            if (window.selectorText(Selector::cmbSub) != rule.object) continue;
            if (window.selectorText(Selector::cmbGo) != rule.action) continue;
            if (rule.run)
                rule.run(*this);
            else
                say(rule.reply);
        }
    }
}

void Game::go() {
    window.focusLog();
    for (int i = 0; i < kOrdinaryRoomCount; ++i) {
        const Place& place = places()[i];
        if (window.selectorText(Selector::cmbPlace) == place.key) arrive(place);
    }
}

void Game::arrive(const Place& place) {
    window.showPicture(place.picture);
    window.setPlaceCaption(place.key);
    say({place.arrival});
    refillObjects(place);
    window.refillSelector(Selector::cmbGo, kActionPlaceholder, place.actions);
}

void Game::say(const Lines& lines) { window.appendLog(logEntry(lines)); }

void Game::refillObjects(const Place& place) {
    const Lines objects = objectList(place, flags);
    window.refillSelector(Selector::cmbSub, place.objectPlaceholder, objects);
}

void Game::enterHiddenPlace(Room room) {
    const Place& place = vintobolt::place(room);
    window.setGoEnabled(false);
    window.showPicture(place.picture);
    window.setPlaceCaption(place.key);
    const Text only[] = {place.key};
    window.refillSelector(Selector::cmbPlace, place.key, only);
    refillObjects(place);
    window.refillSelector(Selector::cmbGo, kActionPlaceholder, place.actions);
}

}  // namespace vintobolt
