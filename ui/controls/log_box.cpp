#include "log_box.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QAccessible>
#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <iterator>

#include "look.h"

namespace vintobolt::ui {

namespace {

// The sizes of the log's text in pixels, the normal one among them; a zoom
// step goes to the next.
constexpr int kTextSizes[] = {8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 28, 32};

int normalSizeIndex()
{
    const int normal = logFont().pixelSize();
    for (int i = 0; i < int(std::size(kTextSizes)); ++i)
        if (kTextSizes[i] == normal) return i;
    return 0;
}

}  // namespace

LogBox::LogBox(QWidget* parent) : QPlainTextEdit(parent), sizeIndex(normalSizeIndex())
{
    setReadOnly(true);
    // Selectable with the mouse and the keyboard, copyable, never editable.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The log only grows; an undo history of it would only cost memory.
    document()->setUndoRedoEnabled(false);
    setFont(logFont());

    // A window shortcut: from anywhere in the game window, whatever has the
    // focus. A new window starts at the normal size, and nothing is kept.
    zoomIn = new QAction(QStringLiteral("Крупнее"), this);
    zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOut = new QAction(QStringLiteral("Мельче"), this);
    zoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    for (QAction* action : {zoomIn, zoomOut}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(zoomIn, &QAction::triggered, this, [this] { zoom(1); });
    connect(zoomOut, &QAction::triggered, this, [this] { zoom(-1); });
}

void LogBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->addSeparator();
    menu->addAction(zoomIn);
    menu->addAction(zoomOut);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The text is sized in pixels, which QPlainTextEdit::zoomIn() (made for
// point sizes) would not change sensibly; so the log keeps its own steps.
void LogBox::zoom(int steps)
{
    const int last = int(std::size(kTextSizes)) - 1;
    const int index = std::clamp(sizeIndex + steps, 0, last);
    if (index == sizeIndex) return;
    sizeIndex = index;
    // At either end of the scale the menu shows that way greyed out.
    zoomIn->setEnabled(index < last);
    zoomOut->setEnabled(index > 0);

    // Where the view stands: at the end, or at a line, found by the first
    // character on it (the scroll bar counts lines, which the new size wraps
    // anew). Zooms in a row keep to the character the first one found, so
    // that the view does not creep up a line at each step.
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    const QTextBlock top = firstVisibleBlock();
    if (bar->value() != zoomedTo) {
        const QTextLine line = top.layout()->lineAt(bar->value() - top.firstLineNumber());
        topChar = top.position() + (line.isValid() ? line.textStart() : 0);
    }

    QFont f = font();
    f.setPixelSize(kTextSizes[index]);
    setFont(f);

    // The new size is laid out as it comes into view; the paragraphs that
    // will be in view are laid out now, so that the scroll bar knows them
    // (asking for a paragraph's size lays it out): at the end, from the last
    // one up until they fill the view.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    if (atEnd) {
        qreal filled = 0;
        for (QTextBlock b = document()->lastBlock(); b.isValid() && filled <= viewport()->height();
             b = b.previous())
            filled += layout->blockBoundingRect(b).height();
        bar->setValue(bar->maximum());
        zoomedTo = -1;
        return;
    }
    const QTextBlock anchor = document()->findBlock(topChar);
    layout->blockBoundingRect(anchor);
    const int line = anchor.layout()->lineForTextPosition(topChar - anchor.position()).lineNumber();
    bar->setValue(anchor.firstLineNumber() + line);
    zoomedTo = bar->value();
}

int LogBox::textPixels() const { return font().pixelSize(); }
int LogBox::normalTextPixels() { return logFont().pixelSize(); }
int LogBox::smallestTextPixels() { return kTextSizes[0]; }
int LogBox::largestTextPixels() { return kTextSizes[std::size(kTextSizes) - 1]; }

void LogBox::moveCaretToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
    // All the way down: the last line whole, however the text wraps.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogBox::showAnswerFrom(int start)
{
    // The first line with text: an entry starts with the break that ends
    // the text before it, an ending with an empty line.
    QTextDocument* text = document();
    const int end = text->characterCount() - 1;
    while (start < end && text->characterAt(start) == QChar::ParagraphSeparator) ++start;
    if (start >= end) return;
    // The answer's paragraphs laid out, so that the scroll bar counts their
    // lines; the view at the end of the text then has its top line at the
    // bar's maximum, and the answer fits if it starts there or below.
    const QTextBlock first = text->findBlock(start);
    for (QTextBlock b = first; b.isValid(); b = b.next()) text->documentLayout()->blockBoundingRect(b);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
    const QTextLine firstLine = first.layout()->lineForTextPosition(start - first.position());
    const int line = first.firstLineNumber() + firstLine.lineNumber();
    if (line < bar->value()) bar->setValue(line);
}

void LogBox::moveCaretTo(int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
    setTextCursor(cursor);
    ensureCursorVisible();
}

QString LogBox::rowAt(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout* layout = block.layout();
    const QTextLine line = layout ? layout->lineForTextPosition(position - block.position()) : QTextLine();
    if (!line.isValid()) return block.text();
    return block.text().mid(line.textStart(), line.textLength());
}

void LogBox::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    moveCaretToEnd();
    // A screen reader told of the caret before the focus takes the log as
    // focused without reading it out: after Execute and Go the answer is
    // announced whole, so the line at the caret (the last line of the answer)
    // would only be heard twice. Qt tells of the caret only when it moves,
    // hence the word here, sent before Qt tells of the focus. Orca takes no
    // note of a caret told at the place it was told of last (the log left
    // with its caret at the end, and a command that matched nothing, which
    // leaves it there), and would then read the log's name and last line
    // before the cue. Qt tells the caret's place as the reader's interface
    // gives it, and Orca drops a word that a newer one of the same kind
    // follows: so the one word tells a place a character off, and the
    // reader, asking for the caret when it reads the word, finds it at its
    // place. A workaround of Orca 43 (docs/workarounds.md). (Orca 48 takes
    // the news of a focus before any other, and so says the log's name and
    // row all the same; the answer stops them.)
    if (QAccessible::isActive()) {
        const int at = textCursor().position();
        toldCaret = at > 0 ? at - 1 : at + 1;
        QAccessibleTextCursorEvent caret(this, toldCaret);
        QAccessible::updateAccessibility(&caret);
        toldCaret = -1;
    }
    focusingPress.focusGained(event);
}

void LogBox::mousePressEvent(QMouseEvent* event)
{
    // The press that brought the focus leaves the caret at the end.
    if (focusingPress.take()) {
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

}  // namespace vintobolt::ui
