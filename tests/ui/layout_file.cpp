// Writes the windows' layout as the end-to-end tests read it, so that the
// sizes, the controls' places and what a reader is told of them come from the
// windows themselves: each window's title and client size, the rectangle of
// each named control in its window's coordinates, and its role, name, hint
// and whether it is shown, as a screen reader has them. And the facts of the
// game the tests look for, each from its one definition: the app id and the
// application's name, the lists each place fills the selectors with, in
// order, the place list, the log's separator and the endings' banners, and
// the cues a reader hears where the log says nothing.
//
// Usage: layout_file OUT.json (run offscreen)

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaEnum>
#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>

#include "frm_about.h"
#include "frm_game.h"
#include "frm_splash.h"
#include "log.h"
#include "pictures.h"
#include "program.h"
#include "start.h"
#include "texts.h"
#include "world.h"

using namespace vintobolt::ui;
using vintobolt::Lines;

namespace {

QJsonArray rectangle(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

QJsonArray texts(const Lines& lines)
{
    QJsonArray out;
    for (std::string_view line : lines) out.append(text(line));
    return out;
}

// What a screen reader has of a control: its role as Qt names it ("Button",
// "EditableText", "Graphic"...), its name, its hint or description, and
// whether it is shown.
QJsonObject accessible(QWidget* control)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    if (!iface) return {};
    return {{"role", QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role())},
            {"name", iface->text(QAccessible::Name)},
            {"hint", iface->text(QAccessible::Description)},
            {"shown", control->isVisibleTo(control->window())}};
}

QJsonObject describe(QWidget* window)
{
    window->ensurePolished();
    QJsonObject controls, readers;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || control->objectName().startsWith("qt_")) continue;
        controls[control->objectName()] =
            rectangle(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
        readers[control->objectName()] = accessible(control);
    }
    return {{"title", window->windowTitle()},
            {"size", QJsonArray{window->width(), window->height()}},
            {"controls", controls},
            {"accessible", readers}};
}

// Each place as the selectors show it on arrival, its lists in order; the
// objects as a new game has them.
QJsonArray rooms()
{
    QJsonArray out;
    for (const vintobolt::Place& place : vintobolt::places())
        out.append(QJsonObject{{"key", text(place.key)},
                               {"object_placeholder", text(place.objectPlaceholder)},
                               {"objects", texts(vintobolt::objectList(place, vintobolt::GameFlags{}))},
                               {"actions", texts(place.actions)}});
    return out;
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
    const QJsonObject layout{
        {"app_id", VINTOBOLT_APP_ID},
        {"application", QGuiApplication::applicationDisplayName()},
        {"game", describe(&game)},
        {"about", describe(&about)},
        {"splash", describe(&splash)},
        {"rooms", rooms()},
        {"places", texts(vintobolt::placeList())},
        {"log", QJsonObject{{"separator", text(vintobolt::kSeparator)},
                            {"loss_banner", text(vintobolt::kLossBanner)},
                            {"victory_banner", text(vintobolt::kVictoryBanner)}}},
        {"cues", QJsonObject{{"new_game", QString::fromUtf8(kNewGameCue)},
                             {"no_answer", QString::fromUtf8(kNoAnswerCue)}}}};
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(QJsonDocument(layout).toJson());
    return 0;
}
