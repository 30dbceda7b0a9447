#include "accessible.h"

#include <QtCore/qlogging.h>
#include <QtGui/QAccessible>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAccessibleWidget>

#include <algorithm>

#include "log_box.h"
#include "selector.h"

namespace vintobolt::ui {

namespace {

// The role a widget asks for, kept as a property so that the interface, made
// when a reader first asks, finds it.
constexpr char kRole[] = "vintoboltAccessibleRole";

// The log's text for a reader. Qt's own interface for a plain text edit
// places every paragraph's characters and lines from the top of the document
// (a reader's review of the screen then mixes the lines of different
// paragraphs), and moves the caret wherever a reader asks, warning on
// standard error when a reader asks for one past the end, as Orca's Say all
// does. Lines here are the lines as wrapped on the screen.
class LogAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogAccessible(LogBox* log) : QAccessibleWidget(log, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return log()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    // Text: offsets count characters, each paragraph's end one of them.
    int characterCount() const override { return document()->characterCount() - 1; }

    QString text(int start, int end) const override
    {
        const int count = characterCount();
        if (end < 0 || end > count) end = count;
        start = std::clamp(start, 0, end);
        return log()->toPlainText().mid(start, end - start);
    }

    int cursorPosition() const override { return log()->readerCaret(); }

    void setCursorPosition(int position) override
    {
        QTextCursor cursor = log()->textCursor();
        cursor.setPosition(clamped(position));
        log()->setTextCursor(cursor);
    }

    int selectionCount() const override { return log()->textCursor().hasSelection() ? 1 : 0; }

    void selection(int index, int* start, int* end) const override
    {
        const QTextCursor cursor = log()->textCursor();
        *start = *end = 0;
        if (index == 0 && cursor.hasSelection()) {
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }

    void setSelection(int, int start, int end) override
    {
        QTextCursor cursor = log()->textCursor();
        cursor.setPosition(clamped(start));
        cursor.setPosition(clamped(end), QTextCursor::KeepAnchor);
        log()->setTextCursor(cursor);
    }

    void addSelection(int start, int end) override { setSelection(0, start, end); }

    void removeSelection(int) override
    {
        QTextCursor cursor = log()->textCursor();
        cursor.clearSelection();
        log()->setTextCursor(cursor);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        return rowText(rowAt(clamped(offset)), start, end);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
        const Row row = rowAt(clamped(offset));
        if (row.start == 0) {
            *start = *end = 0;
            return {};
        }
        return rowText(rowAt(row.start - 1), start, end);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
        const Row row = rowAt(clamped(offset));
        if (row.next > characterCount()) {
            *start = *end = characterCount();
            return {};
        }
        return rowText(rowAt(row.next), start, end);
    }

    // Where the character stands on the screen, from the caret's place
    // before it. Text scrolled above the view (a row less than half in it) is
    // nowhere: Orca reviews every line placed within the window, and the
    // window goes on above the log. Text below the view keeps its place below
    // it, where Orca, seeking the first line in view by halving the text,
    // expects it.
    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(document());
        cursor.setPosition(clamped(offset));
        QRect r = log()->cursorRect(cursor);
        if (r.center().y() < 0) return {};
        const QString c = text(offset, offset + 1);
        r.setWidth(c.isEmpty() || c == "\n" ? 1 : log()->fontMetrics().horizontalAdvance(c));
        return QRect(log()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = log()->viewport()->mapFromGlobal(point);
        if (!log()->viewport()->rect().contains(local)) return -1;
        return log()->cursorForPosition(local).position();
    }

    void scrollToSubstring(int start, int) override
    {
        QTextCursor cursor = log()->textCursor();
        cursor.setPosition(clamped(start));
        log()->setTextCursor(cursor);
        log()->ensureCursorVisible();
    }

    QString attributes(int offset, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        (void)offset;
        return {};
    }

private:
    LogBox* log() const { return static_cast<LogBox*>(widget()); }
    QTextDocument* document() const { return log()->document(); }
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }

    // A row of the text as wrapped on the screen: where it starts, where its
    // text ends and where the next row starts. The break after the text (the
    // paragraph's end, or the spaces where the row wraps) goes with the row
    // but is not part of its text: Qt places a range of text by its
    // characters and the one after it, which so stays on the row (else a
    // reader's review takes the row for two, or places a row scrolled out of
    // view at the next one).
    struct Row {
        int start, end, next;
    };

    Row rowAt(int offset) const
    {
        const QTextBlock block = document()->findBlock(offset);
        const int blockEnd = block.position() + block.length() - 1;
        const QTextLayout* layout = block.layout();
        const int inBlock = std::min(offset - block.position(), block.length() - 1);
        const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
        if (!line.isValid()) return {block.position(), blockEnd, blockEnd + 1};
        const int start = block.position() + line.textStart();
        const int next = start + line.textLength();
        if (next >= blockEnd) return {start, blockEnd, blockEnd + 1};
        const QString shown = block.text();
        int end = next;
        while (end > start && shown.at(end - 1 - block.position()).isSpace()) --end;
        return {start, end, next};
    }

    QString rowText(const Row& row, int* start, int* end) const
    {
        *start = row.start;
        *end = row.end;
        return text(row.start, row.end);
    }
};

QAccessibleInterface* gameInterfaces(const QString&, QObject* object)
{
    if (auto* log = dynamic_cast<LogBox*>(object)) return new LogAccessible(log);
    if (auto* field = dynamic_cast<SelectorField*>(object)) return accessibleInterface(field);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (auto* box = dynamic_cast<SelectorBox*>(object)) return accessibleInterface(box);
#endif
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    const QVariant role = widget->property(kRole);
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void installAccessibleInterfaces()
{
    static const bool installed = (QAccessible::installFactory(gameInterfaces), true);
    (void)installed;
}

void markAsAnnouncement(QWidget* widget) { widget->setProperty(kRole, int(QAccessible::Notification)); }

void markAsStatusBar(QWidget* widget) { widget->setProperty(kRole, int(QAccessible::StatusBar)); }

void markAsDialog(QWidget* window) { window->setProperty(kRole, int(QAccessible::Dialog)); }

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
// another Qt may word them otherwise, and there nothing is filtered.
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
// anything a maintainer could mend; the words are Qt 6's own.
bool isBridgeNote(const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("WARNING QAccessibleTable::indexOfChild Fix my children..."))) return true;
    if (qstrcmp(context.category, "qt.accessibility.atspi") != 0) return false;
    return message.startsWith(QLatin1String("Subscription string not handled: \"Window:Destroy:\""))
        || message.startsWith(QLatin1String("AtSpiAdaptor::ScrollSubstringTo doesn'take take scroll type"))
        || message.startsWith(QLatin1String("AtSpiAdaptor::componentInterface does not implement \"ScrollTo\""))
        || message.startsWith(QLatin1String("Could not find accessible on path: \"/org/a11y/atspi/accessible/"));
}

QtMessageHandler nextHandler = nullptr;

void withoutReaderWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && isLateKeyAnswer(message)) return;
    if ((type == QtWarningMsg || type == QtInfoMsg) && isBridgeNote(context, message)) return;
    nextHandler(type, context, message);
}

}  // namespace

void quietReaderWarnings()
{
    const QtMessageHandler before = qInstallMessageHandler(withoutReaderWarnings);
    if (before != withoutReaderWarnings) nextHandler = before;
}

#else

void quietReaderWarnings() {}

#endif

}  // namespace vintobolt::ui
