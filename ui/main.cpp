// Vintobolt: a text adventure in Russian. No command line, no settings, no
// files: a game lives in its window until a new game or the exit.

#include <QtWidgets/QApplication>

#include "windows.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    vintobolt::ui::setUpApplication();
    vintobolt::ui::Windows windows;
    windows.showSplash();
    return app.exec();
}
