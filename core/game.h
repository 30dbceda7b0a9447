#pragma once
// One game: the flags, and the commands that read the window's texts and
// change it through its effects. The game window owns it; a new game is a
// new window with a new Game.

#include "flags.h"
#include "rule.h"
#include "window.h"
#include "world.h"

namespace vintobolt {

class Game {
public:
    explicit Game(GameWindow& window) : window(window) {}

    // The start of a game: every flag false, the opening text, the Workshop
    // with its lists, both buttons enabled.
    void newGame();
    // Execute: runs every rule of the current place that matches the selectors.
    void execute();
    // Go: moves the hero to the place named by the place selector.
    void go();

    // What the rules use.
    GameFlags flags;
    GameWindow& window;

    // Appends one log entry made of these lines.
    void say(const Lines& lines);
    // The losing ending: banner, Go and Execute disabled, the sky.
    void gameOver();
    // The victory ending: the forest, the story, the banner.
    void victory();
    // The way into the Cellar and the Tunnel: no Go, the new picture and
    // caption, a place list of that one key, and the place's selectors.
    void enterHiddenPlace(Room room);
    // Puts the place's current object list into the object selector.
    void refillObjects(const Place& place);

private:
    void arrive(const Place& place);
};

}  // namespace vintobolt
