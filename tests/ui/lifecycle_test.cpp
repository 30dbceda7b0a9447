// The program's life: the splash and its timer, New game, the About window,
// and the end of the program at Exit.

#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "frm_about.h"
#include "frm_game.h"
#include "frm_splash.h"
#include "passages.h"
#include "player.h"
#include "program.h"

using namespace vintobolt::testing;
using vintobolt::ui::FrmAbout;
using vintobolt::ui::FrmGame;
using vintobolt::ui::FrmSplash;
using vintobolt::ui::Program;

namespace {

int openGameWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "gameWindow" && w->isVisible()) ++n;
    return n;
}


}  // namespace

class LifecycleTest : public QObject {
    Q_OBJECT

private:
    Program* program = nullptr;

    // From the start of the program to an open game, by a click on the splash.
    FrmGame* openGameBySplash()
    {
        program->showSplash();
        FrmSplash* splash = program->splash();
        if (!splash || !QTest::qWaitForWindowExposed(splash)) return nullptr;
        click(splash);
        FrmGame* game = program->game();
        return game && QTest::qWaitForWindowExposed(game) ? game : nullptr;
    }

private slots:
    void initTestCase() { fastDoubleClick(); }
    void init() { program = new Program; }
    void cleanup() { closeAll(program); }

    void splashShowsGameAtSecondTick();
    void splashRendersThePictures();
    void splashClickShowsGameOnce();
    void newGameRestoresAFreshWindow();
    void aboutGeometry_data();
    void aboutGeometry();
    void aboutComesToFront();
    void aboutClosesOnClick_data();
    void aboutClosesOnClick();
    void aboutDragsByTitleStrip();
    void programRunsUntilExit();
    void windowSystemCloseIsExit();
    void windowsOpenOnTheGameWindowsScreen();
};

// The timer ticks every second; the second tick shows the game.
void LifecycleTest::splashShowsGameAtSecondTick()
{
    program->showSplash();
    FrmSplash* splash = program->splash();
    QVERIFY(splash);
    QCOMPARE(splash->size(), QSize(204, 92));
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    auto* timer = child<QTimer>(splash, "tickTimer");
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isActive());
    QSignalSpy ticks(timer, &QTimer::timeout);

    QVERIFY(ticks.wait(1500));
    QVERIFY(!program->game());
    QVERIFY(program->splash());

    QVERIFY(ticks.wait(1500));
    FrmGame* game = program->game();
    QVERIFY(game);
    QVERIFY(game->isVisible());
    QVERIFY(!program->splash());
    QPointer<FrmSplash> gone = splash;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);  // closed means destroyed, with its timer
    QTRY_VERIFY(box(game, "objectSelector")->hasFocus());
}

// The splash renders the pictures by itself, a turn of the event loop at a
// time once its title card is painted, so that the game window finds them
// ready. How soon is the machine's: a loaded one may take longer than the
// splash's second, and then the game window renders what is left.
void LifecycleTest::splashRendersThePictures()
{
    program->showSplash();
    FrmSplash* splash = program->splash();
    QVERIFY(splash);
    QVERIFY(!program->pictures().complete());
    child<QTimer>(splash, "tickTimer")->stop();  // the splash stays up
    QTRY_VERIFY_WITH_TIMEOUT(program->pictures().complete(), 60000);
    QVERIFY(program->splash());
    QVERIFY(!program->game());
}

// A click shows the game at once; neither a second click nor the timer
// shows another.
void LifecycleTest::splashClickShowsGameOnce()
{
    program->showSplash();
    FrmSplash* splash = program->splash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QPointer<QTimer> timer = child<QTimer>(splash, "tickTimer");
    QVERIFY(timer);
    click(splash);
    click(splash);
    FrmGame* game = program->game();
    QVERIFY(game);
    QVERIFY(!program->splash());
    QCOMPARE(openGameWindows(), 1);
    // The splash goes with its timer, so no tick is left to show another.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!timer);
    QCOMPARE(program->game(), game);
    QCOMPARE(openGameWindows(), 1);
}

// New game after a lost game: the game window goes, the splash comes, and a
// click brings a new game window in its start state.
void LifecycleTest::newGameRestoresAFreshWindow()
{
    QPointer<FrmGame> first = openGameBySplash();
    QVERIFY(first);
    const QString opening = logOf(first);
    QVERIFY(pick(box(first, "placeSelector"), "камера пыток"));
    click(button(first, "goButton"));
    QVERIFY(pick(box(first, "objectSelector"), "красный рычаг"));
    QVERIFY(pick(box(first, "actionSelector"), "нажать"));
    click(button(first, "executeButton"));
    QVERIFY(!button(first, "executeButton")->isEnabled());

    click(button(first, "newGameButton"));
    QVERIFY(!program->game());
    FrmSplash* splash = program->splash();
    QVERIFY(splash);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);

    QVERIFY(QTest::qWaitForWindowExposed(splash));
    click(splash);
    FrmGame* second = program->game();
    QVERIFY(second);
    QCOMPARE(logOf(second), opening);
    QCOMPARE(child<QLabel>(second, "placeCaption")->text(), QString("мастерская"));
    QCOMPARE(box(second, "objectSelector")->currentText(), QString("объект"));
    QCOMPARE(box(second, "placeSelector")->currentText(), QString("место"));
    QCOMPARE(box(second, "placeSelector")->count(), 7);
    QVERIFY(button(second, "executeButton")->isEnabled());
    QVERIFY(button(second, "goButton")->isEnabled());
    QCOMPARE(openGameWindows(), 1);
}

