#include "announcer.h"

#include <QtCore/QTimer>
#include <QtGui/QAccessible>

#include "accessible.h"

namespace vintobolt::ui {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

Announcer::Announcer(QWidget* window) : window(window) {}

// What the game says while it handles one event goes out as one
// announcement once it is done with it.
void Announcer::say(const QString& text)
{
    if (text.isEmpty()) return;
    if (toSay.isEmpty()) QTimer::singleShot(0, window, [this] { announce(); });
    toSay << text;
}

void Announcer::announce()
{
    if (toSay.isEmpty()) return;
    QAccessibleAnnouncementEvent announcement(window, toSay.join(u'\n'));
    QAccessible::updateAccessibility(&announcement);
    toSay.clear();
}

// What was announced leaves nothing behind; what is still to say is dropped.
void Announcer::clear() { toSay.clear(); }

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
