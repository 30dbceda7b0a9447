#pragma once
// The mouse press that brought a widget the keyboard focus. Qt gives the
// focus on the press, then hands the same press to the widget, which would
// move its caret there; the log and the selector fields keep what gaining
// the focus did (the caret at the end, the placeholder selected) instead.

#include <QtGui/QFocusEvent>

#include <utility>

namespace vintobolt::ui {

class FocusingPress {
public:
    // From the widget's focusInEvent.
    void focusGained(const QFocusEvent* event) { pending = event->reason() == Qt::MouseFocusReason; }
    // From its mousePressEvent: true for the press that brought the focus,
    // once.
    bool take() { return std::exchange(pending, false); }

private:
    bool pending = false;
};

}  // namespace vintobolt::ui
