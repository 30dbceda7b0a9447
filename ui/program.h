#pragma once
// The program's three windows and its life: the splash at start and before
// every new game, the game window, the About window beside them, and the end
// when Exit has closed them all.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtGui/QScreen>

#include <functional>
#include <optional>

#include "pictures.h"

namespace vintobolt::ui {

// The program's name, desktop entry and icon, and Qt's own texts in Russian,
// set before its first window; Qt's warnings of a screen reader's late
// answers to keys kept off the standard error.
void setUpApplication();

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

// The command line: -v or --version and -h or --help are answered on the
// standard output, status 0; any other argument is an error on the standard
// error, status 2. Nothing for none: the game starts. No window is opened to
// answer. run() reads it before QApplication, needing no display, unless it
// holds other single-dash options, which may be Qt's own (-platform, -style,
// -session...): then it reads what Qt leaves of it, and nothing Qt says
// meanwhile reaches the terminal if the line is answered.
std::optional<int> answerCommandLine(int argc, char* argv[]);

// The program's start, shared by main() and the start-up benchmark: the
// command line answered, if it asks anything; without a desktop to open the
// windows on, one line on the standard error and 1; else the application with
// its name, desktop entry, icon and Qt's own texts in Russian; the game's name
// on the session bus (another start hands over to the running game and ends
// here with 0); then the splash and the event loop.
// `started`, if given, is called once the splash is shown.
int run(int argc, char* argv[], const std::function<void(Program&)>& started = {});

}  // namespace vintobolt::ui
