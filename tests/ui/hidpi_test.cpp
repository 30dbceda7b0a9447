// On a screen of twice the density (run with QT_SCALE_FACTOR=2): the windows
// twice as large with the same layout, and their pictures and text drawn at
// the screen's own resolution, not a doubled bitmap.

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "frm_about.h"
#include "frm_game.h"
#include "frm_splash.h"
#include "picture_table.h"
#include "pictures.h"
#include "player.h"
#include "program.h"

using namespace vintobolt::testing;
using vintobolt::ui::FrmGame;
using vintobolt::ui::PictureSet;
using vintobolt::ui::Program;

namespace {

// The share of the 2 x 2 blocks of device pixels that are not all one
// colour. A bitmap doubled in size has none.
double detail(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int blocks = 0, mixed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            ++blocks;
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                ++mixed;
        }
    return blocks ? double(mixed) / blocks : 0;
}

// The share of pixels that differ clearly between two images of one size.
double difference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int differ = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > 8) ++differ;
        }
    return double(differ) / (x.width() * x.height());
}

}  // namespace

class HighDpiTest : public QObject {
    Q_OBJECT

private:
    Program* program = nullptr;
    FrmGame* game = nullptr;


private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }
    void init() { QVERIFY(openGame(program, game, false)); }
    void cleanup() { closeAll(program); }

    void windowTwiceAsLarge();
    void picturesAtFullResolution_data();
    void picturesAtFullResolution();
    void sceneNotADoubledBitmap();
    void textAtFullResolution_data();
    void textAtFullResolution();
    void smallWindowsAtFullResolution();
    void windowsOnTheScreen_data();
    void windowsOnTheScreen();
};

// The layout in logical pixels is the one of a normal screen; every device
// pixel of the grab is drawn.
void HighDpiTest::windowTwiceAsLarge()
{
    const QPixmap shot = game->grab();
    QCOMPARE(shot.size(), QSize(1426, 898));
    QCOMPARE(shot.devicePixelRatio(), 2.0);
    QCOMPARE(game->size(), QSize(713, 449));
    QCOMPARE(child(game, "executeButton")->geometry(), QRect(184, 280, 65, 46));
    QCOMPARE(child(game, "log")->geometry(), QRect(256, 16, 456, 432));
    QCOMPARE(child(game, "scenePicture")->geometry(), QRect(0, 16, 256, 256));
    QCOMPARE(child(game, "scenePicture")->grab().size(), QSize(512, 512));
}

// Every picture of the set is drawn at twice its logical size and says so.
void HighDpiTest::picturesAtFullResolution_data()
{
    QTest::addColumn<QSize>("logical");
    for (const vintobolt::PictureEntry& entry : vintobolt::kPictureTable)
        if (entry.prerendered)
            QTest::newRow(std::string(entry.name).c_str()) << QSize(entry.width, entry.height);
}

void HighDpiTest::picturesAtFullResolution()
{
    QFETCH(QSize, logical);
    const QString name = QTest::currentDataTag();
    const QPixmap& sharp = program->pictures().picture(name);
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    QCOMPARE(sharp.size(), logical * 2);
    QCOMPARE(sharp.deviceIndependentSize(), QSizeF(logical));

    // Not the normal picture doubled: compared with that, the edges differ.
    PictureSet normal;
    normal.setDevicePixelRatio(1.0);
    const QImage doubled = normal.picture(name).toImage().scaled(logical * 2, Qt::IgnoreAspectRatio,
                                                                 Qt::FastTransformation);
    const double differs = difference(sharp.toImage(), doubled);
    // (The grey sky is smooth, so little of it differs.)
    QVERIFY2(differs > 0.002, qPrintable(QString::number(differs)));
    // Smooth or not, a drawing's edges and shades leave few blocks of one colour.
    QVERIFY2(detail(sharp.toImage()) > 0.25, qPrintable(QString::number(detail(sharp.toImage()))));
}

