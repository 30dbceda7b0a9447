/*
 * Turns a fixed table of SVG resources into pixmaps and caches them by name for one device pixel
 * ratio. renderNext() works through the table in order, one missing picture per call, while
 * picture() renders a missing one at once. Both share the cache, so neither repeats the other's
 * work.
 */
#include "pictures.h"

#include <QtCore/QList>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <iterator>

namespace vintobolt::ui {

namespace {

struct Drawing {
    // Serves as both the resource's file name and the cache key.
    const char* name;
    QSize size;  // logical pixels, as the windows lay it out
};

// The title card first: the splash shows it at once.
const Drawing kDrawings[] = {
    {"title", {204, 92}},       {"imgWorkshop", {256, 256}}, {"imgLogo", {174, 66}},
    {"imgBanja", {256, 256}},   {"imgLibrary", {256, 256}},  {"imgWine", {256, 256}},
    {"imgGost", {256, 256}},    {"imgKitchen", {256, 256}},  {"imgTorment", {256, 256}},
    {"imgCellar", {256, 256}},  {"imgTunnel", {256, 256}},   {"imgSky", {256, 256}},
    {"imgForest", {256, 256}},  {"about", {145, 109}},
};

QPixmap render(const Drawing& drawing, qreal ratio)
{
    // At ratio 1.5 the 145 by 109 drawing gives 217.5 by 163.5, rounded to 218 by 164 device
    // pixels.
    const QSize pixels(qRound(drawing.size.width() * ratio), qRound(drawing.size.height() * ratio));
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(drawing.name)));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace

QString PictureSet::holderName(Picture holder)
{
    // Indexed by the value of Picture, so the order must follow that enum, and each name must also
    // stand in kDrawings or picture() finds nothing.
    static const char* const names[kPictureCount] = {
        "imgWorkshop", "imgBanja", "imgLibrary", "imgWine",   "imgGost",  "imgKitchen",
        "imgTorment",  "imgCellar", "imgTunnel", "imgSky",    "imgForest",
    };
    return QLatin1String(names[static_cast<int>(holder)]);
}

void PictureSet::setDevicePixelRatio(qreal newRatio)
{
    if (qFuzzyCompare(newRatio, ratio)) return;
    ratio = newRatio;
    rendered.clear();
}

bool PictureSet::renderNext()
{
    for (const Drawing& drawing : kDrawings) {
        const QString name = QLatin1String(drawing.name);
        if (rendered.contains(name)) continue;
        rendered.insert(name, render(drawing, ratio));
        return true;
    }
    return false;
}

void PictureSet::renderAll()
{
    while (renderNext()) {}
}

// Comparing counts is enough because only names from kDrawings are ever inserted, each under its
// own key.
bool PictureSet::complete() const { return rendered.size() == qsizetype(std::size(kDrawings)); }

const QPixmap& PictureSet::picture(const QString& name)
{
    auto it = rendered.find(name);
    if (it != rendered.end()) return *it;
    for (const Drawing& drawing : kDrawings)
        if (name == QLatin1String(drawing.name)) return *rendered.insert(name, render(drawing, ratio));
    // An unknown name gets this shared null pixmap and leaves the cache as it was, so complete()
    // still counts right.
    static const QPixmap none;
    return none;
}

}  // namespace vintobolt::ui
