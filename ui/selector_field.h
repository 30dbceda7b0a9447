#pragma once
// The text field of a selector. While it shows the text the game put there
// (the placeholder: "объект", "действие", "место" or a place's own), gaining
// the focus selects the whole text, so that what the player types or pastes
// replaces it; the text itself stays until then. A click that brings the
// focus keeps that selection instead of dropping the caret into the word.
// The placeholder is drawn in the palette's placeholder colour, so that it
// does not pass for a choice already made; anything typed or picked in the
// text colour.

#include <QtWidgets/QLineEdit>

#include "focusing_press.h"

namespace vintobolt::ui {

class SelectorField : public QLineEdit {
public:
    explicit SelectorField(QWidget* parent);

    // The game has just set the field's text to its placeholder.
    void placeholderShown();
    bool showsPlaceholder() const { return text() == placeholder; }
    // Whether the whole text is selected as it was when the field got the
    // focus (by the game for its placeholder, by Qt for Tab), unchanged
    // since: a selection the player did not make.
    bool selectedOnFocus() const { return focusSelection && hasSelectedText(); }
    // Where the character at the offset is drawn, in the field's own
    // coordinates (for a screen reader); empty past the end.
    QRect characterRect(int offset) const;

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showInk();
    void noteFocusSelection();

    QString placeholder;
    FocusingPress focusingPress;
    bool keepingSelection = false;  // from that press to its release
    bool focusSelection = false;    // the selection is the one the focus brought
};

}  // namespace vintobolt::ui
