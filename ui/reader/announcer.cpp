#include "announcer.h"

#include <QtGui/QAccessible>

#include "accessible.h"

namespace vintobolt::ui {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

Announcer::Announcer(QWidget* window) : window(window) {}

void Announcer::say(const QString& text)
{
    if (text.isEmpty()) return;
    QAccessibleAnnouncementEvent announcement(window, text);
    QAccessible::updateAccessibility(&announcement);
}

// An announcement leaves nothing behind to take away.
void Announcer::clear() {}

#else

namespace {

// A widget that shows nothing and takes no input. No size: a reader's review
// of the window (Orca's flat review) passes over it, where it would read the
// last answer again at the top.
void makeUnseen(QWidget* widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setGeometry(0, 0, 0, 0);
    widget->lower();
    widget->show();
}

}  // namespace

Announcer::Announcer(QWidget* window) : statusBar(new QWidget(window))
{
    markAsStatusBar(statusBar);
    makeUnseen(statusBar);
}

void Announcer::say(const QString& text)
{
    if (text.isEmpty()) return;
    auto* note = new QWidget(statusBar);
    markAsAnnouncement(note);
    note->setAccessibleName(text);
    makeUnseen(note);
    said.emplace_back(note);
}

void Announcer::clear()
{
    for (const QPointer<QWidget>& note : said) delete note.data();
    said.clear();
}

#endif

}  // namespace vintobolt::ui
