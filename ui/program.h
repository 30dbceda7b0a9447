#pragma once
// The program's three windows and its life: the splash at start and before
// every new game, the game window, the About window beside them, and the end
// when Exit has closed them all.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtGui/QScreen>

#include "pictures.h"

namespace vintobolt::ui {

class BusService;
class FrmAbout;
class FrmGame;
class FrmSplash;

class Program : public QObject {
    Q_OBJECT

public:
    Program();
    ~Program() override;

    // The splash, at start and for a new game; the pictures are rendered
    // behind it once it is painted.
    void showSplash();
    // Loads the game window if it is not loaded (a new game) and shows it.
    void showGame();
    // New game: closes the game window, then shows the splash. The program
    // goes on although for a moment no window is open.
    void newGame();
    // Shows the About window, or brings it to the front if it is open.
    void showAbout();
    // Closes the game window, the splash and the About window, in this order.
    void exitAll();
    // Another start asked for the game: what is open comes to the front, the
    // game window (or, while a new game begins, the splash) with the focus
    // and the About window over it. The platform data are those of
    // org.freedesktop.Application.
    void bringToFront(const QVariantMap& platformData);
    // Brings what is open to the front whenever the bus service is asked to.
    void answerOtherStarts(BusService& bus);

    // The open windows, or null.
    FrmGame* game() const;
    FrmSplash* splash() const;
    FrmAbout* about() const;

    PictureSet& pictures() { return pictureSet; }

private:
    void renderPictures();
    // Centres a window on the screen the game is played on.
    void place(QWidget* window);
    // The open About window to the front, with the keyboard.
    void bringAboutForward();

    PictureSet pictureSet;
    QPointer<FrmGame> gameWindow;
    QPointer<FrmSplash> splashWindow;
    QPointer<FrmAbout> aboutWindow;
    // About was brought forward at the press of «об игре»: the click that
    // ends the press finds it coming, even while the window system has not
    // yet made it active, and does not map it again.
    bool aboutBroughtAtPress = false;
    // The screen of the last game window: a new game's splash and game window
    // open there, not on the primary screen.
    QPointer<QScreen> playScreen;
};

}  // namespace vintobolt::ui
