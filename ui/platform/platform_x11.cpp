// The X11 part of the platform: requests to the X server and the window
// manager that Qt makes no call for.

#include "platform_parts.h"

#include <QtGui/QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QtWidgets/QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace vintobolt::ui::x11 {

namespace {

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

// The time of the launcher's click or key that asked for a start, from its
// startup id ("..._TIME1234"); 0 if the id carries none.
xcb_timestamp_t startupTime(const QString& startupId)
{
    const qsizetype at = startupId.lastIndexOf(QLatin1String("_TIME"));
    return at < 0 ? 0 : startupId.mid(at + 5).toUInt();
}

// The X server's time now: a property changed on a window of a connection of
// the game's own comes back with it (Qt reads its connection's events on a
// thread of its own). 0 if there is no X server to ask.
xcb_timestamp_t x11ServerTime()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_timestamp_t time = 0;
    if (!xcb_connection_has_error(connection)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection);
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
            const bool changed = (event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY;
            if (changed) time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
            free(event);
            if (changed) break;
        }
    }
    xcb_disconnect(connection);  // the window goes with it
    return time;
}

}  // namespace

// The window asks the window manager, through its _NET_WM_STATE, to leave it
// out of the task bar and the pager. The state must be set before the window
// is mapped; Qt adds its own states to it when it shows the window.
void keepOffTaskbar(QWidget* window)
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

// Qt (6.4, and every Qt 6 to date) writes WM_TRANSIENT_FOR only when it maps
// the window; a window already on the screen learns of a new parent here.
void tellTransientParent(QWidget* window, QWidget* parent)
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
void endStartup(QWidget* window, const QString& startupId)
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

// A window manager that prevents focus stealing (mutter, KWin) compares an
// activation's time with the last input of the window that has the focus:
// the launcher was clicked, or the terminal typed into, after the game's last
// input, so an activation at the game's own time is refused and only marks
// the window. The start's id on the window ties it to the launcher's start
// (mutter then raises and focuses it), and the activation carries the
// launcher's time, or for a start without one (from a terminal) the time
// now. Returns whether it asked.
bool activateForStart(QWidget* window, const QString& startupId)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (!startupId.isEmpty()) {
        const QByteArray value = startupId.toUtf8();
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_STARTUP_ID"),
                            atom(connection, "UTF8_STRING"), 8, static_cast<uint32_t>(value.size()),
                            value.constData());
    }
    xcb_timestamp_t time = startupTime(startupId);
    if (time == 0) time = x11ServerTime();
    if (time == 0) {
        xcb_flush(connection);
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1;  // from an application
    event.data.data32[1] = time;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}

}  // namespace vintobolt::ui::x11
