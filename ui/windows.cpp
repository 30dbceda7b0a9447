#include "windows.h"

#include <QtCore/QEventLoopLocker>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>

#include "frm_about.h"
#include "frm_game.h"
#include "frm_splash.h"
#include "look.h"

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

void setUpApplication()
{
    QGuiApplication::setApplicationName("Vintobolt");
    QGuiApplication::setDesktopFileName("invalid.vintobolt.Vintobolt");
    QGuiApplication::setWindowIcon(QIcon(":/pictures/icon.svg"));
}

Windows::Windows() = default;

// Whatever is still open goes with the program.
Windows::~Windows()
{
    delete gameWindow.data();
    delete splashWindow.data();
    delete aboutWindow.data();
}

FrmGame* Windows::game() const { return open(gameWindow); }
FrmSplash* Windows::splash() const { return open(splashWindow); }
FrmAbout* Windows::about() const { return open(aboutWindow); }

void Windows::showSplash()
{
    if (splash()) return;
    pictureSet.setDevicePixelRatio(qApp->devicePixelRatio());
    splashWindow = new FrmSplash(*this, pictureSet.picture("title"));
    centre(splashWindow);
    // The other pictures wait until the title card is on the screen, so that
    // nothing delays its first paint.
    connect(splashWindow, &FrmSplash::firstPainted, this, &Windows::renderPictures);
    splashWindow->show();
}

// One picture per turn of the event loop, so the splash stays responsive to
// its click and its timer. A picture still missing when the game window is
// built is rendered then.
void Windows::renderPictures()
{
    QTimer::singleShot(0, this, [this] {
        if (pictureSet.renderNext()) renderPictures();
    });
}

void Windows::showGame()
{
    if (!game()) {
        pictureSet.setDevicePixelRatio(qApp->devicePixelRatio());
        gameWindow = new FrmGame(*this, pictureSet);
        centre(gameWindow);
    }
    gameWindow->show();
    gameWindow->activateWindow();
}

void Windows::newGame()
{
    // Holds the event loop while no window is open.
    const QEventLoopLocker stay;
    close(gameWindow);
    showSplash();
}

void Windows::showAbout()
{
    if (!about()) {
        aboutWindow = new FrmAbout(pictureSet);
        centre(aboutWindow);
        aboutWindow->show();
    }
    aboutWindow->raise();
    aboutWindow->activateWindow();
}

void Windows::exitAll()
{
    close(gameWindow);
    close(splashWindow);
    close(aboutWindow);
}

}  // namespace vintobolt::ui
