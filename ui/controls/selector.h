#pragma once
// A selector: an editable drop-down list (SelectorBox) whose text is exactly
// what was typed or picked, its text field (SelectorField) and that field's
// accessible interface, for screen readers.

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "focusing_press.h"

class QAccessibleInterface;

namespace vintobolt::ui {

// The text field of a selector. While it shows the text the game put there
// (the placeholder: "объект", "действие", "место" or a place's own), gaining
// the focus selects the whole text, so that what the player types or pastes
// replaces it; the text itself stays until then. A click that brings the
// focus keeps that selection instead of dropping the caret into the word.
// The placeholder is drawn in the palette's placeholder colour, so that it
// does not pass for a choice already made; anything typed or picked in the
// text colour.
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

// A selector's text field for a screen reader (made by the game's factory of
// accessible interfaces).
QAccessibleInterface* accessibleInterface(SelectorField* field);

// A selector whose opened list starts before its first item while nothing
// is picked, names the picked item at once otherwise, and whose pick is
// heard once.
//
// Until an item is picked (the placeholder shows, or a word typed), its list
// opens with no item under the keyboard: a reader names the list by its
// size, and the first Down goes to the first item. With an item picked, the list opens
// on it. Qt tells a reader of that item, then of the list taking the focus,
// and Orca keeps the newer: the list, which it names by its size alone. So
// the item is told of again once the list has the focus.
//
// Qt fills the text field with the pick after the list has closed and the
// focus is back in the selector, where a reader takes the new text, just
// after Enter, for a completion and says it again after the selector and its
// text. With a reader, the Enter also reaches the closed list a second time,
// when the reader hands the key back, and Qt picks again. Here the pick
// replaces the text while the list still has the focus, then the list
// closes; a late Enter at the closed list is dropped. The text goes in as
// typing over a selection does, which tells a reader of the caret's move
// after the new text (Qt's setText tells of it first): Orca takes the text
// field for the focus on that move, and then hears any text put in it.
// Nothing typed is added to the list, and nothing completes the typing.
class SelectorBox : public QComboBox {
public:
    explicit SelectorBox(QWidget* parent);

    SelectorField* field() const { return static_cast<SelectorField*>(lineEdit()); }

    void showPopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The wheel changes the item only while the selector has the focus: the
    // player scrolling past it, over the window, means nothing by it.
    void wheelEvent(QWheelEvent* event) override;

private:
    void pick(int row);
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// A selector for a screen reader, from Qt 6.8 on (made by the game's factory
// of accessible interfaces; before 6.8, Qt's own).
QAccessibleInterface* accessibleInterface(SelectorBox* box);
#endif

}  // namespace vintobolt::ui
