// Renders every picture compiled into the game into one contact sheet, each
// picture at the given device pixel ratio with its name under it, and prints
// how long one rendering of each picture takes.
//
// Usage: contact_sheet [output.png] [scale]   (defaults: contact-sheet.png, 2)

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "picture_table.h"

namespace {

// The order of the sheet is the table's: the nine scenes, the two endings,
// then the pictures of the windows and the icon.
const QStringList kPictures = [] {
    QStringList names;
    for (const vintobolt::PictureEntry& entry : vintobolt::kPictureTable)
        names << QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
    return names;
}();

// Median time of several renderings, so one slow first run does not decide.
double medianRenderMs(QSvgRenderer& renderer, QSize pixels)
{
    std::vector<double> runs;
    for (int i = 0; i < 15; ++i) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        runs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : "contact-sheet.png";
    const qreal scale = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 2.0;
    if (scale <= 0) {
        std::fprintf(stderr, "scale must be positive\n");
        return 2;
    }

    const int cell = int(256 * scale) + 24;
    const int label = 28;
    const int columns = 4;
    const int rows = (int(kPictures.size()) + columns - 1) / columns;
    QImage sheet(columns * cell, rows * (cell + label), QImage::Format_RGB32);
    sheet.fill(QColor(224, 224, 224));
    QPainter painter(&sheet);
    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    painter.setFont(font);

    int failures = 0;
    std::printf("%-12s %9s %9s\n", "picture", "pixels", "ms");
    for (int i = 0; i < kPictures.size(); ++i) {
        const QString& name = kPictures[i];
        QSvgRenderer renderer(":/pictures/" + name + ".svg");
        const QRect area((i % columns) * cell, (i / columns) * (cell + label), cell, cell + label);
        QString caption = name;
        if (!renderer.isValid()) {
            caption += " (broken)";
            ++failures;
        } else {
            const QSize pixels = (QSizeF(renderer.defaultSize()) * scale).toSize();
            const double ms = medianRenderMs(renderer, pixels);
            std::printf("%-12s %4dx%-4d %9.2f\n", qPrintable(name), pixels.width(),
                        pixels.height(), ms);
            const QRect target(area.x() + (cell - pixels.width()) / 2,
                               area.y() + (cell - pixels.height()) / 2, pixels.width(),
                               pixels.height());
            // A chequered backdrop shows where a picture leaves its surface transparent.
            for (int y = target.top(); y <= target.bottom(); y += 8)
                for (int x = target.left(); x <= target.right(); x += 8)
                    painter.fillRect(QRect(x, y, 8, 8).intersected(target),
                                     ((x + y) / 8) % 2 ? QColor(200, 200, 200) : Qt::white);
            renderer.render(&painter, target);
            caption += QString(" %1x%2").arg(renderer.defaultSize().width()).arg(renderer.defaultSize().height());
        }
        painter.setPen(Qt::black);
        painter.drawText(QRect(area.x(), area.y() + cell - 4, cell, label), Qt::AlignCenter, caption);
    }
    painter.end();

    if (!sheet.save(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(output));
    return failures ? 1 : 0;
}
