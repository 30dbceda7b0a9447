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

// Qt's AT-SPI bridge notes what a screen reader asks of it that it leaves
// undone, and Orca 48 asks for three such things: to hear of windows
// destroyed (an event Qt does not send, nor needs to for its windows to be
// followed), to scroll text to a place in a given way (Qt scrolls it, in the
// log's own way, and says so each time), and to scroll a control into view
// (which the game's fixed window never needs). Orca 48 also asks, often
// hundreds of times, about objects after they are gone (the splash once the
// game window is up, the old game window after a new game): Qt answers that
// there is no such object, and warns. And Qt's interface of a list asked for
// its viewport's place among the list's items, which it does not count,
// warns with a note to Qt's own developers. None of it is the game's, nor
// anything a maintainer could mend; the words are Qt 6's own
// (docs/workarounds.md).
bool isBridgeNote(const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("WARNING QAccessibleTable::indexOfChild Fix my children..."))) return true;
    if (qstrcmp(context.category, "qt.accessibility.atspi") != 0) return false;
    return message.startsWith(QLatin1String("Subscription string not handled: \"Window:Destroy:\""))
        || message.startsWith(QLatin1String("AtSpiAdaptor::ScrollSubstringTo doesn'take take scroll type"))
        || message.startsWith(QLatin1String("AtSpiAdaptor::componentInterface does not implement \"ScrollTo\""))
        || message.startsWith(QLatin1String("Could not find accessible on path: \"/org/a11y/atspi/accessible/"));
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
    if ((type == QtWarningMsg || type == QtInfoMsg) && isBridgeNote(context, message)) return;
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
