// The real program's command line: --version and --help answered, anything
// else refused, all without a window. The program runs with no display at
// all (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM), where opening a window
// would end it with Qt's fatal error instead of these answers; a single-dash
// option goes to Qt first, so those rows run on the offscreen platform, where
// a refusal must still come before any window.

#include <QtCore/QProcess>
#include <QtTest/QtTest>

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
};

void CommandLineTest::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // a pattern for the whole output
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("platform");
    const QString none = "";
    const QString version = QRegularExpression::escape("vintobolt " VINTOBOLT_VERSION "\n");
    const QString usage = "Использование: vintobolt \\[--help \\| --version\\]\n[^\n]+\n";
    auto refused = [](const QString& argument) {
        return "vintobolt: [^\n]*«" + QRegularExpression::escape(argument) + "»[^\n]*\n";
    };
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << none << none;
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << none << none;
    QTest::newRow("--help --version") << QStringList{"--help", "--version"} << 0 << usage << none << none;
    QTest::newRow("unknown option") << QStringList{"--fullscreen"} << 2 << none << refused("--fullscreen") << none;
    QTest::newRow("an argument") << QStringList{"баня"} << 2 << none << refused("баня") << none;
    QTest::newRow("--version with an argument")
        << QStringList{"--version", "x"} << 2 << none << refused("x") << none;
    QTest::newRow("unknown short option") << QStringList{"-v"} << 2 << none << refused("-v") << "offscreen";
    QTest::newRow("Qt's option, then --version")
        << QStringList{"-style", "Fusion", "--version"} << 0 << version << none << "offscreen";
    QTest::newRow("Qt's option, then an unknown one")
        << QStringList{"-style", "Fusion", "-v"} << 2 << none << refused("-v") << "offscreen";
}

void CommandLineTest::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, platform);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(name);
    environment.insert("LC_ALL", "C.UTF-8");
    QTemporaryDir runtime;
    if (!platform.isEmpty()) {
        environment.insert("QT_QPA_PLATFORM", platform);
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
    }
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
