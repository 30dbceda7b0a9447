#pragma once
// What Qt (6.4) does not offer for every window system, each with the reason:
// - keepOffTaskbar: no task-bar button (Windows, X11), the window otherwise
//   an ordinary top-level one;
// - onWayland: whether the windows are a Wayland compositor's clients;
// - drawOnActivation: a new frame when a Wayland compositor activates a window;
// - setTransientParent: a dialog kept above a window already on the screen;
// - activate: the window brought forward for another start, with its token
//   or startup id, and the launcher told that start is done (X11).

#include <QtCore/QVariantMap>

class QWidget;

namespace vintobolt::ui {

// Call before the window is first shown.
void keepOffTaskbar(QWidget* window);

// Whether the windows are a Wayland compositor's clients.
bool onWayland();

// On Wayland, makes the window draw itself anew when it is activated. Qt
// answers the compositor's configure that maps a window and activates it
// without a new frame when the window's size stays as it was, and a
// compositor that waits for that frame (sway) shows the window only when its
// wait times out, 200 ms late. Call before the window is first shown.
void drawOnActivation(QWidget* window);

// Keeps a secondary window (a dialog) above the other window, also when it is
// already on the screen: Qt tells the X server only when it maps the window.
// On Wayland the parent reaches the compositor at the window's next mapping.
void setTransientParent(QWidget* window, QWidget* parent);

// Brings a window to the front with the keyboard focus, for another start of
// the program whose platform data (org.freedesktop.Application's: the
// Wayland activation token, the X11 startup id) vouch for the request; an X11
// launcher that started that start is told it is done.
void activate(QWidget* window, const QVariantMap& platformData);

}  // namespace vintobolt::ui
