#pragma once

#include <QtGui/QAction>
#include <QtWidgets/QPlainTextEdit>

#include "focusing_press.h"

namespace vintobolt::ui {

// The read-only log. Gaining the focus puts the caret at the end of
// the text, which brings the newest text into view; a click that gives it the
// focus does only that, so the end stays in view. The caret also walks the
// text with the arrow keys, so a screen reader can read it line by line.
class LogBox : public QPlainTextEdit {
public:
    explicit LogBox(QWidget* parent);
    void moveCaretToEnd();
    // A command's answer, the text from `start` to the end, just written and
    // the caret gone to the end: if the answer is taller than the view (the
    // text zoomed larger than the normal size), the view shows its first line
    // at the top instead of its last at the bottom, so that it reads from
    // its beginning. One that fits leaves the end in view.
    void showAnswerFrom(int start);
    // The caret at the position, in view.
    void moveCaretTo(int position);
    // The text of the row, as wrapped on the screen, that holds the position.
    QString rowAt(int position) const;
    // Where a screen reader is told the caret is: at its place, but for the
    // word sent as the log takes the focus (focusInEvent).
    int readerCaret() const { return toldCaret >= 0 ? toldCaret : textCursor().position(); }

    // Reading comfort: the text one size larger (steps > 0) or smaller, within
    // a few sizes around the normal one. Only this window keeps it. The
    // actions «Крупнее» (Ctrl+plus) and «Мельче» (Ctrl+minus) do it from
    // anywhere in the window and from the log's context menu (the game
    // window adds Ctrl with the wheel). The view keeps its place: at the end
    // if it was there, else with the same line at its top.
    void zoom(int steps);
    // The text's size in pixels, and the size at which every log starts.
    int textPixels() const;
    static int normalTextPixels();
    static int smallestTextPixels();
    static int largestTextPixels();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Qt's own menu with the zoom added.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    FocusingPress focusingPress;
    QAction* zoomIn;
    QAction* zoomOut;
    int sizeIndex;
    int topChar = 0;     // the character a zoom keeps on the top line
    int zoomedTo = -1;   // where the last zoom left the scroll bar
    int toldCaret = -1;  // the caret's place told a reader, while it differs
};

}  // namespace vintobolt::ui
