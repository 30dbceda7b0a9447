#include "windows.h"

#include <QtCore/QEventLoopLocker>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QWindow>

#include "frm_about.h"
#include "frm_game.h"
#include "frm_splash.h"
#include "environment.h"
#include "look.h"
#include "platform.h"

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
    useUtf8CharacterType();
    QGuiApplication::setApplicationName("Vintobolt");
    QGuiApplication::setDesktopFileName(QStringLiteral(VINTOBOLT_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(":/pictures/icon.svg"));

    // The game is played in Russian whatever the desktop's language, and so
    // are Qt's own texts: the context menus of the log and the selectors.
    // Without the translation installed they stay in English.
    auto* qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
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
    drawOnActivation(splashWindow);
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

void Windows::newGame()
{
    // Holds the event loop while no window is open.
    const QEventLoopLocker stay;
    // About stays open: on Wayland it would go with the window it is
    // transient for.
    if (about()) about()->windowHandle()->setTransientParent(nullptr);
    close(gameWindow);
    showSplash();
}

void Windows::showAbout()
{
    if (!about()) {
        aboutWindow = new FrmAbout(pictureSet);
        centre(aboutWindow);
        drawOnActivation(aboutWindow);
        // Above the game window, whichever of the two is clicked: the
        // window system stacks a window over its transient parent.
        if (gameWindow) setTransientParent(aboutWindow, gameWindow);
        aboutWindow->show();
    } else if (onWayland()) {
        // A Wayland client cannot raise its window, and a compositor may
        // refuse to activate it or ignore the transient parent (sway does
        // both): a window mapped anew comes up on top.
        aboutWindow->hide();
        aboutWindow->show();
    }
    aboutWindow->raise();
    aboutWindow->activateWindow();
}

void Windows::bringToFront(const QVariantMap& platformData)
{
    QWidget* front = game() ? static_cast<QWidget*>(game()) : splash();
    if (!front) front = about();
    if (!front) return;
    activate(front, platformData);
    if (about() && about() != front) about()->raise();
}

void Windows::exitAll()
{
    close(gameWindow);
    close(splashWindow);
    close(aboutWindow);
}

}  // namespace vintobolt::ui
