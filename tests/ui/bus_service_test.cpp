// One game per desktop session: a second start of the real program hands
// over to the game of this test, which owns the name on a private session
// bus (the bus of the test's own session, tests/support/run_in_session.py
// --bus, which ends with it), and ends; the game's open window comes to the
// front; another program asking for the name does not take it away. Without
// a session bus the program starts a game of its own.

#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusReply>
#include <QtWidgets/QApplication>

#include "frm_about.h"
#include "frm_game.h"
#include "frm_splash.h"
#include "player.h"
#include "bus_service.h"
#include "program.h"
#include "start.h"

using namespace vintobolt::testing;
using vintobolt::ui::BusService;
using vintobolt::ui::Program;

class BusServiceTest : public QObject {
    Q_OBJECT

private:
    Program* program = nullptr;
    BusService* bus = nullptr;
    QString binary = qEnvironmentVariable("VINTOBOLT_GAME");

    // Starts the real program; returns its exit code once it ends, or -1 if
    // it still runs after the time given.
    int startSecond(const QProcessEnvironment& environment, int waitMs)
    {
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(binary, {});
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

    // What a launcher does for an entry with DBusActivatable=true: on a bus
    // connection of its own, it calls Activate on the object whose path is
    // the desktop id with slashes. Returns the error, or an empty text.
    QString launcherActivates(const QVariantMap& platformData)
    {
        QDBusConnection launcher = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "launcher");
        QDBusMessage call = QDBusMessage::createMethodCall(
            "invalid.vintobolt.Vintobolt", "/invalid/vintobolt/Vintobolt",
            "org.freedesktop.Application", "Activate");
        call << platformData;
        // The event loop runs meanwhile: the game in this process answers.
        QDBusPendingCallWatcher reply(launcher.asyncCall(call, 5000));
        QSignalSpy finished(&reply, &QDBusPendingCallWatcher::finished);
        const bool answered = reply.isFinished() || finished.wait(10000);
        QDBusConnection::disconnectFromBus("launcher");
        if (!answered) return "no answer";
        return reply.isError() ? reply.error().name() + ": " + reply.error().message() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(binary).isExecutable(), qPrintable(binary));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: the test runs in a session with one (run_in_session.py --bus)");
        vintobolt::ui::setUpApplication();
        program = new Program;
        bus = new BusService;
        program->answerOtherStarts(*bus);
        QVERIFY(!bus->handOver({}));  // the first game: the name is ours
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(VINTOBOLT_APP_ID));
    }
    void cleanupTestCase()
    {
        delete bus;
        closeAll(program);
    }
    void cleanup() { program->exitAll(); }

    void secondStartBringsTheGameForward_data();
    void secondStartBringsTheGameForward();
    void nameStaysTheGames();
    void withoutSessionBusEveryStartIsAGame();
};

// Whatever is open comes to the front over the window that covered it: the
// game window, or the splash while a new game begins; the About window stays
// open beside the game. The same happens whether the program is started a
// second time or a launcher asks the running game over the bus, and the
// start's activation token comes along.
void BusServiceTest::secondStartBringsTheGameForward_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<bool>("byLauncher");
    QTest::newRow("game window") << "game" << false;
    QTest::newRow("splash of a new game") << "splash" << false;
    QTest::newRow("game and About") << "about" << false;
    QTest::newRow("game window, a launcher's Activate") << "game" << true;
    QTest::newRow("splash, a launcher's Activate") << "splash" << true;
}

void BusServiceTest::secondStartBringsTheGameForward()
{
    QFETCH(QString, open);
    QFETCH(bool, byLauncher);
    QWidget* front = nullptr;
    if (open == "splash") {
        program->showSplash();
        front = program->splash();
        // The splash stays up however long the second start takes, which
        // on a loaded machine may be longer than the splash's two seconds.
        if (front) child<QTimer>(front, "tickTimer")->stop();
    } else {
        program->showGame();
        front = program->game();
        if (open == "about") program->showAbout();
    }
    QVERIFY(front);
    QVERIFY(QTest::qWaitForWindowExposed(front));

    QWidget cover;
    cover.resize(800, 600);
    cover.show();
    cover.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&cover));

    QSignalSpy asked(bus, &BusService::activateAsked);
    if (byLauncher) {
        QCOMPARE(launcherActivates({{"activation-token", "token-of-the-second-start"}}), QString());
    } else {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_ACTIVATION_TOKEN", "token-of-the-second-start");
        QCOMPARE(startSecond(environment, 10000), 0);
    }
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).toMap().value("activation-token").toString(),
             QString("token-of-the-second-start"));
    QVERIFY(QTest::qWaitForWindowActive(front));
    QCOMPARE(program->about() != nullptr, open == "about");
    // Nothing else opened here: one game or one splash, as before.
    int games = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        games += w->isVisible() && (w->objectName() == "gameWindow" || w->objectName() == "splashWindow");
    QCOMPARE(games, 1);
}

// Another program on the bus that asks for the game's name, even to replace
// its owner, does not get it: the game keeps it, and the next start still
// hands over to it.
void BusServiceTest::nameStaysTheGames()
{
    const QString name = VINTOBOLT_APP_ID;
    QDBusConnectionInterface* ours = QDBusConnection::sessionBus().interface();
    QCOMPARE(ours->serviceOwner(name).value(), QDBusConnection::sessionBus().baseService());
    {
        QDBusConnection rival = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "rival");
        QVERIFY(rival.isConnected());
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> asked = rival.interface()->registerService(
            name, QDBusConnectionInterface::ReplaceExistingService, QDBusConnectionInterface::AllowReplacement);
        QVERIFY2(asked.isValid(), qPrintable(asked.error().message()));
        QVERIFY(asked.value() != QDBusConnectionInterface::ServiceRegistered);
        QCOMPARE(ours->serviceOwner(name).value(), QDBusConnection::sessionBus().baseService());
    }
    QDBusConnection::disconnectFromBus("rival");

    program->showGame();
    QVERIFY(program->game() && QTest::qWaitForWindowExposed(program->game()));
    QSignalSpy asked(bus, &BusService::activateAsked);
    QCOMPARE(startSecond(QProcessEnvironment::systemEnvironment(), 10000), 0);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(ours->serviceOwner(name).value(), QDBusConnection::sessionBus().baseService());
}

// On a bus that is not there, the program starts as it always did: it is
// still running (its splash, then its game) when the test ends it.
void BusServiceTest::withoutSessionBusEveryStartIsAGame()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vintobolt-bus");
    QCOMPARE(startSecond(environment, 3000), -1);
}

QTEST_MAIN(BusServiceTest)
#include "bus_service_test.moc"
