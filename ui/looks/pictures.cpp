/*
 * Draws the SVG resources listed in kPictureTable into pixmaps and caches them by drawing name,
 * all at one device pixel ratio. A new ratio empties the cache; renderNext() then refills it one
 * prerendered entry per call, and picture() fills any gap on demand.
 */
#include "pictures.h"

#include <QtCore/QList>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <algorithm>

#include "picture_table.h"

namespace vintobolt::ui {

namespace {

QString name(const PictureEntry& entry)
{
    return QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
}

QPixmap render(const PictureEntry& drawing, qreal ratio)
{
    const QSize pixels(qRound(drawing.width * ratio), qRound(drawing.height * ratio));
    QPixmap pixmap(pixels);
    // A new pixmap's contents are undefined, and the drawing covers only its own shapes.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(name(drawing)));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    // Set after painting, so that the drawing fills the pixmap in device pixels.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace

QString PictureSet::sceneName(Picture scene) { return name(pictureEntry(scene)); }

QString PictureSet::description(const QString& wanted)
{
    const PictureEntry* entry = findPicture(wanted.toStdString());
    if (!entry) return {};
    return QString::fromUtf8(entry->description.data(), qsizetype(entry->description.size()));
}

void PictureSet::setDevicePixelRatio(qreal newRatio)
{
    if (qFuzzyCompare(newRatio, ratio)) return;
    ratio = newRatio;
    rendered.clear();
}

bool PictureSet::renderNext()
{
    for (const PictureEntry& drawing : kPictureTable) {
        // Entries not marked prerendered are skipped here and get rendered only when picture() is
        // asked for them.
        if (!drawing.prerendered || rendered.contains(name(drawing))) continue;
        rendered.insert(name(drawing), render(drawing, ratio));
        return true;
    }
    return false;
}

void PictureSet::renderAll()
{
    while (renderNext()) {}
}

bool PictureSet::complete() const
{
    // Comparing sizes would not do: picture() may also have cached entries that are not
    // prerendered.
    return std::all_of(kPictureTable.begin(), kPictureTable.end(), [this](const PictureEntry& drawing) {
        return !drawing.prerendered || rendered.contains(name(drawing));
    });
}

const QPixmap& PictureSet::picture(const QString& wanted)
{
    auto it = rendered.find(wanted);
    if (it != rendered.end()) return *it;
    for (const PictureEntry& drawing : kPictureTable)
        if (wanted == name(drawing)) return *rendered.insert(wanted, render(drawing, ratio));
    static const QPixmap none;
    return none;
}

}  // namespace vintobolt::ui
