// One game per desktop session: a second start of the real program hands
// over to the game of this test, which owns the name on a private session
// bus (the test runs under dbus-run-session), and ends; the game's open
// window comes to the front. Without a session bus the program starts a game
// of its own.

#include <QtCore/QProcess>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtWidgets/QApplication>

#include "frm_about.h"
#include "frm_game.h"
#include "frm_splash.h"
#include "player.h"
#include "session.h"
#include "windows.h"

using namespace vintobolt::testing;
using vintobolt::ui::Session;
using vintobolt::ui::Windows;

class SessionTest : public QObject {
    Q_OBJECT

private:
    Windows* windows = nullptr;
    Session* session = nullptr;
    QString program = qEnvironmentVariable("VINTOBOLT_GAME");

    // Starts the real program; returns its exit code once it ends, or -1 if
    // it still runs after the time given.
    int startSecond(const QProcessEnvironment& environment, int waitMs)
    {
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(program, {});
        if (!second.waitForStarted()) return -2;
        // The event loop runs meanwhile: the Activate call needs an answer.
        QSignalSpy finished(&second, &QProcess::finished);
        if (!finished.wait(waitMs)) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        vintobolt::ui::setUpApplication();
        windows = new Windows;
        session = new Session(*windows);
        QVERIFY(!session->handOver({}));  // the first game: the name is ours
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(VINTOBOLT_APP_ID));
    }
    void cleanupTestCase()
    {
        delete session;
        closeAll(windows);
    }
    void cleanup() { windows->exitAll(); }

    void secondStartBringsTheGameForward_data();
    void secondStartBringsTheGameForward();
    void withoutSessionBusEveryStartIsAGame();
};

// Whatever is open comes to the front over the window that covered it: the
// game window, or the splash while a new game begins; the About window stays
// open beside the game. The second start's activation token comes along.
void SessionTest::secondStartBringsTheGameForward_data()
{
    QTest::addColumn<QString>("open");
    QTest::newRow("game window") << "game";
    QTest::newRow("splash of a new game") << "splash";
    QTest::newRow("game and About") << "about";
}

void SessionTest::secondStartBringsTheGameForward()
{
    QFETCH(QString, open);
    QWidget* front = nullptr;
    if (open == "splash") {
        windows->showSplash();
        front = windows->splash();
    } else {
        windows->showGame();
        front = windows->game();
        if (open == "about") windows->showAbout();
    }
    QVERIFY(front);
    QVERIFY(QTest::qWaitForWindowExposed(front));

    QWidget cover;
    cover.resize(800, 600);
    cover.show();
    cover.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&cover));

    QSignalSpy activated(session, &Session::activated);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_ACTIVATION_TOKEN", "token-of-the-second-start");
    QCOMPARE(startSecond(environment, 10000), 0);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.at(0).at(0).toMap().value("activation-token").toString(),
             QString("token-of-the-second-start"));
    QVERIFY(QTest::qWaitForWindowActive(front));
    QCOMPARE(windows->about() != nullptr, open == "about");
    // Nothing else opened here: one game or one splash, as before.
    int games = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        games += w->isVisible() && (w->objectName() == "frmGame" || w->objectName() == "frmSplash");
    QCOMPARE(games, 1);
}

// On a bus that is not there, the program starts as it always did: it is
// still running (its splash, then its game) when the test ends it.
void SessionTest::withoutSessionBusEveryStartIsAGame()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vintobolt-bus");
    QCOMPARE(startSecond(environment, 3000), -1);
}

QTEST_MAIN(SessionTest)
#include "session_test.moc"
