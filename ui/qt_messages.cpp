#include "qt_messages.h"

#include <utility>

namespace vintobolt::ui {

HeldQtMessages::HeldQtMessages() { before = qInstallMessageHandler(hold); }

void HeldQtMessages::drop()
{
    dropping = true;
    messages.clear();
}

void HeldQtMessages::release()
{
    if (std::exchange(released, true)) return;
    qInstallMessageHandler(before);
    for (const Message& message : std::exchange(messages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        before(message.type, context, message.text);
    }
}

void HeldQtMessages::hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (dropping && type != QtFatalMsg) return;
    messages.append({type, context.category, text});
    if (type == QtFatalMsg) release();
}

#if QT_VERSION < QT_VERSION_CHECK(7, 0, 0)

namespace {

// Qt hands every key to the accessibility registry first, so that a screen
// reader may take its own commands, and gives it 100 ms to answer, a limit
// fixed in Qt 6. Orca, still speaking the list item the last key moved to,
// is often later than that, above all when keys come fast. Qt then delivers
// the key itself and warns, and warns again when the late answer comes.
// Neither warning says anything about the game that a player or a
// maintainer could act on, and a screen reader's user would see them on
// every run. The texts are Qt's own words, the same in every Qt 6 to date;
// another Qt may word them otherwise, and there nothing is filtered
// (docs/workarounds.md).
bool isLateKeyAnswer(const QString& message)
{
    return message.startsWith(QLatin1String("QSpiApplication::keyEventError"))
        || message.startsWith(QLatin1String("QSpiApplication::notifyKeyboardListenerCallback with no queued key"));
}

// A window closed while it has the keyboard (the splash, as the game window
// comes) has its surface destroyed by Qt at once;
// the compositor's word that the text input has left it comes after, and
// names no surface, as the protocol has it for one the program has
// destroyed. Qt's text input (of Qt 6.8 under mutter 48) expects the window
// it last entered and warns. A leave from a window that still exists names
// it, and is still told (docs/workarounds.md).
bool isLeaveOfClosedWindow(const QMessageLogContext& context, const QString& message)
{
    return qstrcmp(context.category, "qt.qpa.wayland.textinput") == 0
        && message.contains(QLatin1String("zwp_text_input_v3_leave"))
        && message.contains(QLatin1String("Got leave event for surface 0x0 focused surface"));
}

QtMessageHandler nextHandler = nullptr;

void withoutFalseAlarms(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && (isLateKeyAnswer(message) || isLeaveOfClosedWindow(context, message))) return;
    nextHandler(type, context, message);
}

}  // namespace

void quietFalseAlarms()
{
    const QtMessageHandler before = qInstallMessageHandler(withoutFalseAlarms);
    if (before != withoutFalseAlarms) nextHandler = before;
}

#else

void quietFalseAlarms() {}

#endif

}  // namespace vintobolt::ui
