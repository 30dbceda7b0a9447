// What the window shows of its state, on a light palette and on a dark one:
// which control has the keyboard focus, and which selector still shows the
// game's placeholder rather than a choice. The grabs looked at are saved as
// PNG files in the directory that VINTOBOLT_SCREENSHOTS names.

#include <QtCore/QDir>
#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "frm_game.h"
#include "look.h"
#include "player.h"
#include "program.h"

using namespace vintobolt::testing;
using vintobolt::ui::contrast;
using vintobolt::ui::FrmGame;
using vintobolt::ui::Program;

namespace {

// A dark desktop palette, as a dark colour scheme gives it (these are
// Breeze Dark's colours, with a placeholder too faint for its fields).
QPalette darkPalette()
{
    const QColor window(49, 54, 59), view(35, 38, 41), text(239, 240, 241);
    QPalette p(text, window, QColor(64, 70, 76), QColor(27, 30, 32), QColor(43, 48, 52), text, Qt::white,
               view, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(61, 174, 233));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::PlaceholderText, QColor(127, 140, 141));
    p.setColor(QPalette::AlternateBase, window);
    return p;
}

void save(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("VINTOBOLT_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QVERIFY(image.save(dir + "/" + name + ".png"));
}

bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 6 && qAbs(a.green() - b.green()) <= 6 && qAbs(a.blue() - b.blue()) <= 6;
}

// In the selection colour's hue, made darker or lighter at most.
bool selectionLike(const QColor& c, const QColor& highlight)
{
    return qAbs(c.hslHue() - highlight.hslHue()) <= 12 && c.hslSaturation() > 60;
}

// Across one side of a control, from its edge inwards: the first run of one
// colour in the selection's hue, and the contrast of that colour with the
// pixels on either side of it.
struct Crossing {
    QColor ink;
    int width = 0;
    double outside = 0, inside = 0;
};

Crossing cross(const QImage& focused, const QColor& highlight, QPoint at, QPoint inward)
{
    Crossing c;
    for (int i = 0; i < 6 && !selectionLike(focused.pixelColor(at), highlight); ++i) at += inward;
    if (!selectionLike(focused.pixelColor(at), highlight) || !focused.rect().contains(at - inward)) return c;
    c.ink = focused.pixelColor(at);
    c.outside = contrast(c.ink, focused.pixelColor(at - inward));
    for (; focused.rect().contains(at) && near(focused.pixelColor(at), c.ink); at += inward) ++c.width;
    if (focused.rect().contains(at)) c.inside = contrast(c.ink, focused.pixelColor(at));
    return c;
}

// The colour of a line of text: its pixel that stands out most from the ground.
QColor textInk(const QImage& image, const QColor& ground)
{
    QColor ink = ground;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (contrast(image.pixelColor(x, y), ground) > contrast(ink, ground)) ink = image.pixelColor(x, y);
    return ink;
}

}  // namespace

class LooksTest : public QObject {
    Q_OBJECT

private:
    Program* program = nullptr;
    FrmGame* game = nullptr;
    QPalette light;

    // Opens a game window on the desktop palette of that name.
    bool openOn(const QString& palette)
    {
        if (palette == "dark") QApplication::setPalette(darkPalette());
        return openGame(program, game);
    }

private slots:
    void initTestCase() { light = QApplication::palette(); }
    void cleanup()
    {
        closeAll(program);
        QApplication::setPalette(light);
    }

    void contrastRatio_data();
    void contrastRatio();
    void focusMark_data();
    void focusMark();
    void placeholderInk_data();
    void placeholderInk();
};

// The ratio the marks and the placeholder are held to, on known colours.
void LooksTest::contrastRatio_data()
{
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("the same") << QColor(49, 54, 59) << QColor(49, 54, 59) << 1.0;
    QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("half-transparent black on white") << QColor(0, 0, 0, 128) << QColor(Qt::white) << 4.00;
}

void LooksTest::contrastRatio()
{
    QFETCH(QColor, ink);
    QFETCH(QColor, ground);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(contrast(ink, ground) - ratio) < 0.01, qPrintable(QString::number(contrast(ink, ground))));
}

// Each control that takes the focus, focused, shows a band at least two
// pixels wide along all its sides, in the selection colour, standing out by
// 3:1 from what lies on either side of it; nothing of it once the focus has
// gone, and nothing of it for a screen reader.
void LooksTest::focusMark_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("control");
    for (const char* palette : {"light", "dark"})
        for (const char* control : {"objectSelector", "actionSelector", "placeSelector", "executeButton", "goButton", "newGameButton", "aboutButton",
                                    "exitButton", "log", "titleStrip"})
            QTest::addRow("%s, %s", palette, control) << palette << control;
}

