// Vintobolt: a text adventure in Russian. No command line, no settings, no
// files: a game lives in its window until a new game or the exit. A second
// start in the same desktop session brings the running game to the front.

#include <QtWidgets/QApplication>

#include <cstdio>

#include "environment.h"
#include "session.h"
#include "windows.h"

int main(int argc, char* argv[])
{
    // Without a desktop Qt would abort: one line instead, and a plain failure.
    if (const QString why = vintobolt::ui::whyNoDesktop(); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return 1;
    }
    const QVariantMap platformData = vintobolt::ui::platformDataFromEnvironment();
    QApplication app(argc, argv);
    vintobolt::ui::setUpApplication();
    vintobolt::ui::Windows windows;
    vintobolt::ui::Session session(windows);
    if (session.handOver(platformData)) return 0;
    windows.showSplash();
    return app.exec();
}
