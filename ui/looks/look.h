#pragma once
// What the three windows share in their looks: the twips of the layout,
// the fonts, the background and the frames and lines drawn on the windows.

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtWidgets/QFrame>

class QScreen;

namespace vintobolt::ui {

// The layout is given in twips; 15 twips make one logical pixel. Every value
// of the layout is a whole number of pixels, and a value that is not fails to
// compile.
consteval int px(int twips)
{
    if (twips % 15 != 0) throw "not a whole number of pixels";
    return twips / 15;
}
consteval QRect twips(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// Light grey, the background of the game window and the About window.
inline constexpr QColor kBackground{224, 224, 224};

// The windows' own font for buttons and selectors: narrow enough that
// "выполнить" fits its 65-pixel button.
QFont defaultFont();
// The log: Verdana, or a font of its shape.
QFont logFont();
// The captions: Courier New, or a monospaced font of its metrics.
QFont captionFont(bool bold = false);

// A one-pixel outline of its rectangle in the window-text colour: the frames,
// and (one pixel wide or high) the lines of a window. It is drawn over the
// pictures and labels under it and lets every click through.
QFrame* addOutline(const char* name, QRect geometry, QWidget* parent);

// A line from one point to the other, both in twips, horizontal or vertical.
QFrame* addLine(const char* name, int x1, int y1, int x2, int y2, QWidget* parent);

// How far apart two colours stand for the eye: the ratio of their relative
// luminances (each plus 0.05), from 1 (the same) to 21 (black and white).
// Colours that are not opaque count as painted over `ground`.
double contrast(const QColor& ink, const QColor& ground);
// `ink` (if not opaque, as painted over the first of `grounds`), made darker
// or lighter in its own hue, as little as it takes to stand out from every one
// of `grounds` by at least `ratio` (or as far as it can, if no shade does);
// unchanged if it already does.
QColor legible(const QColor& ink, const QList<QColor>& grounds, double ratio);

// The keyboard focus made plain to see, the same for every control that takes
// it: along the edges of `area` (the control itself unless given), while the
// control has the focus, a band two pixels wide in the system's selection
// colour between two lines of the control's face colour, drawn over the
// control. The band stands out from the face by 3:1; where the selection
// colour does not, it is made so.
inline constexpr int kFocusMarkWidth = 2;
inline constexpr double kFocusMarkContrast = 3.0;
void markFocus(QWidget* control, QWidget* area = nullptr);

// The colour of the game's placeholder in a selector's field: the palette's
// placeholder colour over the field's background, darkened or lightened
// where it would be too faint to read.
inline constexpr double kPlaceholderContrast = 4.5;
QColor placeholderInk(const QPalette& palette);

// What the three windows share: a fixed size, the light
// grey background, the windows' font, and deletion when closed.
void setUpWindow(QWidget* window, const char* name, const QString& title, QSize size);

// Puts a window in the middle of the screen's free area; one too large for it
// starts at the free area's top left corner, its title strip on the screen.
void centre(QWidget* window, QScreen* screen);

}  // namespace vintobolt::ui
