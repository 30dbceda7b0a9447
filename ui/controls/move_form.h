#pragma once
// MoveForm: dragging a borderless window by its title strip.
//
// A press of the left button alone on a strip hands the move to the window
// system, as grabbing a native title bar does. Where the window system cannot
// (no window manager), the window follows the pointer until the button is
// released. Any other button, or the left one together with another, does
// nothing; and the strips swallow their clicks, so a click on a title strip
// never counts as a click on the window.

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QRect>

class QLabel;
class QString;
class QWidget;

namespace vintobolt::ui {

class MoveForm : public QObject {
public:
    explicit MoveForm(QWidget* window);

    // Makes a press on this widget (the strip, or the title on it) move the window.
    void attach(QWidget* strip);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window;
    bool following = false;  // moving by hand
    QPoint grab;             // where the pointer holds the window, in its coordinates
};

// The title strip along a window's top edge ("titleStrip", in the window
// colours) with the title on it ("stripTitle", on the button face), both of them
// dragging the window. A strip that takes the keyboard focus shows it with the
// focus mark of every control. A title width of 0 fits the title's text.
struct TitleStrip {
    QWidget* strip;
    QLabel* title;
};
TitleStrip addTitleStrip(QWidget* window, QRect strip, const QString& title, QRect titleGeometry);

}  // namespace vintobolt::ui
