#pragma once
// The game window: the fixed-size, borderless window in which a game is played. It
// owns the game: the flags, the log, the selectors, the place caption and the
// scene picture live in it and die with it. Loading the window (building it)
// starts a new game. Its controls' object names are listed in docs/names.md.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

#include "announcer.h"
#include "game.h"
#include "hints.h"
#include "window.h"

class QLabel;
class QPushButton;

namespace vintobolt::ui {

class LogBox;
class PictureSet;
class SelectorBox;

class FrmGame : public QWidget, public GameWindow {
    Q_OBJECT

public:
    explicit FrmGame(PictureSet& pictures);

    // The effects of the game.
    std::string placeCaption() const override;
    std::string selectorText(Selector selector) const override;
    void appendLog(std::string_view text) override;
    void setLog(std::string_view text) override;
    void showPicture(Picture picture) override;
    void setPlaceCaption(std::string_view key) override;
    void refillSelector(Selector selector, std::string_view placeholder,
                        std::span<const std::string_view> items) override;
    void setGoEnabled(bool enabled) override;
    void setExecuteEnabled(bool enabled) override;
    void focusLog() override;

signals:
    // The player asks for a new game, the About window, or the exit.
    void newGameAsked();
    void aboutAsked();
    void exitAsked();
    // «об игре» is pressed (aboutAsked follows at its release).
    void aboutPressed();
    // The window is closing, whether the program or the window system
    // (Alt+F4, the window manager's close button) closes it.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // Ctrl+wheel zooms the log, over whatever part of the window it turns;
    // the plain wheel goes to the control under it: it scrolls the log, and
    // changes a selector's item only while that selector has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The two commands, pressed: Execute and Go.
    void execute();
    void go();
    // Runs a command, then gives the log the focus if the command asked for
    // it, and says what the command wrote.
    void command(const std::function<void()>& run);
    SelectorBox* selector(Selector which) const;
    // Says what the game wrote since the last time, the new place first if
    // the hero has left the one he was in; that is the newest answer.
    void announce(const QString& placeBefore);
    // The newest answer for a screen reader's user: said again whole (F2),
    // or the log's caret at its start, its first row said (F3).
    void sayAnswerAgain();
    void caretToAnswer();

    PictureSet& pictures;  // the program's, which outlives the window
    QPushButton* executeButton;
    QPushButton* goButton;
    QPushButton* newGameButton;
    QPushButton* aboutButton;
    QPushButton* exitButton;
    SelectorBox* objectBox;
    SelectorBox* actionBox;
    SelectorBox* placeBox;
    LogBox* logView;
    QLabel* placeLabel;
    QLabel* sceneImage;
    Announcer announcer{this};
    Hints hints;
    QStringList toSay;   // what the game wrote, not yet said
    QStringList answer;  // what was said of the newest answer
    int answerStart = 0; // where the newest answer begins in the log
    bool activated = false;
    int wheelAngle = 0;  // eighths of a degree not yet turned into a zoom step
    bool inCommand = false;
    bool logFocusAsked = false;
    Game game{*this};
};

}  // namespace vintobolt::ui
