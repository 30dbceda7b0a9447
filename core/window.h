#pragma once
// The game window as the core sees it: the four texts a command reads and
// the effects a command may have. The Qt window implements it for play; the
// tests implement it in memory. Nothing else of the window reaches the core.

#include <span>
#include <string>
#include <string_view>

namespace vintobolt {

// The picture set: hidden holders addressed by name.
enum class Picture {
    imgWorkshop, imgBanja, imgLibrary, imgWine, imgGost, imgKitchen,
    imgTorment, imgCellar, imgTunnel, imgSky, imgForest,
};
inline constexpr int kPictureCount = 11;
static_assert(static_cast<int>(Picture::imgForest) + 1 == kPictureCount,
              "tables indexed by Picture are sized by kPictureCount");

// The three editable drop-down lists.
enum class Selector {
    cmbSub,    // the object
    cmbGo,     // the action
    cmbPlace,  // the place to go to
};

// Every text is UTF-8.
class GameWindow {
public:
    virtual ~GameWindow() = default;

    // The caption of lblPlace: the current place.
    virtual std::string placeCaption() const = 0;
    // What the selector's text field shows now, typed or picked.
    virtual std::string selectorText(Selector selector) const = 0;

    // Adds text to the end of the log, as it stands (no line break is added).
    virtual void appendLog(std::string_view text) = 0;
    // Replaces the whole log; only a new game does this.
    virtual void setLog(std::string_view text) = 0;
    // Copies the picture of one holder into the scene picture imgGame.
    virtual void showPicture(Picture holder) = 0;
    // Writes a place key into lblPlace, which moves the hero.
    virtual void setPlaceCaption(std::string_view key) = 0;
    // Clears the list, sets the text to the placeholder, adds the items in order.
    virtual void refillSelector(Selector selector, std::string_view placeholder,
                                std::span<const std::string_view> items) = 0;
    // Whether cmdGo can be pressed.
    virtual void setGoEnabled(bool enabled) = 0;
    // cmdExe can no longer be pressed (until a new game builds a new window).
    virtual void disableExecute() = 0;
    // Gives txtGame the focus; its caret goes to the end of the text.
    virtual void focusLog() = 0;
};

}  // namespace vintobolt
