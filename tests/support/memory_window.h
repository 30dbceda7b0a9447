#pragma once
// The game window in memory: what the core's tests and the property test
// play against. It starts blank: a new game sets all of it.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "game.h"
#include "window.h"

namespace vintobolt::testing {

struct MemorySelector {
    std::string text;
    std::vector<std::string> items;
    bool operator==(const MemorySelector&) const = default;
};

class MemoryWindow : public GameWindow {
public:
    // Nothing set yet: a new game must set every part of it.
    std::string log;
    std::string caption;
    MemorySelector sub;
    MemorySelector action;
    MemorySelector placeSel;
    Picture picture = Picture::Loss;  // until a new game shows its own
    bool goEnabled = false;
    bool executeEnabled = false;
    int logFocused = 0;  // how many times the log was given the focus

    // Everything a command can change, for "this changed nothing" checks.
    struct State {
        std::string log, caption;
        MemorySelector sub, action, place;
        Picture picture;
        bool goEnabled, executeEnabled;
        bool operator==(const State&) const = default;
    };
    State state() const {
        return {log, caption, sub, action, placeSel, picture, goEnabled, executeEnabled};
    }

    MemorySelector& selector(Selector which) {
        switch (which) {
        case Selector::object: return sub;
        case Selector::action: return action;
        case Selector::place: return placeSel;
        }
        return sub;
    }
    const MemorySelector& selector(Selector which) const {
        return const_cast<MemoryWindow*>(this)->selector(which);
    }

    std::string placeCaption() const override { return caption; }
    std::string selectorText(Selector which) const override { return selector(which).text; }
    void appendLog(std::string_view text) override { log += text; }
    void setLog(std::string_view text) override { log = text; }
    void showPicture(Picture shown) override { picture = shown; }
    void setPlaceCaption(std::string_view key) override { caption = key; }
    void refillSelector(Selector which, std::string_view placeholder,
                        std::span<const std::string_view> items) override {
        MemorySelector& s = selector(which);
        s.items.assign(items.begin(), items.end());
        s.text = placeholder;
    }
    void setGoEnabled(bool enabled) override { goEnabled = enabled; }
    void setExecuteEnabled(bool enabled) override { executeEnabled = enabled; }
    void focusLog() override { ++logFocused; }
};

// Whether the list (a selector's items, or a place's) holds the word.
template <class List>
bool listed(const List& items, std::string_view word) {
    return std::find(items.begin(), items.end(), word) != items.end();
}

// A loaded game window with its game, and the player's hands on it.
struct Session {
    MemoryWindow window;
    Game game{window};

    Session() { game.newGame(); }

    // Picks or types the two texts and presses Execute, if it can be pressed.
    // Returns what the press appended to the log.
    std::string execute(std::string_view object, std::string_view action) {
        window.sub.text = object;
        window.action.text = action;
        const size_t before = window.log.size();
        if (window.executeEnabled) game.execute();
        return window.log.substr(before);
    }
    // Types or picks a place and presses Go, if it can be pressed.
    std::string go(std::string_view key) {
        window.placeSel.text = key;
        const size_t before = window.log.size();
        if (window.goEnabled) game.go();
        return window.log.substr(before);
    }
};

}  // namespace vintobolt::testing
