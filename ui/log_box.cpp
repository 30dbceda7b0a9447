#include "log_box.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QWheelEvent>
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
    QFont f = font();
    f.setPixelSize(kTextSizes[index]);
    setFont(f);
}

int LogBox::textPixels() const { return font().pixelSize(); }
int LogBox::normalTextPixels() { return logFont().pixelSize(); }
int LogBox::smallestTextPixels() { return kTextSizes[0]; }
int LogBox::largestTextPixels() { return kTextSizes[std::size(kTextSizes) - 1]; }

void LogBox::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        wheelAngle = 0;
        QPlainTextEdit::wheelEvent(event);
        return;
    }
    // A notch is 120 eighths of a degree; a touchpad sends smaller turns.
    wheelAngle += event->angleDelta().y();
    const int steps = wheelAngle / 120;
    wheelAngle -= steps * 120;
    zoom(steps);
    event->accept();
}

void LogBox::moveCaretToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
    // All the way down: the last line whole, however the text wraps.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogBox::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    moveCaretToEnd();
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