// The About window's controls, by name, with the text the label shows (empty
// for the others); the values are in the list of the game's fixed passages.
const char* const kAboutLabels[] = {
    "gameTitle", "portraitCaption",
    "authorCaption", "dateCaption", "statusCaption", "siteCaption", "mailCaption",
    "authorValue", "dateValue", "statusValue", "siteValue", "mailValue",
};

void LifecycleTest::aboutGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("titleStrip") << "titleStrip" << "" << QRect(0, 0, 392, 17);
    QTest::newRow("stripTitle") << "stripTitle" << "о программе" << QRect(8, 0, 78, 17);
    QTest::newRow("windowOutline") << "windowOutline" << "" << QRect(0, 0, 392, 125);
    QTest::newRow("portrait") << "portrait" << "" << QRect(-16, 16, 145, 109);
    QTest::newRow("gameTitle") << "gameTitle" << "Vintobolt" << QRect(136, 24, 249, 17);
    const char* captions[] = {"автор:", "дата:", "статус:", "сайт:", "e-mail:"};
    const int widths[] = {193, 169, 65, 193, 193};
    for (int i = 0; i < 5; ++i) {
        const int top = 40 + 16 * i;
        const char* caption = kAboutLabels[2 + i];
        const char* value = kAboutLabels[7 + i];
        QTest::newRow(caption) << caption << captions[i] << QRect(136, top, 49, 17);
        QTest::newRow(value) << value << kAboutValues[i] << QRect(192, top, widths[i], 17);
    }
}

void LifecycleTest::aboutGeometry()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    program->showAbout();
    FrmAbout* about = program->about();
    QVERIFY(about);
    QCOMPARE(about->size(), QSize(392, 125));
    QCOMPARE(about->palette().color(QPalette::Window), QColor(224, 224, 224));

    const QList<QWidget*> named = about->findChildren<QWidget*>(name);
    QCOMPARE(named.size(), 1);
    QWidget* widget = named.first();
    if (!text.isEmpty()) QCOMPARE(qobject_cast<QLabel*>(widget)->text(), text);
    QCOMPARE(widget->geometry(), geometry);
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->text()));
}

// About is modeless, and a second About only brings the open one forward.
void LifecycleTest::aboutComesToFront()
{
    FrmGame* game = openGameBySplash();
    QVERIFY(game);
    click(button(game, "aboutButton"));
    QPointer<FrmAbout> about = program->about();
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowActive(about));
    QVERIFY(!about->isModal());
    // The window system keeps it above the game window.
    QCOMPARE(about->windowHandle()->transientParent(), game->windowHandle());

    game->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(game));
    click(button(game, "aboutButton"));
    QCOMPARE(program->about(), about.data());
    QVERIFY(QTest::qWaitForWindowActive(about));
    int abouts = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        abouts += w->objectName() == "aboutWindow" && w->isVisible();
    QCOMPARE(abouts, 1);

    // The game goes on beside it, and it stays open across a new game.
    click(button(game, "goButton"));
    QVERIFY(program->game());
    click(button(game, "newGameButton"));
    QCOMPARE(program->about(), about.data());
    // Above the next game window, as soon as it is shown.
    FrmSplash* splash = program->splash();
    QVERIFY(splash);
    click(splash);
    FrmGame* next = program->game();
    QVERIFY(next);
    QCOMPARE(about->windowHandle()->transientParent(), next->windowHandle());
    QVERIFY(!about->isModal());
}

// A click on the window or any of its labels and its picture closes it; a
// click on the title strip or its title does not.
void LifecycleTest::aboutClosesOnClick_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("closes");
    for (const char* label : kAboutLabels) QTest::newRow(label) << label << true;
    QTest::newRow("portrait") << "portrait" << true;
    QTest::newRow("window") << "aboutWindow" << true;
    QTest::newRow("titleStrip") << "titleStrip" << false;
    QTest::newRow("stripTitle") << "stripTitle" << false;
}