void LooksTest::focusMark()
{
    QFETCH(QString, palette);
    QFETCH(QString, control);
    QVERIFY(openOn(palette));
    QWidget* focusable = child(game, qPrintable(control));
    // The log marks its text, beside the scroll bar.
    QWidget* area = focusable;
    if (auto* log = qobject_cast<QAbstractScrollArea*>(focusable)) area = log->viewport();
    const QRect rect(area->mapTo(focusable, QPoint()), area->size());
    auto shot = [&] { return focusable->grab().toImage().copy(rect).convertToFormat(QImage::Format_RGB32); };
    auto hasFocus = [&] {
        QWidget* f = QApplication::focusWidget();
        return f == focusable || focusable->isAncestorOf(f);
    };

    QWidget* elsewhere = control == "objectSelector" ? child(game, "exitButton") : child(game, "objectSelector");
    elsewhere->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!hasFocus());
    const QImage unfocused = shot();
    focusable->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(hasFocus());
    const QImage focused = shot();
    save(focusable->grab().toImage(), QString("focus-%1-%2").arg(palette, control));

    const QColor highlight = focusable->palette().color(QPalette::Highlight);
    const int w = rect.width(), h = rect.height();
    for (double along : {0.25, 0.5, 0.75}) {
        const int x = int(w * along), y = int(h * along);
        const struct {
            const char* side;
            QPoint at, inward;
        } sides[] = {{"left", {0, y}, {1, 0}},
                     {"right", {w - 1, y}, {-1, 0}},
                     {"top", {x, 0}, {0, 1}},
                     {"bottom", {x, h - 1}, {0, -1}}};
        for (const auto& side : sides) {
            const Crossing c = cross(focused, highlight, side.at, side.inward);
            const QString where = QString("%1 at %2: %3, %4 px, %5:1 outside, %6:1 inside, selection %7")
                                      .arg(side.side)
                                      .arg(along)
                                      .arg(c.ink.name())
                                      .arg(c.width)
                                      .arg(c.outside, 0, 'f', 2)
                                      .arg(c.inside, 0, 'f', 2)
                                      .arg(highlight.name());
            QVERIFY2(c.width >= 2, qPrintable(where));
            QVERIFY2(c.outside >= 3.0 && c.inside >= 3.0, qPrintable(where));
        }
    }

    elsewhere->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!hasFocus());
    QCOMPARE(shot(), unfocused);

    // The mark is no part of what a screen reader is told of the control.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(focusable);
    for (int i = 0; i < reader->childCount(); ++i) {
        const auto* part = qobject_cast<QWidget*>(reader->child(i)->object());
        QVERIFY(!part || !part->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

// A selector showing the game's placeholder draws it in a colour of its own,
// not that of a word the player typed, and still readable (4.5:1 against the
// field); the text itself is the placeholder, for the game (a screen reader,
// which names the selector so, is told of no text besides). After a refill
// the new placeholder is drawn so again.
void LooksTest::placeholderInk_data()
{
    QTest::addColumn<QString>("palette");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void LooksTest::placeholderInk()
{
    QFETCH(QString, palette);
    QVERIFY(openOn(palette));
    QComboBox* typed = box(game, "objectSelector");
    QComboBox* waiting = box(game, "actionSelector");
    typeInto(typed, "рычаг");
    button(game, "newGameButton")->setFocus();  // no selection, no caret in the fields
    QTRY_VERIFY(!typed->lineEdit()->hasFocus());
    QCOMPARE(waiting->currentText(), QString("действие"));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(waiting->lineEdit());
    QCOMPARE(reader->text(QAccessible::Value), QString());

    const QColor base = waiting->lineEdit()->palette().color(QPalette::Base);
    // What the fields draw their texts with, and what shows of it.
    auto ink = [](QComboBox* box) { return box->lineEdit()->palette().color(QPalette::Text); };
    auto drawn = [&](QComboBox* box) { return textInk(box->lineEdit()->grab().toImage(), base); };
    const QColor word = ink(typed), placeholder = ink(waiting);
    const QString seen = QString("word %1 (drawn %2), placeholder %3 (drawn %4, %5:1), field %6")
                             .arg(word.name(), drawn(typed).name(), placeholder.name(), drawn(waiting).name())
                             .arg(contrast(placeholder, base), 0, 'f', 2)
                             .arg(base.name());
    QVERIFY2(near(drawn(typed), word) && near(drawn(waiting), placeholder), qPrintable(seen));
    QVERIFY2(contrast(word, placeholder) >= 1.5, qPrintable(seen));
    QVERIFY2(contrast(placeholder, base) >= 4.5, qPrintable(seen));
    QVERIFY2(contrast(word, base) > contrast(placeholder, base), qPrintable(seen));
    // The selectors and the buttons beside them.
    save(game->grab(QRect(0, 272, 256, 84)).toImage(), "placeholder-" + palette);

    // Go refills the object selector with its placeholder: drawn as one again.
    box(game, "placeSelector")->setEditText("баня");
    button(game, "goButton")->click();
    QCOMPARE(child<QLabel>(game, "placeCaption")->text(), QString("баня"));
    QCOMPARE(ink(typed), placeholder);
    QVERIFY(near(drawn(typed), placeholder));
}

QTEST_MAIN(LooksTest)
#include "looks_test.moc"
