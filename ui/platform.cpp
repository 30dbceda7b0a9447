#include "platform.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

#if defined(VINTOBOLT_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#endif

namespace vintobolt::ui {

namespace {

// What X11 needs beyond Qt, in one place; without xcb (or off X11, where
// there is no X connection) each of these does nothing.
#if defined(VINTOBOLT_HAVE_XCB)

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// The window asks the window manager, through its _NET_WM_STATE, to leave it
// out of the task bar and the pager. The state must be set before the window
// is mapped; Qt adds its own states to it when it shows the window.
void x11KeepOffTaskbar(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t states[] = {
        atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        atom(connection, "_NET_WM_STATE_SKIP_PAGER"),
    };
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id,
                        atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        std::size(states), states);
    xcb_flush(connection);
}

// Qt (6.4) writes WM_TRANSIENT_FOR only when it maps the window; a window
// already on the screen learns of a new parent here.
void x11TellTransientParent(QWidget* window, QWidget* parent)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) return;
    const auto parentId = static_cast<xcb_window_t>(parent->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &parentId);
    xcb_flush(connection);
}

// A launcher shows a start as under way (a busy pointer, a task-bar entry)
// until the started program reports it done. A start handed over to the
// running game is reported done by that game, as the startup-notification
// protocol has it: a "remove" message to the root window in pieces of 20
// bytes.
void x11EndStartup(QWidget* window, const QString& startupId)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) return;
    QString quoted = startupId;
    quoted.replace('\\', QLatin1String("\\\\")).replace('"', QLatin1String("\\\""));
    const QByteArray message = "remove: ID=\"" + quoted.toUtf8() + "\"";
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const qsizetype length = message.size() + 1;  // with the closing NUL
    for (qsizetype sent = 0; sent < length; sent += 20) {
        std::memset(event.data.data8, 0, sizeof event.data.data8);
        std::memcpy(event.data.data8, message.constData() + sent, std::min<qsizetype>(length - sent, 20));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
        event.type = atom(connection, "_NET_STARTUP_INFO");
    }
    xcb_flush(connection);
}

#else

void x11KeepOffTaskbar(QWidget*) {}
void x11TellTransientParent(QWidget*, QWidget*) {}
void x11EndStartup(QWidget*, const QString&) {}

#endif

// Qt 6.4's Wayland plugin answers the configure that maps and activates a
// window of unchanged size without a new frame; a compositor that waits for
// one (sway) shows the window only when its wait runs out, 200 ms late.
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

}  // namespace

void keepOffTaskbar(QWidget* window)
{
#if defined(Q_OS_WIN)
    // A tool window has no task-bar button.
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
#else
    // Wayland has no such request, and Qt offers none that leaves the window
    // an ordinary one elsewhere.
    x11KeepOffTaskbar(window);
#endif
}

bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void drawOnActivation(QWidget* window)
{
    if (onWayland())
        window->installEventFilter(new DrawOnActivation(window));
}

void setTransientParent(QWidget* window, QWidget* parent)
{
    window->winId();  // the native windows, made now if not yet
    parent->winId();
    window->windowHandle()->setTransientParent(parent->windowHandle());
    if (window->isVisible()) x11TellTransientParent(window, parent);
}

void activate(QWidget* window, const QVariantMap& platformData)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    // A Wayland compositor moves the focus to another program's window only
    // with a token from the start that asked. Qt 6.4 offers no call that
    // takes one: its Wayland plugin reads the token from the environment when
    // the window asks for the focus.
    const QString token = platformData.value("activation-token").toString();
    if (!token.isEmpty() && onWayland())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    window->activateWindow();
    const QString startupId = platformData.value("desktop-startup-id").toString();
    if (!startupId.isEmpty()) x11EndStartup(window, startupId);
}

}  // namespace vintobolt::ui
