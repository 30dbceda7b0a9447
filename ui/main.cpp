// Vintobolt: a text adventure in Russian. No command line, no settings, no
// files: a game lives in its window until a new game or the exit.

#include <QtGui/QIcon>
#include <QtWidgets/QApplication>

#include "windows.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vintobolt");
    QApplication::setDesktopFileName("invalid.vintobolt.Vintobolt");
    QApplication::setWindowIcon(QIcon(":/pictures/icon.svg"));

    vintobolt::ui::Windows windows;
    windows.start();
    return app.exec();
}
