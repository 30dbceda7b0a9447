#include "look.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>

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

}  // namespace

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
