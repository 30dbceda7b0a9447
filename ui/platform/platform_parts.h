#pragma once
// The platform's parts for each window system, used by platform.cpp only.
// CMake builds the Windows part (platform_windows.cpp) on Windows, and the X11
// and Wayland parts (platform_x11.cpp, platform_wayland.cpp) on other Unix
// systems than macOS where it finds their libraries (xcb; wayland-client with
// the scanner and the activation protocol); platform_fallback.cpp stands in
// for a part not built. Off its window system (no X connection, say) each part
// does nothing.

#include <QtCore/QString>

class QWidget;

namespace vintobolt::ui {

namespace x11 {
void keepOffTaskbar(QWidget* window);
void tellTransientParent(QWidget* window, QWidget* parent);
// Tells the launcher of that start that it is done.
void endStartup(QWidget* window, const QString& startupId);
// Asks the window manager to activate the window for that start; returns
// whether it asked.
bool activateForStart(QWidget* window, const QString& startupId);
}  // namespace x11

namespace wayland {
QString ownActivationToken();
}  // namespace wayland

namespace windows {
void keepOffTaskbar(QWidget* window);
}  // namespace windows

}  // namespace vintobolt::ui
