#pragma once
// The program's pictures, rendered from the compiled-in drawings once, at the
// screen's device pixel ratio, and kept for every window and every game.
// One picture takes 0.5 to 7 ms to render at once or twice its size (measured
// with tools/contact-sheet.sh), all of them together some 40 ms at twice the
// size; so the rendering happens while the splash is up, one picture per turn
// of the event loop, and never during a command.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QPixmap>

#include "picture.h"

namespace vintobolt::ui {

class PictureSet {
public:
    // The name of a scene's drawing ("workshop" ...).
    static QString sceneName(Picture scene);
    // What a screen reader says of a picture, by the name of its drawing.
    static QString description(const QString& name);

    // The pictures drawn at this ratio; a different ratio draws them anew.
    void setDevicePixelRatio(qreal ratio);

    // Renders one picture not yet rendered; false when none is left.
    bool renderNext();
    // Renders whatever is not yet rendered.
    void renderAll();
    // Whether every picture is rendered.
    bool complete() const;

    // A picture by the name of its drawing, rendered now if it is not yet.
    const QPixmap& picture(const QString& name);
    const QPixmap& scene(Picture scene) { return picture(sceneName(scene)); }

private:
    qreal ratio = 1.0;
    QHash<QString, QPixmap> rendered;
};

}  // namespace vintobolt::ui
