// The Windows part of the platform.

#include "platform_parts.h"

#include <QtWidgets/QWidget>
#include <windows.h>

namespace vintobolt::ui::windows {

// A tool window has no task-bar button.
void keepOffTaskbar(QWidget* window)
{
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
}

}  // namespace vintobolt::ui::windows
