#pragma once
// The game's own accessible interfaces, for screen readers: the roles a few
// widgets ask for (the announcements are notifications in a status bar, the
// About window a dialog), the log's text as a reader reads it, and the
// selectors' text fields without the selection the focus brings (their
// interface is the selector unit's). Installed once, before the first window
// (by the program; once, however often asked).

class QWidget;

namespace vintobolt::ui {

void installAccessibleInterfaces();

// Makes the widget an announcement (before a reader first asks about it).
void markAsAnnouncement(QWidget* widget);
// Makes the widget a status bar for a screen reader.
void markAsStatusBar(QWidget* widget);
// Makes the window a dialog for a screen reader.
void markAsDialog(QWidget* window);

// Keeps Qt's warnings that a screen reader answered a key late, and its
// AT-SPI bridge's notes on what a reader asked of it that it leaves undone,
// off the standard error; every other message goes on to the handler set
// before.
void quietReaderWarnings();

}  // namespace vintobolt::ui
