// The pictures compiled in as resources: each loads cleanly, has the size the
// windows lay it out at, and draws a real picture at that size and at 2x; and
// each scene shows, in sight and in the colour the screen reader is told of,
// what the player's next step rests on.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtTest/QtTest>

#include "picture_table.h"
#include "world.h"

namespace {

struct Picture {
    QString name;
    QSize size;
};

// Every picture of the game's table, with the size it is laid out at.
const QList<Picture> kPictures = [] {
    QList<Picture> pictures;
    for (const vintobolt::PictureEntry& entry : vintobolt::kPictureTable)
        pictures.append({QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size())),
                         QSize(entry.width, entry.height)});
    return pictures;
}();

QString path(const QString& name) { return ":/pictures/" + name + ".svg"; }

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// The <title> of a drawing: the first element inside its <svg>, if it is one.
QString svgTitle(const QString& name)
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader svg(&file);
    if (!svg.readNextStartElement() || svg.name() != QLatin1String("svg")) return {};
    if (!svg.readNextStartElement() || svg.name() != QLatin1String("title")) return {};
    return svg.readElementText();
}

QImage render(const QString& name, QSize pixels)
{
    QSvgRenderer renderer(path(name));
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Collects what Qt Svg complains about while a picture loads: an element or
// attribute it does not support, or a reference it cannot resolve.
QStringList gWarnings;
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        gWarnings << message;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void resourcesHoldExactlyThePictures();

    void loadsCleanlyAtItsSize_data();
    void loadsCleanlyAtItsSize();

    void drawsAPicture_data();
    void drawsAPicture();

    void staysInsideItsSurface_data();
    void staysInsideItsSurface();

    void scenesAreDistinct();
    void scenesNameTheirPlaces();
    void scenesShowWhatThePlayerActsOn_data();
    void scenesShowWhatThePlayerActsOn();
    void scenesPlaceThingsAsTold();
    void aboutCaptionCornerIsDarkAndPlain();
};

void PicturesTest::resourcesHoldExactlyThePictures()
{
    QSet<QString> expected;
    for (const Picture& p : kPictures)
        expected << p.name + ".svg";
    const QStringList entries = QDir(":/pictures").entryList();
    const QSet<QString> actual(entries.begin(), entries.end());
    QCOMPARE(actual, expected);
}

void PicturesTest::loadsCleanlyAtItsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const Picture& p : kPictures)
        QTest::newRow(qPrintable(p.name)) << p.name << p.size;
}

void PicturesTest::loadsCleanlyAtItsSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    gWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    QSvgRenderer renderer(path(name));
    QImage image(size * 2, QImage::Format_ARGB32);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    qInstallMessageHandler(previous);

    QVERIFY(renderer.isValid());
    QVERIFY2(gWarnings.isEmpty(), qPrintable(gWarnings.join("; ")));
    QCOMPARE(renderer.defaultSize(), size);
    QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(size)));
}

void PicturesTest::drawsAPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("scale");
    for (const Picture& p : kPictures) {
        QTest::addRow("%s@1x", qPrintable(p.name)) << p.name << p.size << qreal(1);
        QTest::addRow("%s@2x", qPrintable(p.name)) << p.name << p.size << qreal(2);
    }
}

void PicturesTest::drawsAPicture()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(qreal, scale);
    const QImage image = render(name, (QSizeF(size) * scale).toSize());

    // A drawn picture covers most of its surface (the icon leaves only its
    // rounded corners clear) and is made of many colours, not a flat fill.
    qint64 opaque = 0;
    QHash<QRgb, int> colours;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 255)
                ++opaque;
            ++colours[line[x]];
        }
    }
    const qint64 area = qint64(image.width()) * image.height();
    QVERIFY2(opaque * 10 >= area * 9, qPrintable(QString("opaque %1 of %2").arg(opaque).arg(area)));
    QVERIFY2(colours.size() >= 64, qPrintable(QString("%1 colours").arg(colours.size())));
    // No one colour takes over the picture.
    int commonest = 0;
    for (int n : colours)
        commonest = std::max(commonest, n);
    QVERIFY2(commonest * 2 < area, qPrintable(QString("one colour covers %1 of %2").arg(commonest).arg(area)));
}

void PicturesTest::staysInsideItsSurface_data()
{
    loadsCleanlyAtItsSize_data();
}