// What the window shows of the scene and the logo is the sharp drawing.
void HighDpiTest::sceneNotADoubledBitmap()
{
    const QImage scene = child(game, "scenePicture")->grab().toImage();
    QCOMPARE(scene.size(), QSize(512, 512));
    QCOMPARE(scene, program->pictures().scene(vintobolt::Picture::Workshop).toImage()
                        .convertToFormat(scene.format()));
    PictureSet normal;
    normal.setDevicePixelRatio(1.0);
    const QImage doubled = normal.scene(vintobolt::Picture::Workshop).toImage().scaled(
        512, 512, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY2(difference(scene, doubled) > 0.05, qPrintable(QString::number(difference(scene, doubled))));
    QVERIFY(detail(scene) > 0.25);
    QVERIFY(detail(child(game, "logo")->grab().toImage()) > 0.25);
}

// Text is laid out for the dense screen: its strokes have detail below two
// device pixels.
void HighDpiTest::textAtFullResolution_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("least");
    QTest::newRow("log") << "log" << 0.12;
    QTest::newRow("button") << "executeButton" << 0.1;
    QTest::newRow("place caption") << "placeCaption" << 0.1;
}

void HighDpiTest::textAtFullResolution()
{
    QFETCH(QString, name);
    QFETCH(double, least);
    QWidget* widget = child(game, qPrintable(name));
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
    const QImage shot = widget->grab().toImage();
    QCOMPARE(shot.size(), widget->size() * 2);
    QVERIFY2(detail(shot) > least, qPrintable(QString::number(detail(shot))));
}

// The splash's title card and the About picture, in their windows.
void HighDpiTest::smallWindowsAtFullResolution()
{
    program->exitAll();
    program->showSplash();
    QWidget* splash = program->splash();
    QVERIFY(splash);
    const QImage card = splash->grab().toImage();
    QCOMPARE(card.size(), QSize(408, 184));
    QVERIFY2(detail(card) > 0.25, qPrintable(QString::number(detail(card))));

    program->showAbout();
    QWidget* about = program->about();
    QVERIFY(about);
    QCOMPARE(about->grab().size(), QSize(784, 250));
    const QImage picture = child<QLabel>(about, "portrait")->grab().toImage();
    QCOMPARE(picture.size(), QSize(290, 218));
    QVERIFY2(detail(picture) > 0.25, qPrintable(QString::number(detail(picture))));
}

// The offscreen screen of 800 x 800 pixels holds 400 x 400 logical pixels at
// this scale (as a 1280 x 800 screen does 640 x 400): the windows that fit
// are centred in its free area, and the game window, which does not, keeps
// its title strip on the screen.
void HighDpiTest::windowsOnTheScreen_data()
{
    QTest::addColumn<bool>("fits");
    QTest::newRow("gameWindow") << false;
    QTest::newRow("splashWindow") << true;
    QTest::newRow("aboutWindow") << true;
}

void HighDpiTest::windowsOnTheScreen()
{
    QFETCH(bool, fits);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QString name = QTest::currentDataTag();
    if (name == "splashWindow") program->showSplash();
    if (name == "aboutWindow") program->showAbout();
    QWidget* window = name == "gameWindow" ? static_cast<QWidget*>(program->game())
                      : name == "splashWindow" ? static_cast<QWidget*>(program->splash())
                                            : static_cast<QWidget*>(program->about());
    QVERIFY(window);
    const QRect frame = window->frameGeometry();
    QCOMPARE(frame.width() <= free.width() && frame.height() <= free.height(), fits);
    if (fits) {
        QVERIFY(free.contains(frame));
        QVERIFY((frame.center() - free.center()).manhattanLength() <= 2);
    } else {
        QCOMPARE(frame.topLeft(), free.topLeft());
        const QWidget* strip = window->findChild<QWidget*>("titleStrip");
        const QRect title(strip->mapToGlobal(QPoint()), window->findChild<QWidget*>("stripTitle")->size());
        QVERIFY(free.contains(title));
    }
}

QTEST_MAIN(HighDpiTest)
#include "hidpi_test.moc"
