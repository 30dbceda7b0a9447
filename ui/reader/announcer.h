#pragma once
// What a screen reader says at once, with no key pressed: each new answer of
// the game, the place after a move, the opening story. Orca speaks an
// announcement whole, after what it is already saying, but not text added to
// a read-only box. Qt 6.8 and later send one for the window (a polite
// QAccessibleAnnouncementEvent); Orca 48 stops whatever it is saying for
// each, the announcement before too, so what is said at one time (the place
// and an answer's entries) goes as one. Before 6.8 Qt has no such event, and Orca
// speaks a notification whole as soon as it appears; so each announcement is
// a widget whose accessible role is a notification, shown once. Orca says the
// word «уведомление» before each, except before one that lies in a status
// bar: so the notifications lie in one, a child of the window. None of them
// has a size or takes input: the player sees nothing of it (a workaround of
// Qt before 6.8, docs/workarounds.md).

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <vector>

namespace vintobolt::ui {

class Announcer {
public:
    explicit Announcer(QWidget* window);

    // Says the text after whatever is being said.
    void say(const QString& text);
    // Takes away what was said before: a reader has had it by the next press.
    void clear();

private:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void announce();

    QWidget* window;
    QStringList toSay;  // what the next announcement says, in order
#else
    QWidget* statusBar;                   // the notifications' parent
    std::vector<QPointer<QWidget>> said;  // the notifications shown
#endif
};

}  // namespace vintobolt::ui
