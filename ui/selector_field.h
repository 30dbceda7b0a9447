#pragma once
// The text field of a selector. While it shows the text the game put there
// (the placeholder: "объект", "действие", "место" or a place's own), gaining
// the focus selects the whole text, so that what the player types or pastes
// replaces it; the text itself stays until then. A click that brings the
// focus keeps that selection instead of dropping the caret into the word.

#include <QtWidgets/QLineEdit>

#include "focusing_press.h"

namespace vintobolt::ui {

class SelectorField : public QLineEdit {
public:
    explicit SelectorField(QWidget* parent);

    // The game has just set the field's text to its placeholder.
    void placeholderShown();
    bool showsPlaceholder() const { return text() == placeholder; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString placeholder;
    FocusingPress focusingPress;
    bool keepingSelection = false;  // from that press to its release
};

}  // namespace vintobolt::ui
