#pragma once
// What Qt does not offer for every window system: keeping a window off the
// task bar (and the pager) while it stays an ordinary top-level window, which
// takes the keyboard focus and counts as a window when the last one closes.

class QWidget;

namespace vintobolt::ui {

// Call before the window is first shown.
void keepOffTaskbar(QWidget* window);

}  // namespace vintobolt::ui
