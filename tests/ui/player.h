#pragma once
// The player's hands on the windows: real mouse clicks and key presses,
// delivered the way Qt delivers them.

#include <QtGui/QAccessible>
#include <QtGui/QStyleHints>
#include <QtGui/QWheelEvent>
#include <QtTest/QSpontaneKeyEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "frm_game.h"
#include "log.h"
#include "log_box.h"
#include "program.h"

namespace vintobolt::testing {

// The window's control of that object name and type, or null with a warning.
template <class T = QWidget>
T* child(const QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(name);
    if (!found) qWarning("no %s", name);
    return found;
}
inline QComboBox* box(const QWidget* window, const char* name) { return child<QComboBox>(window, name); }
inline QPushButton* button(const QWidget* window, const char* name)
{
    return child<QPushButton>(window, name);
}
// The game window's log.
inline ui::LogBox* logBox(const QWidget* window)
{
    return static_cast<ui::LogBox*>(child<QPlainTextEdit>(window, "log"));
}

// Types text that QTest::keyClicks cannot (it knows only ASCII keys).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Clicks into the selector's text field, selects what is there and types over it.
inline void typeInto(QComboBox* box, const QString& text)
{
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeText(box->lineEdit(), text);
}

// Opens the selector's list with its arrow and clicks the item.
inline bool pick(QComboBox* box, const QString& item)
{
    const int row = box->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0) { qWarning() << "no item" << item; return false; }
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QAbstractItemView* view = box->view();
    if (!QTest::qWaitForWindowExposed(view->window())) { qWarning("no popup"); return false; }
    const QModelIndex index = view->model()->index(row, box->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    // The list ignores a release that comes within a double click's time of
    // its opening (see fastDoubleClick()).
    QTest::qWait(2 * QApplication::doubleClickInterval());
    const QPoint spot = view->visualRect(index).center();
    QTest::mouseMove(view->viewport(), spot);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, spot);
    if (!QTest::qWaitFor([&] { return !view->window()->isVisible(); }, 2000)) {
        qWarning() << "popup stays" << view->currentIndex() << index << box->currentText();
        return false;
    }
    return true;
}

// Makes picking from the lists fast; a test calls it in its initTestCase().
inline void fastDoubleClick() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(40); }

inline void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// Turns the wheel (120 a notch, positive away from the player) over the
// widget's point, as the window system delivers it: a wheel event that the
// widget ignores goes on to its parent, as one Qt makes itself would not.
inline void turnWheel(QWidget* widget, QPoint at, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(widget, &event);
}

// What the log shows, one "\n" a line break.
inline QString logOf(const QWidget* window)
{
    return logBox(window)->toPlainText();
}

// What the window is telling a screen reader at once: its announcements, in
// the order they were made.
inline QStringList announcements(const QWidget* window)
{
    QStringList said;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (iface && iface->role() == QAccessible::Notification && w->isVisible())
            said << iface->text(QAccessible::Name);
    }
    return said;
}

// A text of the core's, such as the log's separator and the endings' banners.
inline QString coreText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The start of an ordinary log entry, as the log shows it.
inline const QString kEntryStart = '\n' + coreText(kSeparator) + '\n';

// Opens a game window at once, as the splash would, and waits until it is on
// screen (and, unless told otherwise, has the focus). For a test's init().
inline bool openGame(ui::Program*& program, ui::FrmGame*& game, bool waitActive = true)
{
    program = new ui::Program;
    program->showGame();
    game = program->game();
    if (!game) return false;
    return waitActive ? QTest::qWaitForWindowActive(game) : QTest::qWaitForWindowExposed(game);
}

// Closes every window and lets the deferred deletions happen. For a test's cleanup().
inline void closeAll(ui::Program*& program)
{
    delete program;
    program = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace vintobolt::testing
