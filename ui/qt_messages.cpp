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

QtMessageHandler nextHandler = nullptr;

void withoutLateKeyAnswers(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && isLateKeyAnswer(message)) return;
    nextHandler(type, context, message);
}

}  // namespace

void quietLateKeyAnswers()
{
    const QtMessageHandler before = qInstallMessageHandler(withoutLateKeyAnswers);
    if (before != withoutLateKeyAnswers) nextHandler = before;
}

#else

void quietLateKeyAnswers() {}

#endif

}  // namespace vintobolt::ui
