#include "platform.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include "platform_parts.h"

namespace vintobolt::ui {

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Qt 6.4's Wayland plugin answers the configure that maps and activates a
// window of unchanged size without a new frame; a compositor that waits for
// one (sway) shows the window only when its wait runs out, 200 ms late.
// Qt 6.8's draws one (docs/workarounds.md).
class DrawOnActivation : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange) static_cast<QWidget*>(watched)->update();
        return false;
    }
};
#endif

}  // namespace

void keepOffTaskbar(QWidget* window)
{
    // Wayland has no such request, and Qt offers none that leaves the window
    // an ordinary one elsewhere.
    windows::keepOffTaskbar(window);
    x11::keepOffTaskbar(window);
}

bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void drawOnActivation(QWidget* window)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (onWayland())
        window->installEventFilter(new DrawOnActivation(window));
#else
    (void)window;
#endif
}

void setTransientParent(QWidget* window, QWidget* parent)
{
    window->winId();  // the native windows, made now if not yet
    parent->winId();
    window->windowHandle()->setTransientParent(parent->windowHandle());
#if QT_VERSION < QT_VERSION_CHECK(7, 0, 0)
    // Qt 6 tells the X server of a transient parent only when it maps the
    // window (docs/workarounds.md).
    if (window->isVisible()) x11::tellTransientParent(window, parent);
#endif
}

void activate(QWidget* window, const QVariantMap& platformData)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    const QString startupId = platformData.value("desktop-startup-id").toString();
    if (onWayland()) {
        // A Wayland compositor moves the focus to another program's window
        // only with a token from the start that asked. GLib before 2.76 (the
        // launchers of Debian 12's GNOME and Plasma) hands the token over as
        // the startup id alone; that GLib is the launcher's, whose version
        // the game cannot know, so a start without an activation token has
        // its startup id taken for one (docs/workarounds.md).
        QString token = platformData.value("activation-token").toString();
        if (token.isEmpty()) token = startupId;
#if QT_VERSION < QT_VERSION_CHECK(7, 0, 0)
        // A start from a terminal brings neither: Qt 6.4 would then ask for
        // nothing (the game has no focused window to ask a token for),
        // leaving the game covered, so the game asks for a token of its own,
        // which gets it marked (docs/workarounds.md).
        if (token.isEmpty()) token = wayland::ownActivationToken();
#endif
        // Qt 6.4 offers no call that takes a token: its Wayland plugin reads
        // it from the environment when the window asks for the focus
        // (docs/workarounds.md).
        if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
        window->activateWindow();
        return;
    }
    if (!x11::activateForStart(window, startupId)) window->activateWindow();
    if (!startupId.isEmpty()) x11::endStartup(window, startupId);
}

// sway (1.7) neither keeps a dialog above its parent nor activates a window
// at the program's own request; it puts a window on top only when mapping it.
// It leaves its mark in its clients' environment. Not a fault of one sway:
// its focus_on_window_activation setting ("urgent" by default) makes such a
// request only mark the window, so no version of it is checked
// (docs/workarounds.md).
bool raisedOnlyWhenMapped() { return onWayland() && qEnvironmentVariableIsSet("SWAYSOCK"); }

}  // namespace vintobolt::ui
