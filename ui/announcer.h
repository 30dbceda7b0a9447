#pragma once
// What a screen reader says at once, with no key pressed: each new answer of
// the game, the place after a move, the opening story. Orca speaks a
// notification whole as soon as it appears, after what it is already saying,
// but not text added to a read-only box; so each announcement is a widget
// whose accessible role is a notification, shown once. Orca says the word
// «уведомление» before each, except before one that lies in a status bar:
// so the announcements lie in one, a child of the window. None of them
// paints anything or takes input: the player sees nothing of it.

#include <QtCore/QPointer>
#include <QtCore/QString>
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
    QWidget* statusBar;
    std::vector<QPointer<QWidget>> said;
};

}  // namespace vintobolt::ui