void PicturesTest::staysInsideItsSurface()
{
    // Qt Svg does not clip to the view box: a shape drawn past the edge would
    // paint over the controls next to the picture.
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const int margin = 16;
    QSvgRenderer renderer(path(name));
    QImage image(size * 2 + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(margin, margin), QSizeF(size * 2)));
    painter.end();

    const QRect inside(QPoint(margin, margin), size * 2);
    QRect spill;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!inside.contains(x, y) && qAlpha(image.pixel(x, y)) != 0)
                spill |= QRect(x - margin, y - margin, 1, 1);
    QVERIFY2(spill.isNull(), qPrintable(QString("paints outside its surface, over %1,%2 %3x%4 (2x pixels)")
                                            .arg(spill.x()).arg(spill.y()).arg(spill.width()).arg(spill.height())));
}

void PicturesTest::scenesAreDistinct()
{
    // A scene copied over another, or two placeholders alike, would show the
    // player the same room twice.
    QHash<QByteArray, QString> seen;
    for (const Picture& p : kPictures) {
        const QImage image = render(p.name, QSize(64, 64 * p.size.height() / p.size.width()));
        const QByteArray key(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        QVERIFY2(!seen.contains(key), qPrintable(QString("%1 looks like %2").arg(p.name, seen.value(key))));
        seen.insert(key, p.name);
    }
}

// Each scene's drawing names what it shows in its <title>, as the table's
// description begins; and each place's picture is the one named after it. A
// drawing saved under another scene's name shows the player the wrong room.
void PicturesTest::scenesNameTheirPlaces()
{
    for (int i = 0; i < vintobolt::kPictureCount; ++i) {
        const vintobolt::PictureEntry& entry = vintobolt::kPictureTable[size_t(i)];
        const QString name = text(entry.name);
        const QString title = svgTitle(name);
        const QString described = text(entry.description).section(':', 0, 0);
        QVERIFY2(title == described,
                 qPrintable(name + ".svg is titled «" + title + "», the table shows «" + described + "»"));
    }
    for (const vintobolt::Place& place : vintobolt::places()) {
        const vintobolt::PictureEntry& entry = vintobolt::pictureEntry(place.picture);
        QCOMPARE(text(entry.description).section(':', 0, 0), text(place.key));
    }
}

namespace {

// A colour as a player names it.
enum class Colour { any, red, blue, yellow, light };

bool looks(QColor c, Colour colour)
{
    const int h = c.hsvHue();
    const double s = c.hsvSaturationF(), v = c.valueF();
    switch (colour) {
    case Colour::any: return true;
    case Colour::red: return s > 0.5 && v > 0.4 && (h < 15 || h > 345);
    case Colour::blue: return s > 0.35 && v > 0.4 && h >= 190 && h <= 250;
    case Colour::yellow: return s > 0.45 && v > 0.6 && h >= 35 && h <= 65;
    case Colour::light: return s < 0.3 && v > 0.85;
    }
    return false;
}

}  // namespace

Q_DECLARE_METATYPE(Colour)

namespace {

// The drawing with one element of it left out.
QImage renderWithout(const QString& name, const QString& element, QSize pixels)
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray svg = file.readAll();
    const QByteArray id = "id=\"" + element.toUtf8() + "\"";
    svg.replace(id, id + " display=\"none\"");
    QSvgRenderer renderer(svg);
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace

// What each scene shows that the player acts on, as the screen reader's
// description tells it: the element of the drawing, the words of the
// description, and the colour it is told in (a lever's handle, the bun).
void PicturesTest::scenesShowWhatThePlayerActsOn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("told");
    QTest::addColumn<Colour>("colour");
    const struct {
        const char* name;
        const char* element;
        const char* told;
        Colour colour;
    } shown[] = {
        {"workshop", "remote", "искрящий пульт", Colour::yellow},
        {"workshop", "robotHigher", "робот повыше на ящике", Colour::any},
        {"workshop", "robotLower", "робот пониже на колёсах", Colour::any},
        {"bathhouse", "lever", "рычаг с синей рукояткой", Colour::blue},
        {"bathhouse", "pool", "бассейн", Colour::any},
        {"library", "oldChest", "старый сундук", Colour::any},
        {"wineCellar", "tap", "с сухим краном", Colour::yellow},
        {"wineCellar", "mug", "пустая кружка", Colour::any},
        {"livingRoom", "hare", "заяц с барабаном", Colour::any},
        {"kitchen", "lastBun", "белая булка", Colour::light},
        {"tortureChamber", "redLever", "красный рычаг", Colour::red},
        {"cellar", "lever", "рычаг с синей рукояткой", Colour::blue},
        {"cellar", "stonePlug", "каменная пробка", Colour::any},
    };
    for (const auto& s : shown)
        QTest::addRow("%s: %s", s.name, s.element) << s.name << s.element << QString::fromUtf8(s.told) << s.colour;
}

void PicturesTest::scenesShowWhatThePlayerActsOn()
{
    QFETCH(QString, name);
    QFETCH(QString, element);
    QFETCH(QString, told);
    QFETCH(Colour, colour);
    const vintobolt::PictureEntry* entry = vintobolt::findPicture(name.toStdString());
    QVERIFY(entry);
    QVERIFY2(text(entry->description).contains(told), qPrintable(text(entry->description)));

    QSvgRenderer renderer(path(name));
    QVERIFY2(renderer.elementExists(element), qPrintable(name + " has no " + element));
    const QSize pixels(entry->width * 2, entry->height * 2);
    // The element drawn alone, at its place: what of it there is to see.
    QImage alone(pixels, QImage::Format_ARGB32);
    alone.fill(Qt::transparent);
    {
        QPainter painter(&alone);
        const QRectF bounds = renderer.boundsOnElement(element);
        renderer.render(&painter, element, QRectF(bounds.topLeft() * 2, bounds.size() * 2));
    }
    // What of it the picture shows: where leaving it out changes the picture.
    const QImage whole = render(name, pixels);
    const QImage without = renderWithout(name, element, pixels);
    qint64 drawn = 0, inSight = 0, coloured = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            drawn += qAlpha(alone.pixel(x, y)) > 128;
            if (whole.pixel(x, y) == without.pixel(x, y)) continue;
            ++inSight;
            coloured += looks(QColor::fromRgba(whole.pixel(x, y)), colour);
        }
    const QString figures = QString("%1: %2 pixels drawn, %3 in sight, %4 of them in its colour")
                                .arg(element).arg(drawn).arg(inSight).arg(coloured);
    QVERIFY2(drawn > 100, qPrintable(figures));
    QVERIFY2(inSight * 4 >= drawn * 3, qPrintable(figures));
    QVERIFY2(coloured * 10 >= inSight, qPrintable(figures));
}

