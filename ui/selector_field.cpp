#include "selector_field.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>

namespace vintobolt::ui {

SelectorField::SelectorField(QWidget* parent) : QLineEdit(parent) {}

void SelectorField::placeholderShown()
{
    placeholder = text();
    if (hasFocus()) selectAll();
}

// Qt selects the whole text itself only for Tab and shortcuts; the start of
// the game, a click and a return from the list or another window leave the
// caret in the text.
void SelectorField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    focusingPress.focusGained(event);
    if (showsPlaceholder()) selectAll();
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
