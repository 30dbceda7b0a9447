#pragma once
// A room's rules are a table of rows: (object, action) and what happens.
// Most rows give a fixed one-entry reply; the others run a small function
// that reads the flags.

#include <string_view>
#include <vector>

namespace vintobolt {

class Game;

using Text = std::string_view;
using Lines = std::vector<Text>;  // the texts of one log entry, one per line

struct Rule {
    // A fixed reply: one log entry made of these lines.
    Rule(Text object, Text action, Lines reply)
        : object(object), action(action), reply(std::move(reply)) {}
    // A reply that depends on the state of the game.
    Rule(Text object, Text action, void (*run)(Game&))
        : object(object), action(action), run(run) {}

    Text object;
    Text action;
    Lines reply;
    void (*run)(Game&) = nullptr;
};

// In the order in which the room matches them; every matching row runs.
using Rules = std::vector<Rule>;

}  // namespace vintobolt
