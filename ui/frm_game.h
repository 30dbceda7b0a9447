#pragma once
// frmGame: the fixed-size, borderless window in which a game is played. It
// owns the game: the flags, the log, the selectors, the place caption and the
// scene picture live in it and die with it. Loading the window (building it)
// starts a new game.

#include <QtGui/QAction>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QWidget>

#include <array>

#include "game.h"
#include "window.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vintobolt::ui {

class PictureSet;
class Windows;

// txtGame: the read-only log. Gaining the focus puts the caret at the end of
// the text, which brings the newest text into view; a click that gives it the
// focus does only that, so the end stays in view. The caret also walks the
// text with the arrow keys, so a screen reader can read it line by line.
class LogBox : public QPlainTextEdit {
public:
    explicit LogBox(QWidget* parent);
    void moveCaretToEnd();

    // Reading comfort: the text one size larger (steps > 0) or smaller, within
    // a few sizes around the normal one. Only this window keeps it. The
    // actions «Крупнее» (Ctrl+plus) and «Мельче» (Ctrl+minus) do it from
    // anywhere in the window and from the log's context menu.
    void zoom(int steps);
    // The text's size in pixels, and the size at which every log starts.
    int textPixels() const;
    static int normalTextPixels();
    static int smallestTextPixels();
    static int largestTextPixels();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Qt's own menu with the zoom added.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Ctrl+wheel zooms; the plain wheel scrolls.
    void wheelEvent(QWheelEvent* event) override;

private:
    bool focusedByPress = false;
    QAction* zoomIn;
    QAction* zoomOut;
    int sizeIndex;
    int wheelAngle = 0;  // eighths of a degree not yet turned into a step
};

class FrmGame : public QWidget, public GameWindow {
    Q_OBJECT

public:
    FrmGame(Windows& windows, PictureSet& pictures);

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The two commands, pressed: Execute and Go.
    void execute();
    void go();
    QComboBox* selector(Selector which) const;

    Windows& windows;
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
