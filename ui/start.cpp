#include "start.h"

#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <optional>

#include "bus_service.h"
#include "command_line.h"
#include "environment.h"
#include "platform.h"
#include "program.h"
#include "qt_messages.h"

namespace vintobolt::ui {

void setUpApplication()
{
    useUtf8CharacterType();
    quietFalseAlarms();
    QGuiApplication::setApplicationName("Vintobolt");
    QGuiApplication::setDesktopFileName(QStringLiteral(VINTOBOLT_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(":/pictures/icon.svg"));

    // The game is played in Russian whatever the desktop's language, and so
    // are Qt's own texts: the context menus of the log and the selectors.
    // Without the translation installed they stay in English.
    auto* qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
}

int run(int argc, char* argv[], const std::function<void(Program&)>& started)
{
    // Before QApplication, which needs a display: an answer needs none. With
    // Qt's own options among them, the arguments are read once Qt has taken
    // its own.
    const bool qtOptions = hasQtOptions(argc, argv);
    if (!qtOptions)
        if (const std::optional<int> answered = answerCommandLine(argc, argv)) return *answered;
    // Without a desktop Qt would abort, with a core dump: one line instead,
    // and a plain failure. Qt's options around an answer are taken out all
    // the same, on the platform that needs no display.
    const QString noDesktop = choosesPlatform(argc, argv) ? QString() : whyNoDesktop();
    const bool answersWithoutDesktop = !noDesktop.isEmpty() && qtOptions && asksAnyAnswer(argc, argv);
    if (!noDesktop.isEmpty() && !answersWithoutDesktop) {
        std::fprintf(stderr, "%s\n", qPrintable(noDesktop));
        return 1;
    }
    if (answersWithoutDesktop) qputenv("QT_QPA_PLATFORM", "offscreen");
    // From Qt 6.5 on, the platform's services ask the desktop portal for its
    // version as QApplication starts, and a QApplication gone before the
    // reply leaks the call. With Qt's options among the arguments, the start
    // may only answer or refuse the command line once Qt has taken its own,
    // so it asks the portal nothing; a game started so ("-style fusion")
    // needs nothing of it: it opens no files and no links
    // (docs/workarounds.md).
    if (QT_VERSION >= QT_VERSION_CHECK(6, 5, 0) && qtOptions) qputenv("QT_NO_XDG_DESKTOP_PORTAL", "1");
    // Read before QApplication, which takes the startup id out of the
    // environment.
    const QVariantMap platformData = platformDataFromEnvironment();
    HeldQtMessages heldQtMessages;
    QApplication app(argc, argv);
    if (const std::optional<int> answered = answerCommandLine(argc, argv)) {
        heldQtMessages.drop();
        return *answered;
    }
    // An answer's option was the value of one of Qt's ("-qwindowtitle -v").
    if (answersWithoutDesktop) {
        heldQtMessages.drop();
        std::fprintf(stderr, "%s\n", qPrintable(noDesktop));
        return 1;
    }
    heldQtMessages.release();
    setUpApplication();
    Program program;
    BusService bus;
    program.answerOtherStarts(bus);
    if (bus.handOver(platformData)) return 0;
    program.showSplash();
    if (started) started(program);
    return app.exec();
}

}  // namespace vintobolt::ui
