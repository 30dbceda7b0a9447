#include "look.h"

#include <QtCore/QHash>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFocusFrame>

#include <algorithm>
#include <cmath>

namespace vintobolt::ui {

namespace {

// 8.25 points at 96 dots per inch. A pixel size keeps the text in its fixed
// boxes whatever the desktop's font resolution is.
constexpr int kFontPixels = 11;

QFont font(const QStringList& families, bool bold = false)
{
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(kFontPixels);
    f.setBold(bold);
    return f;
}

// A colour that is not opaque, as it shows painted over the ground.
QColor over(const QColor& ink, const QColor& ground)
{
    const float a = ink.alphaF();
    if (a >= 1.0f) return ink;
    auto mix = [a](float top, float under) { return top * a + under * (1.0f - a); };
    return QColor::fromRgbF(mix(ink.redF(), ground.redF()), mix(ink.greenF(), ground.greenF()),
                            mix(ink.blueF(), ground.blueF()));
}

// Relative luminance, from the sRGB components.
double luminance(const QColor& c)
{
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The focus mark, drawn over the control on a widget of its own, the
// control's topmost child, which lets every click through. As a QFocusFrame
// (which is not asked to follow a widget by itself) it stays out of what a
// screen reader is told of the control.
class FocusMark : public QFocusFrame {
public:
    FocusMark(QWidget* control, QWidget* area) : QFocusFrame(control), control(control), area(area)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        area->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (concerns(now)) chooseColours();
            if (concerns(old) || concerns(now)) update();
        });
        place();
        raise();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) place();
        return false;
    }

    // A line of the face's colour on either side of the band keeps it apart
    // from whatever lies beside it: the style's outline, the window around,
    // a selection in the same colour inside.
    void paintEvent(QPaintEvent*) override
    {
        if (sampling || !concerns(QApplication::focusWidget()) || !control->isActiveWindow()) return;
        QPainter painter(this);
        const int w = kFocusMarkWidth;
        ring(painter, rect(), 1, face);
        ring(painter, rect().adjusted(1, 1, -1, -1), w, ink);
        ring(painter, rect().adjusted(w + 1, w + 1, -w - 1, -w - 1), 1, face);
    }

private:
    // The control, or a part of it (a selector's text field), has the focus.
    bool concerns(const QWidget* w) const { return w && (w == control || control->isAncestorOf(w)); }
    void place()
    {
        setGeometry(area == control ? control->rect() : QRect(area->mapTo(control, QPoint()), area->size()));
    }
    static void ring(QPainter& painter, const QRect& r, int w, const QColor& colour)
    {
        painter.fillRect(r.left(), r.top(), r.width(), w, colour);
        painter.fillRect(r.left(), r.bottom() - w + 1, r.width(), w, colour);
        painter.fillRect(r.left(), r.top(), w, r.height(), colour);
        painter.fillRect(r.right() - w + 1, r.top(), w, r.height(), colour);
    }

    // The face is the colour that the focused control shows most just inside
    // the mark (the style shades it in colours of its own: gradients, inner
    // lines), read from a drawing of the control without the mark; the band
    // is the selection colour, made legible against the face.
    void chooseColours()
    {
        const int in = kFocusMarkWidth + 2;
        const QRect line = rect().adjusted(in, in, -in, -in);
        const QRegion ring = QRegion(line) - QRegion(line.adjusted(1, 1, -1, -1));
        QImage drawn(line.size(), QImage::Format_RGB32);
        sampling = true;
        control->render(&drawn, QPoint(), ring.translated(pos()));
        sampling = false;
        QHash<QRgb, int> seen;
        const QRect all = drawn.rect();
        for (int x = 0; x < all.width(); ++x) {
            ++seen[drawn.pixel(x, 0)];
            ++seen[drawn.pixel(x, all.bottom())];
        }
        for (int y = 0; y < all.height(); ++y) {
            ++seen[drawn.pixel(0, y)];
            ++seen[drawn.pixel(all.right(), y)];
        }
        face = QColor(std::max_element(seen.cbegin(), seen.cend()).key());
        ink = legible(palette().color(QPalette::Active, QPalette::Highlight), {face}, kFocusMarkContrast);
    }

    QWidget* control;
    QWidget* area;
    QColor ink, face;
    bool sampling = false;
};

}  // namespace

double contrast(const QColor& ink, const QColor& ground)
{
    const double a = luminance(over(ink, ground)) + 0.05, b = luminance(ground) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

QColor legible(const QColor& ink, const QList<QColor>& grounds, double ratio)
{
    auto least = [&](const QColor& c) {
        double m = 21;
        for (const QColor& g : grounds) m = std::min(m, contrast(c, g));
        return m;
    };
    const QColor start = grounds.isEmpty() ? ink : over(ink, grounds.first());
    float h, s, l;
    start.getHslF(&h, &s, &l);
    QColor best = start;
    for (int step = 0; step <= 100; ++step)
        for (int sign : {-1, 1}) {
            const QColor c = QColor::fromHslF(h, s, std::clamp(l + sign * step / 100.0f, 0.0f, 1.0f));
            if (least(c) >= ratio) return c;
            if (least(c) > least(best)) best = c;
        }
    return best;
}

void markFocus(QWidget* control, QWidget* area) { new FocusMark(control, area ? area : control); }

QColor placeholderInk(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    return legible(palette.color(QPalette::PlaceholderText), {base}, kPlaceholderContrast);
}

// Qt takes the first family of the list that is installed, so each list ends
// with fonts that Debian's fonts-liberation2 and fonts-dejavu-core provide.
QFont defaultFont()
{
    return font({"Microsoft Sans Serif", "Arial", "Liberation Sans", "DejaVu Sans Condensed"});
}

QFont logFont() { return font({"Verdana", "DejaVu Sans"}); }

QFont captionFont(bool bold)
{
    return font({"Courier New", "Liberation Mono", "DejaVu Sans Mono"}, bold);
}

void setUpWindow(QWidget* window, const char* name, const QString& title, QSize size)
{
    window->setObjectName(name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->setFixedSize(size);
    window->setFont(defaultFont());
    QPalette grey = window->palette();
    grey.setColor(QPalette::Window, kBackground);
    window->setPalette(grey);
    window->setAutoFillBackground(true);
}

QFrame* addOutline(const char* name, QRect geometry, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

QFrame* addLine(const char* name, int x1, int y1, int x2, int y2, QWidget* parent)
{
    // One pixel thick, from the smaller coordinate up to the larger one (not
    // including it), so a line ending on a window's edge stays inside it.
    const int left = std::min(x1, x2) / 15, top = std::min(y1, y2) / 15;
    const int width = std::max(std::abs(x2 - x1) / 15, 1);
    const int height = std::max(std::abs(y2 - y1) / 15, 1);
    return addOutline(name, QRect(left, top, width, height), parent);
}

void centre(QWidget* window, QScreen* screen)
{
    if (!screen) return;
    window->setScreen(screen);
    const QRect free = screen->availableGeometry();
    QRect frame(QPoint(), window->size());
    frame.moveCenter(free.center());
    // A window larger than the free area (a small screen at a large scale)
    // keeps its top left corner on it, and so its title strip, the only
    // handle it can be dragged by, and the title on it.
    frame.moveLeft(std::max(frame.left(), free.left()));
    frame.moveTop(std::max(frame.top(), free.top()));
    window->move(frame.topLeft());
}

}  // namespace vintobolt::ui
