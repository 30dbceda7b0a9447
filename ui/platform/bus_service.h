#pragma once
// One game per desktop session. The running game owns its desktop id as a
// name on the session bus and answers org.freedesktop.Application there, as
// a desktop entry with DBusActivatable=true expects; starting the game again
// (from the menu, or vintobolt in a terminal) brings the running game to the
// front instead of opening a second one. Where there is no session bus, every
// start is a game of its own. Nothing is written anywhere.

#include <QtCore/QObject>
#include <QtCore/QVariantMap>

namespace vintobolt::ui {

// What the desktop gave this start for bringing a window to the front, as
// org.freedesktop.Application's platform data: the Wayland activation token
// and the X11 startup id. Read it before QApplication is built, which takes
// the startup id out of the environment.
QVariantMap platformDataFromEnvironment();

class BusService : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Takes the game's name on the session bus. If another game has it, asks
    // that one to come to the front (with this start's platform data) and
    // returns true: this process then ends without a window. False when this
    // game now owns the name, when there is no session bus, or when the
    // running game does not answer.
    bool handOver(const QVariantMap& platformData);

signals:
    // Another start has been handed over to this game, or a launcher asks
    // for it (org.freedesktop.Application's Activate or Open): its windows
    // are to come forward, with the platform data given.
    void activateAsked(const QVariantMap& platformData);
};

}  // namespace vintobolt::ui