// Where the description places one thing against another: the higher robot
// (on its crate) above the lower one, the tap over the mug.
void PicturesTest::scenesPlaceThingsAsTold()
{
    const struct {
        const char* name;
        const char* upper;
        const char* lower;
    } placed[] = {{"workshop", "robotHigher", "robotLower"}, {"wineCellar", "tap", "mug"}};
    for (const auto& p : placed) {
        QSvgRenderer renderer(path(p.name));
        const QRectF upper = renderer.boundsOnElement(p.upper), lower = renderer.boundsOnElement(p.lower);
        QVERIFY2(!upper.isEmpty() && !lower.isEmpty(), p.name);
        QVERIFY2(upper.top() < lower.top() && upper.center().y() < lower.center().y(),
                 qPrintable(QString("%1: %2 at %3, %4 at %5").arg(p.name, p.upper).arg(upper.top())
                                .arg(p.lower).arg(lower.top())));
        QVERIFY2(upper.left() < lower.right() && lower.left() < upper.right(), p.name);
    }
}

void PicturesTest::aboutCaptionCornerIsDarkAndPlain()
{
    // The About window writes "автор" in white bold over this corner of its
    // picture (about x 21..60, y 0..17), so it must stay dark and even.
    const QImage image = render("about", QSize(145, 109) * 2);
    double sum = 0, sumSquares = 0;
    int n = 0;
    for (int y = 0; y < 17 * 2; ++y) {
        for (int x = 21 * 2; x < 60 * 2; ++x) {
            const double l = qGray(image.pixel(x, y));
            sum += l;
            sumSquares += l * l;
            ++n;
        }
    }
    const double mean = sum / n;
    const double spread = std::sqrt(sumSquares / n - mean * mean);
    QVERIFY2(mean < 90, qPrintable(QString("mean grey %1").arg(mean)));
    QVERIFY2(spread < 20, qPrintable(QString("grey spread %1").arg(spread)));
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
