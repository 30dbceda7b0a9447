#pragma once
// frmGame: the fixed-size, borderless window in which a game is played. It
// owns the game: the flags, the log, the selectors, the place caption and the
// scene picture live in it and die with it. Loading the window (building it)
// starts a new game.

#include <QtWidgets/QWidget>

#include <array>

#include "game.h"
#include "window.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vintobolt::ui {

class LogBox;
class PictureSet;

class FrmGame : public QWidget, public GameWindow {
    Q_OBJECT

public:
    explicit FrmGame(PictureSet& pictures);

    // The effects of the game.
    std::string placeCaption() const override;
    std::string selectorText(Selector selector) const override;
    void appendLog(std::string_view text) override;
    void setLog(std::string_view text) override;
    void showPicture(Picture holder) override;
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
    // The window is closing, whether the program or the window system
    // (Alt+F4, the window manager's close button) closes it.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The two commands, pressed: Execute and Go.
    void execute();
    void go();
    QComboBox* selector(Selector which) const;

    QPushButton* executeButton;
    QPushButton* goButton;
    QPushButton* newGameButton;
    QPushButton* aboutButton;
    QPushButton* exitButton;
    QComboBox* objectBox;
    QComboBox* actionBox;
    QComboBox* placeBox;
    LogBox* logView;
    QLabel* placeLabel;
    QLabel* sceneImage;
    std::array<QLabel*, kPictureCount> holders{};  // the picture set, never shown
    Game game{*this};
};

}  // namespace vintobolt::ui
