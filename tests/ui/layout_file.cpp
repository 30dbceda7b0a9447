// Writes the windows' layout as the end-to-end tests read it, so that the
// sizes and the controls' places come from the windows themselves: each
// window's title and client size, and the rectangle of each named control in
// its window's coordinates; and the game's app id.
//
// Usage: layout_file OUT.json (run offscreen)

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

#include "frm_about.h"
#include "frm_game.h"
#include "frm_splash.h"
#include "pictures.h"
#include "program.h"
#include "start.h"

using namespace vintobolt::ui;

namespace {

QJsonArray rectangle(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

QJsonObject describe(QWidget* window)
{
    window->ensurePolished();
    QJsonObject controls;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || control->objectName().startsWith("qt_")) continue;
        controls[control->objectName()] =
            rectangle(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
    }
    return {{"title", window->windowTitle()},
            {"size", QJsonArray{window->width(), window->height()}},
            {"controls", controls}};
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) return 2;
    QApplication application(argc, argv);
    setUpApplication();
    PictureSet pictures;
    FrmGame game(pictures);
    FrmAbout about(pictures);
    FrmSplash splash{QPixmap()};
    const QJsonObject layout{{"app_id", VINTOBOLT_APP_ID},
                             {"game", describe(&game)},
                             {"about", describe(&about)},
                             {"splash", describe(&splash)}};
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(QJsonDocument(layout).toJson());
    return 0;
}
