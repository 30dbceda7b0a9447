#include "selector_field.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include "look.h"

namespace vintobolt::ui {

SelectorField::SelectorField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &SelectorField::showInk);
    connect(this, &QLineEdit::selectionChanged, this, [this] { focusSelection = false; });
}

void SelectorField::placeholderShown()
{
    placeholder = text();
    showInk();
    if (!hasFocus()) return;
    selectAll();
    noteFocusSelection();
}

void SelectorField::noteFocusSelection() { focusSelection = hasSelectedText() && selectedText() == text(); }

// From the caret's place, which Qt keeps where the text is scrolled to.
QRect SelectorField::characterRect(int offset) const
{
    const QString shown = text();
    if (offset < 0 || offset >= shown.size()) return {};
    const QFontMetrics metrics = fontMetrics();
    const QRect caret = cursorRect();
    const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset))
                  - metrics.horizontalAdvance(shown.left(cursorPosition()));
    return QRect(x, caret.top(), metrics.horizontalAdvance(shown.at(offset)), metrics.height());
}

// Only the colour of the text changes; the text itself is what the game and
// a screen reader read.
void SelectorField::showInk()
{
    if (!showsPlaceholder()) {
        if (testAttribute(Qt::WA_SetPalette)) setPalette(QPalette());
        return;
    }
    const QPalette around = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    const QColor ink = placeholderInk(around);
    if (testAttribute(Qt::WA_SetPalette) && palette().color(QPalette::Text) == ink) return;
    QPalette own;
    own.setColor(QPalette::Text, ink);
    setPalette(own);
}

// A new palette of the desktop: the placeholder's colour follows it.
void SelectorField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) showInk();
}

// Qt selects the whole text itself only for Tab and shortcuts; the start of
// the game, a click and a return from the list or another window leave the
// caret in the text.
void SelectorField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    focusingPress.focusGained(event);
    if (showsPlaceholder()) selectAll();
    noteFocusSelection();
}

// The press that brought the focus would put the caret where it landed, and
// a move with the button held would select from there; both are left out.
void SelectorField::mousePressEvent(QMouseEvent* event)
{
    if (focusingPress.take() && event->button() == Qt::LeftButton && showsPlaceholder()) {
        keepingSelection = true;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void SelectorField::mouseMoveEvent(QMouseEvent* event)
{
    if (keepingSelection) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void SelectorField::mouseReleaseEvent(QMouseEvent* event)
{
    if (keepingSelection) {
        keepingSelection = false;
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

}  // namespace vintobolt::ui
