#pragma once
// What Qt (6.4) does not offer for every window system, each with the reason.
// The work for each window system is in its own part (platform_parts.h).
// docs/workarounds.md lists the workarounds with their versions and tests.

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
// launcher that started that start is told it is done. A start on Wayland
// that brings neither gets the window marked as wanting attention.
void activate(QWidget* window, const QVariantMap& platformData);

// Whether the compositor brings a window forward only when it maps it anew
// (sway): a window that is to come to the front is hidden and shown again,
// where it loses its place. Elsewhere a raise and an activation keep it.
bool raisedOnlyWhenMapped();

}  // namespace vintobolt::ui
