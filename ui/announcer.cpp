#include "announcer.h"

#include <QtGui/QAccessible>

#include "accessible.h"

namespace vintobolt::ui {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void Announcer::say(const QString& text)
{
    if (text.isEmpty()) return;
    QAccessibleAnnouncementEvent announcement(window, text);
    QAccessible::updateAccessibility(&announcement);
}

// An announcement leaves nothing behind to take away.
void Announcer::clear() {}

#else

void Announcer::say(const QString& text)
{
    if (text.isEmpty()) return;
    auto* note = new QWidget(window);
    markAsAnnouncement(note);
    note->setAccessibleName(text);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setFocusPolicy(Qt::NoFocus);
    // No size: a reader's review of the window (Orca's flat review) passes
    // over it, where it would read the last answer again at the top.
    note->setGeometry(0, 0, 0, 0);
    note->lower();
    // A child added to a window already on screen stays hidden until shown.
    note->show();
    said.emplace_back(note);
}

void Announcer::clear()
{
    for (const QPointer<QWidget>& note : said) delete note.data();
    said.clear();
}

#endif

}  // namespace vintobolt::ui
