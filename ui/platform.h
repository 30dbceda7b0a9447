#pragma once
// What Qt does not offer for every window system: keeping a window off the
// task bar (and the pager) while it stays an ordinary top-level window, which
// takes the keyboard focus and counts as a window when the last one closes.

class QWidget;

namespace vintobolt::ui {

// Call before the window is first shown.
void keepOffTaskbar(QWidget* window);

// Keeps a secondary window (a dialog) above the other window, also when it is
// already on the screen: Qt tells the X server only when it maps the window.
// On Wayland the parent reaches the compositor at the window's next mapping.
void setTransientParent(QWidget* window, QWidget* parent);

}  // namespace vintobolt::ui
