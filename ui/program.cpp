#include "program.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include "accessible.h"
#include "bus_service.h"
#include "frm_about.h"
#include "frm_game.h"
#include "frm_splash.h"
#include "look.h"
#include "platform.h"

#include <utility>

namespace vintobolt::ui {

namespace {

// A window counts as open from its showing to its closing; a closed one may
// still wait for its deletion.
template <class T>
T* open(const QPointer<T>& window)
{
    return window && window->isVisible() ? window.data() : nullptr;
}

// Closing a window that is not open does nothing.
template <class T>
void close(QPointer<T>& window)
{
    if (T* w = window.data()) {
        window = nullptr;
        w->close();
    }
}

}  // namespace

Program::Program() { installAccessibleInterfaces(); }

// Whatever is still open goes with the program.
Program::~Program()
{
    delete gameWindow.data();
    delete splashWindow.data();
    delete aboutWindow.data();
}

FrmGame* Program::game() const { return open(gameWindow); }
FrmSplash* Program::splash() const { return open(splashWindow); }
FrmAbout* Program::about() const { return open(aboutWindow); }

void Program::showSplash()
{
    if (splash()) return;
    pictureSet.setDevicePixelRatio(qApp->devicePixelRatio());
    splashWindow = new FrmSplash(pictureSet.picture("title"));
    connect(splashWindow, &FrmSplash::finished, this, &Program::showGame);
    place(splashWindow);
    drawOnActivation(splashWindow);
    // The other pictures wait until the title card is on the screen, so that
    // nothing delays its first paint.
    connect(splashWindow, &FrmSplash::firstPainted, this, &Program::renderPictures);
    splashWindow->show();
}

void Program::place(QWidget* window)
{
    if (game()) playScreen = game()->screen();
    centre(window, playScreen ? playScreen.data() : QGuiApplication::primaryScreen());
}

// One picture per turn of the event loop, so the splash stays responsive to
// its click and its timer. A picture still missing when the game window is
// built is rendered then.
void Program::renderPictures()
{
    QTimer::singleShot(0, this, [this] {
        if (pictureSet.renderNext()) renderPictures();
    });
}

void Program::showGame()
{
    if (!game()) {
        pictureSet.setDevicePixelRatio(qApp->devicePixelRatio());
        gameWindow = new FrmGame(pictureSet);
        connect(gameWindow, &FrmGame::newGameAsked, this, &Program::newGame);
        connect(gameWindow, &FrmGame::aboutAsked, this, &Program::showAbout);
        // An open About comes forward at the press of «об игре», the click
        // after it finding it in front. A Wayland compositor that prevents
        // focus stealing (mutter) moves the keyboard to a window already
        // open only with a token that vouches for the player's input: the
        // surface under the pointer and the serial of the press, which its
        // grab keeps. Qt 6.4 asks for one with the serial of the last input,
        // which by the click is the release's (docs/workarounds.md).
#if QT_VERSION < QT_VERSION_CHECK(7, 0, 0)
        connect(gameWindow, &FrmGame::aboutPressed, this, [this] {
            aboutBroughtAtPress = about() != nullptr;
            if (aboutBroughtAtPress) bringAboutForward();
        });
#endif
        connect(gameWindow, &FrmGame::exitAsked, this, &Program::exitAll);
        // Exit and New game close the window once the program has let go of
        // it; a close it did not ask for (Alt+F4, the window manager's close
        // button) is the player's Exit. Qt would end the program then anyway
        // (About, transient for the game window, does not keep it going), but
        // this way every end closes the three windows in Exit's order.
        connect(gameWindow, &FrmGame::closing, this, [this, window = gameWindow.data()] {
            if (gameWindow == window) exitAll();
        });
        place(gameWindow);
        drawOnActivation(gameWindow);
    }
    gameWindow->show();
    gameWindow->activateWindow();
    // An About left open by New game goes with the new game window, over it.
    // (The window manager takes the parent once it manages the new window.)
    if (about() && about()->windowHandle()->transientParent() != gameWindow->windowHandle()) {
        setTransientParent(aboutWindow, gameWindow);
        aboutWindow->raise();
    }
}

void Program::newGame()
{
    // About stays open: on Wayland it would go with the window it is
    // transient for.
    if (about()) about()->windowHandle()->setTransientParent(nullptr);
    if (game()) playScreen = game()->screen();
    // For a moment no window is open; Qt ends the program for its last
    // window closed only if none is open when it gets to it, and by then the
    // splash is.
    close(gameWindow);
    showSplash();
}

void Program::showAbout()
{
    const bool broughtAtPress = std::exchange(aboutBroughtAtPress, false);
    if (!about()) {
        aboutWindow = new FrmAbout(pictureSet);
        // Closed from the keyboard, it hands the keyboard back to the game,
        // as the window system would not: the game window has no task-bar
        // entry to be found again by.
        connect(aboutWindow, &FrmAbout::closing, this, [this] {
            if (gameWindow && gameWindow->isVisible()) gameWindow->activateWindow();
        });
        place(aboutWindow);
        drawOnActivation(aboutWindow);
        // Above the game window, whichever of the two is clicked: the
        // window system stacks a window over its transient parent.
        if (gameWindow) setTransientParent(aboutWindow, gameWindow);
        aboutWindow->show();
        aboutWindow->raise();
        aboutWindow->activateWindow();
    } else if (!aboutWindow->isActiveWindow() && !broughtAtPress) {
        bringAboutForward();
    }
}

void Program::bringAboutForward()
{
    if (raisedOnlyWhenMapped()) {
        // A window mapped anew comes up on top there; the compositor places
        // it afresh, and xdg-shell lets no client say where.
        aboutWindow->hide();
        aboutWindow->show();
    }
    aboutWindow->raise();
    aboutWindow->activateWindow();
}

void Program::bringToFront(const QVariantMap& platformData)
{
    QWidget* front = game() ? static_cast<QWidget*>(game()) : splash();
    if (!front) front = about();
    if (!front) return;
    activate(front, platformData);
    if (about() && about() != front) about()->raise();
}

void Program::answerOtherStarts(BusService& bus)
{
    connect(&bus, &BusService::activateAsked, this, &Program::bringToFront);
}

void Program::exitAll()
{
    close(gameWindow);
    close(splashWindow);
    close(aboutWindow);
}

}  // namespace vintobolt::ui
