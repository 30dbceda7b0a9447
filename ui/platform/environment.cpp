#include "environment.h"

#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <algorithm>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <langinfo.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#ifdef VINTOBOLT_HAVE_XCB
#include <xcb/xcb.h>
#endif
#endif

namespace vintobolt::ui {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

namespace {

bool x11Answers(const QString& display)
{
#ifdef VINTOBOLT_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
#else
    return !display.isEmpty();
#endif
}

// The compositor's socket, found as the Wayland library finds it: the name
// in the runtime directory, or a path of its own.
bool waylandAnswers(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!name.startsWith('/') && runtime.isEmpty()) return false;
    const QByteArray native = (name.startsWith('/') ? name : runtime + '/' + name).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= qsizetype(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, native.constData(), native.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

}  // namespace

QString whyNoDesktop()
{
    // QT_QPA_PLATFORM may name several platforms, each with options after a
    // colon; unset, Qt takes X11 or Wayland as the session has it.
    QStringList platforms;
    for (const QString& entry : qEnvironmentVariable("QT_QPA_PLATFORM").split(';', Qt::SkipEmptyParts))
        platforms << entry.section(':', 0, 0);
    const bool anyDesktop = platforms.isEmpty();
    const bool x11 = anyDesktop || platforms.contains("xcb");
    const qsizetype waylands = std::count_if(platforms.cbegin(), platforms.cend(),
                                             [](const QString& p) { return p.startsWith("wayland"); });
    const bool wayland = anyDesktop || waylands > 0;
    // A platform without a display (offscreen, a framebuffer, VNC) is Qt's
    // to open.
    if (platforms.size() > waylands + (platforms.contains("xcb") ? 1 : 0)) return {};
    // A compositor that started the program may hand it its connection.
    if (wayland && qEnvironmentVariableIsSet("WAYLAND_SOCKET")) return {};

    const QString display = qEnvironmentVariable("DISPLAY");
    // Named outright, Wayland takes its first display when none is set.
    QString waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (waylandDisplay.isEmpty() && !anyDesktop) waylandDisplay = "wayland-0";
    if (x11 && !display.isEmpty() && x11Answers(display)) return {};
    if (wayland && !waylandDisplay.isEmpty() && waylandAnswers(waylandDisplay)) return {};

    const QString x11Variable = QStringLiteral("DISPLAY"), waylandVariable = QStringLiteral("WAYLAND_DISPLAY");
    QStringList faults;
    const auto unanswered = [&faults](const QString& variable, const QString& value) {
        if (value.isEmpty())
            faults << QStringLiteral("%1 не задан").arg(variable);
        else
            faults << QStringLiteral("%1 не открывается").arg(variable + '=' + value);
    };
    if (anyDesktop && display.isEmpty() && waylandDisplay.isEmpty())
        faults << QStringLiteral("не заданы ни %1, ни %2").arg(waylandVariable, x11Variable);
    else {
        if (wayland) unanswered(waylandVariable, qEnvironmentVariable("WAYLAND_DISPLAY"));
        if (x11) unanswered(x11Variable, display);
    }
    return QStringLiteral("%1: игре нужен рабочий стол, а его нет (%2)").arg("vintobolt", faults.join(", "));
}

void useUtf8CharacterType()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    const char* characters = nl_langinfo(CODESET);
    if (qstricmp(characters, "UTF-8") != 0 && qstricmp(characters, "utf8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
}

#else

QString whyNoDesktop() { return {}; }
void useUtf8CharacterType() {}

#endif

}  // namespace vintobolt::ui
