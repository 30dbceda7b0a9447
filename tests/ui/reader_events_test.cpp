// The order in which a screen reader hears of the log after Execute and Go:
// first its caret at the end of the text, the log already focused, then its
// focus. A reader that learns of the focus otherwise reads the log's name and
// the line at its caret aloud before the answer («журнал игры только для
// чтения текст.» and the last line again); told of the caret of the focused
// log first, it takes the focus quietly. (Qt's own caret event, as the press
// moves the caret to the end, comes before the log has the focus: the reader
// passes it over.) The caret is told a character off the end: Orca takes no
// note of a caret told where it was told last, as after a press that matched
// nothing, and asks for the caret's place as it reads the word.
//
// And what the window says by itself, as announcements: the new game's once,
// at the window's first activation alone, and the newest answer again at F2.
//
// Qt hands accessibility events to a handler only while an assistive
// technology is active, which it is only on a desktop's accessibility bus:
// the test runs on an X server with a session bus and AT-SPI's bus, Qt
// asked to connect to it (QT_LINUX_ACCESSIBILITY_ALWAYS_ON).

#include <QtGui/QAccessible>

#include "frm_about.h"
#include "frm_game.h"
#include "player.h"
#include "program.h"
#include "log.h"
#include "texts.h"

using namespace vintobolt::testing;
using vintobolt::ui::FrmGame;
using vintobolt::ui::Program;

namespace {

// What the reader is told of the log, in order: "focus", or "caret N" and
// whether the log has the focus as the reader hears it.
QStringList told;
QObject* watched = nullptr;
// What the game announced, in order.
QStringList announced;

void hear(QAccessibleEvent* event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        announced << static_cast<QAccessibleAnnouncementEvent*>(event)->message();
#else
    // An announcement is a notification shown in the window.
    if (event->type() == QAccessible::ObjectShow && event->accessibleInterface() &&
        event->accessibleInterface()->role() == QAccessible::Notification)
        announced << event->accessibleInterface()->text(QAccessible::Name);
#endif
    if (event->object() != watched) return;
    if (event->type() == QAccessible::TextCaretMoved) {
        const bool focused = event->accessibleInterface()->state().focused;
        told << QString("caret %1%2")
                    .arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition())
                    .arg(focused ? ", focused" : "");
    } else if (event->type() == QAccessible::Focus) {
        told << QStringLiteral("focus");
    }
}

}  // namespace

class ReaderEventsTest : public QObject {
    Q_OBJECT

private:
    Program* program = nullptr;
    FrmGame* game = nullptr;

private slots:
    void initTestCase()
    {
        QTRY_VERIFY2(QAccessible::isActive(), "Qt did not connect to the accessibility bus");
        QAccessible::installUpdateHandler(hear);
    }
    void init()
    {
        announced.clear();
        QVERIFY(openGame(program, game));
        watched = logBox(game);
        told.clear();
        // The opening, at the window's first activation.
        QTRY_COMPARE(announced.size(), 1);
        QVERIFY2(announced[0].startsWith("Новая игра.\n"), qPrintable(announced[0]));
        announced.clear();
    }
    void cleanup()
    {
        watched = nullptr;
        announced.clear();
        closeAll(program);
    }

    void caretIsToldBeforeTheFocus_data();
    void caretIsToldBeforeTheFocus();
    void onlyTheFirstActivationAnnounces_data();
    void onlyTheFirstActivationAnnounces();
    void answersAreOneAnnouncement();
};

void ReaderEventsTest::caretIsToldBeforeTheFocus_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("object");  // Execute with these, or Go to the place
    QTest::addColumn<QString>("action");
    QTest::newRow("execute") << "executeButton" << "комната" << "осмотреть";
    QTest::newRow("execute, no answer") << "executeButton" << "объект" << "действие";
    QTest::newRow("go") << "goButton" << "баня" << "";
}

