// The parts of the platform that this build has not got (platform_parts.h
// says which CMake builds): each does nothing, or answers that it did
// nothing.

#include "platform_parts.h"

namespace vintobolt::ui {

#if !defined(VINTOBOLT_HAVE_XCB)
namespace x11 {
void keepOffTaskbar(QWidget*) {}
void tellTransientParent(QWidget*, QWidget*) {}
void endStartup(QWidget*, const QString&) {}
bool activateForStart(QWidget*, const QString&) { return false; }
}  // namespace x11
#endif

#if !defined(VINTOBOLT_HAVE_WAYLAND)
namespace wayland {
QString ownActivationToken() { return {}; }
}  // namespace wayland
#endif

#if !defined(VINTOBOLT_HAVE_WINDOWS)
namespace windows {
void keepOffTaskbar(QWidget*) {}
}  // namespace windows
#endif

}  // namespace vintobolt::ui
