#pragma once
// What the program needs of the environment it is started in: a desktop
// session to open its windows on, and text in UTF-8 whatever the locale.

#include <QtCore/QString>

namespace vintobolt::ui {

// Why the windows cannot open, in one line for the terminal: no display is
// set for the window system Qt is to use (Wayland or X11), or the one set
// does not answer. Empty when one answers, or when Qt is asked for a platform
// that needs no display (QT_QPA_PLATFORM=offscreen). Call before the
// QApplication is built: without a display Qt gives up with an abort.
QString whyNoDesktop();

// Qt's X11 windows also name themselves in the C library's character set
// (WM_NAME, beside the UTF-8 _NET_WM_NAME), and Qt 6.4 leaves that set as the
// locale has it: started with no locale or LANG=C, the Russian titles reach
// the window manager as Latin-1 garbage. Qt 6.5 and later switch the
// character type to UTF-8 themselves, and there this does nothing
// (docs/workarounds.md). Call once the QApplication is built, which sets the
// locale from the environment.
void useUtf8CharacterType();

}  // namespace vintobolt::ui