// The player presses with the keyboard: Space on the focused button, the
// focus then moves from the button to the log.
void ReaderEventsTest::caretIsToldBeforeTheFocus()
{
    QFETCH(QString, press);
    QFETCH(QString, object);
    QFETCH(QString, action);
    if (press == "goButton") {
        box(game, "placeSelector")->setEditText(object);
    } else {
        box(game, "objectSelector")->setEditText(object);
        box(game, "actionSelector")->setEditText(action);
    }
    // Twice: the second press finds the log's caret at the end already.
    for (int round = 0; round < 2; ++round) {
        QPushButton* pressed = button(game, qPrintable(press));
        pressed->setFocus();
        QTRY_VERIFY(pressed->hasFocus());
        told.clear();
        QTest::keyClick(pressed, Qt::Key_Space);
        QTRY_VERIFY(logBox(game)->hasFocus());
        // Right before the focus: the caret a character off the end, the log
        // already focused; asked, the log gives the end.
        const int end = logBox(game)->document()->characterCount() - 1;
        const QString offTheEnd = QString("caret %1, focused").arg(end - 1);
        const QString heard = QString("round %1: %2").arg(round).arg(told.join("; "));
        const qsizetype focus = told.indexOf("focus");
        QVERIFY2(focus > 0 && told[focus - 1] == offTheEnd, qPrintable(heard));
        QVERIFY2(told.count("focus") == 1, qPrintable(heard));
        QCOMPARE(QAccessible::queryAccessibleInterface(logBox(game))->textInterface()->cursorPosition(), end);
    }
}

// The game window active again, after About closed or after another window
// had the keyboard, says nothing by itself; F2 then says the newest answer,
// as it was, and again at a second press.
void ReaderEventsTest::onlyTheFirstActivationAnnounces_data()
{
    QTest::addColumn<QString>("away");
    QTest::newRow("About closed") << "about";
    QTest::newRow("another window") << "window";
    QTest::newRow("About, then another window") << "both";
}

void ReaderEventsTest::onlyTheFirstActivationAnnounces()
{
    QFETCH(QString, away);
    box(game, "placeSelector")->setEditText("баня");
    QTest::mouseClick(button(game, "goButton"), Qt::LeftButton);
    QTRY_COMPARE(announced.size(), 1);
    const QString answer = announced[0];
    QVERIFY2(answer.startsWith("баня.\n"), qPrintable(answer));

    for (int round = 0; round < 2; ++round) {
        announced.clear();
        if (away != "window") {
            QTest::mouseClick(button(game, "aboutButton"), Qt::LeftButton);
            QVERIFY(program->about() && QTest::qWaitForWindowActive(program->about()));
            QTest::keyClick(program->about(), Qt::Key_Escape);
            QTRY_VERIFY(!program->about());
            QVERIFY(QTest::qWaitForWindowActive(game));
        }
        if (away != "about") {
            QWidget other;
            other.resize(200, 100);
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            game->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(game));
        }
        // What the activation might have set off is done by now.
        QCoreApplication::processEvents();
        QCOMPARE(announced, QStringList());

        QTest::keyClick(game->windowHandle(), Qt::Key_F2);
        QTRY_COMPARE(announced, QStringList{answer});
    }
}

// From Qt 6.8 on the window announces what the game says: a press's answer,
// the new place's name first after a move, as one announcement (Orca 48
// stops the announcement before for each new one), the short cue for a press
// that matches nothing, and the opening with the cue of a new game; a loss's
// answer and banner together.
void ReaderEventsTest::answersAreOneAnnouncement()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QSKIP("before Qt 6.8 the announcements are notifications (accessibility_test)");
#else
    struct Press {
        const char* button;
        QString object, action;
    };
    // The last, a loss: its answer and its banner, two entries of the log.
    for (const Press& press : {Press{"executeButton", "комната", "осмотреть"}, Press{"goButton", "баня", ""},
                               Press{"executeButton", "объект", "действие"}, Press{"goButton", "камера пыток", ""},
                               Press{"executeButton", "красный рычаг", "нажать"}}) {
        if (QString(press.button) == "goButton") {
            box(game, "placeSelector")->setEditText(press.object);
        } else {
            box(game, "objectSelector")->setEditText(press.object);
            box(game, "actionSelector")->setEditText(press.action);
        }
        const QString before = logOf(game);
        announced.clear();
        button(game, press.button)->click();
        QTRY_VERIFY(!announced.isEmpty());
        const QString answer = vintobolt::ui::spoken(logOf(game).mid(before.size()));
        const QString expected = logOf(game) == before ? QString(vintobolt::ui::kNoAnswerCue)
                                 : QString(press.button) == "goButton" ? press.object + ".\n" + answer
                                                                    : answer;
        QCOMPARE(announced, QStringList{expected});
    }
    QVERIFY(logOf(game).contains(QString::fromUtf8(vintobolt::kLossBanner.data(), vintobolt::kLossBanner.size())));
#endif
}

QTEST_MAIN(ReaderEventsTest)
#include "reader_events_test.moc"