void LifecycleTest::aboutClosesOnClick()
{
    QFETCH(QString, name);
    QFETCH(bool, closes);
    program->showAbout();
    FrmAbout* about = program->about();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QWidget* target = about;
    QPoint spot(300, 118);  // a bare spot of the window
    if (name != "aboutWindow") {
        const QList<QWidget*> named = about->findChildren<QWidget*>(name);
        QCOMPARE(named.size(), 1);
        target = named.first();
        spot = target->rect().center();
        if (name == "portrait") spot = QPoint(40, 60);  // inside the window, not under a label
    }
    // Pressed and released where the player sees it, wherever Qt delivers it.
    const QPoint inWindow = target->mapTo(about, spot);
    QWidget* under = about->childAt(inWindow);
    QWidget* receiver = under && !under->testAttribute(Qt::WA_TransparentForMouseEvents) ? under : about;
    QTest::mouseClick(receiver, Qt::LeftButton, {}, receiver->mapFrom(about, inWindow));
    QCOMPARE(program->about() == nullptr, closes);

    // The right button never counts as a click.
    if (!closes) return;
    program->showAbout();
    about = program->about();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QTest::mouseClick(about, Qt::RightButton, {}, QPoint(300, 118));
    QVERIFY(program->about());
}

void LifecycleTest::aboutDragsByTitleStrip()
{
    program->showAbout();
    FrmAbout* about = program->about();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    for (const char* name : {"titleStrip", "stripTitle"}) {
        QWidget* strip = child(about, name);
        const QPoint start = about->pos();
        const QPoint pointer = strip->mapToGlobal(QPoint(30, 8));
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(30, 8));
        QTest::mouseMove(strip, strip->mapFromGlobal(pointer + QPoint(15, 9)));
        QTest::mouseRelease(strip, Qt::LeftButton, {}, strip->mapFromGlobal(pointer + QPoint(15, 9)));
        QCOMPARE(about->pos(), start + QPoint(15, 9));
        QVERIFY(program->about());

        QTest::mousePress(strip, Qt::RightButton, {}, QPoint(30, 8));
        QTest::mouseMove(strip, QPoint(60, 12));
        QTest::mouseRelease(strip, Qt::RightButton, {}, QPoint(60, 12));
        QCOMPARE(about->pos(), start + QPoint(15, 9));
    }
}

// In the running event loop: New game leaves the program running although
// for a moment no window is open; Exit with the About window open closes all
// three windows and ends the loop.
void LifecycleTest::programRunsUntilExit()
{
    QStringList seen;
    QTimer::singleShot(0, this, [&] {
        program->showSplash();
        click(program->splash());
        click(button(program->game(), "newGameButton"));
        QTimer::singleShot(100, this, [&] {
            if (program->splash() && !program->game()) seen << "splash after new game";
            click(program->splash());
            FrmGame* game = program->game();
            if (!game) return;
            click(button(game, "aboutButton"));
            if (!program->about()) return;
            seen << "game and About";
            // About stays open across a new game, and Exit closes it too.
            click(button(game, "newGameButton"));
            if (program->about() && program->splash()) seen << "About across a new game";
            click(program->splash());
            game = program->game();
            if (!game) return;
            click(button(game, "exitButton"));
            seen << "exit";
        });
    });
    QTimer::singleShot(10000, this, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(seen, QStringList({"splash after new game", "game and About", "About across a new game", "exit"}));
    QVERIFY(!program->game());
    QVERIFY(!program->splash());
    QVERIFY(!program->about());
}

// Alt+F4 or the window manager's close on the game window, with the About
// window open: as Exit, every window closes and the program ends.
void LifecycleTest::windowSystemCloseIsExit()
{
    bool closed = false;
    QTimer::singleShot(0, this, [&] {
        FrmGame* game = openGameBySplash();
        if (!game) return;
        click(button(game, "aboutButton"));
        if (!program->about()) return;
        closed = game->windowHandle()->close();
    });
    QTimer::singleShot(10000, this, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(closed);
    QVERIFY(!program->game());
    QVERIFY(!program->splash());
    QVERIFY(!program->about());
}

QTEST_MAIN(LifecycleTest)
// With two screens (run with the offscreen platform's two-screen
// configuration), a game window moved to the second screen keeps the game
// there: About opens over it, and a new game's splash and game window open
// on that screen too, not on the primary one.
void LifecycleTest::windowsOpenOnTheGameWindowsScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) QSKIP("needs two screens: run with two_screens.json");
    QScreen* second = screens.at(1);
    QVERIFY(second != QGuiApplication::primaryScreen());

    FrmGame* game = openGameBySplash();
    QVERIFY(game);
    QCOMPARE(game->screen(), QGuiApplication::primaryScreen());
    game->move(second->availableGeometry().topLeft() + QPoint(100, 100));
    QTRY_COMPARE(game->screen(), second);

    click(button(game, "aboutButton"));
    QWidget* about = program->about();
    QVERIFY(about);
    QCOMPARE(about->screen(), second);
    QCOMPARE(about->geometry().center(), second->availableGeometry().center());
    about->close();

    click(button(game, "newGameButton"));
    FrmSplash* splash = program->splash();
    QVERIFY(splash);
    QCOMPARE(splash->screen(), second);
    QCOMPARE(splash->geometry().center(), second->availableGeometry().center());
    click(splash);
    QVERIFY(program->game());
    QCOMPARE(program->game()->screen(), second);
}

#include "lifecycle_test.moc"
