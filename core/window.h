#pragma once
// The game window as the core sees it: the four texts a command reads and
// the effects a command may have. The Qt window implements it for play; the
// tests implement it in memory. Nothing else of the window reaches the core.

#include <span>
#include <string>
#include <string_view>

namespace vintobolt {

// The scene pictures, in the order of the picture table: one for each
// place, then those of the two endings.
enum class Picture {
    Workshop, Bathhouse, Library, WineCellar, LivingRoom, Kitchen,
    TortureChamber, Cellar, Tunnel,
    Loss,     // the losing ending's
    Victory,  // the victory's
};
inline constexpr int kPictureCount = 11;
static_assert(static_cast<int>(Picture::Victory) + 1 == kPictureCount,
              "tables indexed by Picture are sized by kPictureCount");

// The three editable drop-down lists.
enum class Selector {
    object,  // what to act on
    action,  // what to do with it
    place,   // where to go
};

// Every text is UTF-8.
class GameWindow {
public:
    virtual ~GameWindow() = default;

    // The place caption: the current place.
    virtual std::string placeCaption() const = 0;
    // What the selector's text field shows now, typed or picked.
    virtual std::string selectorText(Selector selector) const = 0;

    // Adds text to the end of the log, as it stands (no line break is added).
    virtual void appendLog(std::string_view text) = 0;
    // Replaces the whole log; only a new game does this.
    virtual void setLog(std::string_view text) = 0;
    // Shows the picture of one holder as the scene.
    virtual void showPicture(Picture holder) = 0;
    // Writes a place key into the place caption, which moves the hero.
    virtual void setPlaceCaption(std::string_view key) = 0;
    // Clears the list, sets the text to the placeholder, adds the items in order.
    virtual void refillSelector(Selector selector, std::string_view placeholder,
                                std::span<const std::string_view> items) = 0;
    // Whether Go can be pressed.
    virtual void setGoEnabled(bool enabled) = 0;
    // Whether Execute can be pressed.
    virtual void setExecuteEnabled(bool enabled) = 0;
    // Gives the log the focus; its caret goes to the end of the text.
    virtual void focusLog() = 0;
};

}  // namespace vintobolt
