// The real program's command line: -h or --help and -v or --version
// answered, anything else refused, all without a window, and nothing written
// but the answer or the refusal: no message of Qt's, with XDG_RUNTIME_DIR
// unset as Qt warns of. Each row runs in one of three places: with no display
// at all (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM), where opening a
// window would end the program with Qt's fatal error instead of these
// answers; on the offscreen platform; and on the X server of the test's own
// session (tests/support/run_in_session.py), which ends with it.
// A single-dash option that is not the game's goes to Qt first, and those
// rows answer after Qt has read them, where Qt has something to say.

#include <QtCore/QProcess>
#include <QtTest/QtTest>

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void answers_data();
    void answers();

private:
    QString display;
};

// The session's X server, which the rows on X11 are given; no other row sees
// it.
void CommandLineTest::initTestCase()
{
    display = qEnvironmentVariable("DISPLAY");
    QVERIFY2(!display.isEmpty(), "no X server: the test runs in a session with one (run_in_session.py --x11)");
}

void CommandLineTest::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // a pattern for the whole output
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("place");  // "", "offscreen" or "x11"
    const QString none = "";
    const QString version = QRegularExpression::escape("vintobolt " VINTOBOLT_VERSION "\n");
    const QString usage = "Использование: vintobolt \\[-h \\| --help \\| -v \\| --version\\]\n[^\n]+\n";
    auto refused = [](const QString& argument) {
        return "vintobolt: [^\n]*«" + QRegularExpression::escape(argument) + "»[^\n]*\n";
    };
    const QString noDesktop = "vintobolt: игре нужен рабочий стол, а его нет \\([^\n]+\\)\n";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << none << none;
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << none << none;
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << none << none;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << none << none;
    QTest::newRow("--help --version") << QStringList{"--help", "--version"} << 0 << usage << none << none;
    QTest::newRow("-v -h") << QStringList{"-v", "-h"} << 0 << version << none << none;
    QTest::newRow("-h, on X11") << QStringList{"-h"} << 0 << usage << none << "x11";
    QTest::newRow("-v, on X11") << QStringList{"-v"} << 0 << version << none << "x11";
    QTest::newRow("unknown option") << QStringList{"--fullscreen"} << 2 << none << refused("--fullscreen") << none;
    QTest::newRow("an argument") << QStringList{"баня"} << 2 << none << refused("баня") << none;
    QTest::newRow("--version with an argument")
        << QStringList{"--version", "x"} << 2 << none << refused("x") << none;
    QTest::newRow("unknown short option") << QStringList{"-f"} << 2 << none << refused("-f") << "offscreen";
    QTest::newRow("Qt's option, then --version")
        << QStringList{"-style", "Fusion", "--version"} << 0 << version << none << "offscreen";
    QTest::newRow("Qt's option, then -h, on X11")
        << QStringList{"-style", "Fusion", "-h"} << 0 << usage << none << "x11";
    QTest::newRow("Qt's option, then -v, no display")
        << QStringList{"-style", "Fusion", "-v"} << 0 << version << none << none;
    QTest::newRow("Qt's option, then an unknown one")
        << QStringList{"-style", "Fusion", "-f"} << 2 << none << refused("-f") << "offscreen";
    QTest::newRow("Qt's option, then an unknown one, on X11")
        << QStringList{"-style", "Fusion", "-f"} << 2 << none << refused("-f") << "x11";
    // Qt's -qwindowtitle takes the -v after it for its value: the game would
    // start, and without a display it says so.
    QTest::newRow("-v as the value of Qt's option, no display")
        << QStringList{"-qwindowtitle", "-v"} << 1 << none << noDesktop << none;
}

void CommandLineTest::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, place);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
        environment.remove(name);
    environment.insert("LC_ALL", "C.UTF-8");
    if (place == "offscreen") environment.insert("QT_QPA_PLATFORM", "offscreen");
    if (place == "x11") environment.insert("DISPLAY", display);
    QProcess game;
    game.setProcessEnvironment(environment);
    game.start(qEnvironmentVariable("VINTOBOLT_GAME"), arguments);
    QVERIFY(game.waitForFinished(20000));
    const QString stdOut = QString::fromUtf8(game.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(game.readAllStandardError());
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QVERIFY2(game.exitCode() == status, qPrintable(QString::number(game.exitCode()) + ": " + stdErr));
    QVERIFY2(QRegularExpression("\\A(?:" + out + ")\\z").match(stdOut).hasMatch(), qPrintable(stdOut));
    QVERIFY2(QRegularExpression("\\A(?:" + err + ")\\z").match(stdErr).hasMatch(), qPrintable(stdErr));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
