// What a screen reader gets from the game window: a Russian name for every
// control, the scene picture's description of its place, the log as text to
// read line by line, and each new entry as an insertion at the log's end.

#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QPlainTextEdit>

#include <climits>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLineEdit>

#include "accessible.h"
#include "frm_about.h"
#include "frm_game.h"
#include "passages.h"
#include "picture_table.h"
#include "pictures.h"
#include "player.h"
#include "program.h"
#include "qt_messages.h"
#include "winning_path.h"
#include "texts.h"
#include "world.h"

using namespace vintobolt::testing;
using vintobolt::ui::FrmGame;
using vintobolt::ui::Program;

// The separator's length, in characters (all of them ASCII).
const int kSeparatorWidth = int(vintobolt::kSeparator.size());

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    Program* program = nullptr;
    FrmGame* game = nullptr;

    QAccessibleInterface* accessible(const char* name) const
    {
        QWidget* widget = child(game, name);
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    // What a reader announces when the control gets the focus: a selector's
    // text field has it on the selector's behalf.
    QAccessibleInterface* focusable(const char* name) const
    {
        QWidget* widget = child(game, name);
        if (auto* box = qobject_cast<QComboBox*>(widget)) widget = box->lineEdit();
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    QAccessibleTextInterface* logText() const { return accessible("log")->textInterface(); }

    // Sets the place's text and presses Go in code, the focus left where it is.
    void setPlaceAndGo(const QString& place)
    {
        box(game, "placeSelector")->setEditText(place);
        button(game, "goButton")->click();
    }

    // Plays the way to win in code up to the fall into the Cellar.
    void playUntilTheCellar()
    {
        for (size_t i = 0; i <= kDescent; ++i) {
            const Move& move = kWinningPath[i];
            const QString object = QString::fromUtf8(move.object.data(), qsizetype(move.object.size()));
            if (move.isGo()) {
                setPlaceAndGo(object);
                continue;
            }
            box(game, "objectSelector")->setEditText(object);
            box(game, "actionSelector")->setEditText(QString::fromUtf8(move.action.data(), qsizetype(move.action.size())));
            button(game, "executeButton")->click();
        }
        QCOMPARE(child<QLabel>(game, "placeCaption")->text(), QString("подвал"));
    }

private slots:
    void init() { QVERIFY(openGame(program, game)); }
    void cleanup() { closeAll(program); }

    void names_data();
    void names();
    void namesAndHintsAreDistinct();
    void scenePictureDescribesItsPlace();
    void logReadsAsText();
    void logCaretWalksLines();
    void newEntryIsAnInsertionAtTheEnd_data();
    void newEntryIsAnInsertionAtTheEnd();
    void pressWithTheCaretAtTheStartAppendsAtTheEnd_data();
    void pressWithTheCaretAtTheStartAppendsAtTheEnd();
    void spokenText_data();
    void spokenText();
    void answersAreAnnounced_data();
    void answersAreAnnounced();
    void readerCaretStaysInTheText();
    void linesStandInOrderOnTheScreen();
    void rowsStandWhereTheyAreShown_data();
    void rowsStandWhereTheyAreShown();
    void aboutIsADialogReadOnce_data();
    void aboutIsADialogReadOnce();
    void falseAlarmsStayQuiet();
    void selectionTheFocusBringsIsNotTold_data();
    void selectionTheFocusBringsIsNotTold();
    void itemNames_data();
    void itemNames();
    void listItemsNamedWithoutBrackets();
    void hintsOncePerGame();
    void hintSpentWhenAboutOpens();
};

// Each control a reader meets, its role, and what names it: its own caption
// (a button, a label), the placeholder its field shows at the start (a
// selector), or a name of its own. The names are the window's; what a test
// checks is that each control has one, that it is the one a sighted player
// reads there, and that no two are alike.
enum class NamedBy { Caption, Placeholder, Own };
Q_DECLARE_METATYPE(NamedBy)

void AccessibilityTest::names_data()
{
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<NamedBy>("namedBy");
    QTest::addColumn<bool>("described");  // a hint, or what the picture shows
    QTest::newRow("objectSelector") << QAccessible::EditableText << NamedBy::Placeholder << true;
    QTest::newRow("actionSelector") << QAccessible::EditableText << NamedBy::Placeholder << true;
    QTest::newRow("placeSelector") << QAccessible::EditableText << NamedBy::Placeholder << true;
    QTest::newRow("executeButton") << QAccessible::Button << NamedBy::Caption << true;
    QTest::newRow("goButton") << QAccessible::Button << NamedBy::Caption << true;
    QTest::newRow("newGameButton") << QAccessible::Button << NamedBy::Caption << true;
    QTest::newRow("aboutButton") << QAccessible::Button << NamedBy::Caption << true;
    QTest::newRow("exitButton") << QAccessible::Button << NamedBy::Caption << true;
    QTest::newRow("log") << QAccessible::EditableText << NamedBy::Own << true;
    QTest::newRow("titleStrip") << QAccessible::Client << NamedBy::Own << true;
    QTest::newRow("placeHeading") << QAccessible::StaticText << NamedBy::Caption << false;
    QTest::newRow("placeCaption") << QAccessible::StaticText << NamedBy::Caption << true;
    QTest::newRow("scenePicture") << QAccessible::Graphic << NamedBy::Own << true;
    QTest::newRow("logo") << QAccessible::Graphic << NamedBy::Own << true;
}

// What a picture shows, from the picture table: the scene's at the start is
// the Workshop's.
static QString pictureDescription(const QString& control)
{
    using vintobolt::ui::PictureSet;
    return PictureSet::description(control == "scenePicture" ? PictureSet::sceneName(vintobolt::Picture::Workshop)
                                                             : control);
}

void AccessibilityTest::names()
{
    QFETCH(QAccessible::Role, role);
    QFETCH(NamedBy, namedBy);
    QFETCH(bool, described);
    const char* control = QTest::currentDataTag();
    QAccessibleInterface* iface = focusable(control);
    QVERIFY(iface && iface->isValid());
    // A selector's text field is named by its label alone.
    const auto labels = iface->relations(QAccessible::Label);
    const QString name = iface->text(QAccessible::Name).isEmpty() ? labels.value(0).first->text(QAccessible::Name)
                                                                  : iface->text(QAccessible::Name);
    QVERIFY(!name.isEmpty());
    QWidget* widget = child(game, control);
    switch (namedBy) {
    case NamedBy::Caption:
        if (auto* pressed = qobject_cast<QAbstractButton*>(widget))
            QCOMPARE(name, pressed->text());
        else
            QCOMPARE(name, child<QLabel>(game, control)->text());
        break;
    case NamedBy::Placeholder: QCOMPARE(name, qobject_cast<QComboBox*>(widget)->currentText()); break;
    case NamedBy::Own: break;
    }
    QCOMPARE(iface->role(), role);
    const QString description = iface->text(QAccessible::Description);
    QCOMPARE(!description.isEmpty(), described);
    if (role == QAccessible::Graphic) QCOMPARE(description, pictureDescription(control));
    QVERIFY(description != name);
    // Reachable from the window, as a reader walks it.
    QAccessibleInterface* up = iface->parent();
    while (up && up->object() != game) up = up->parent();
    QVERIFY(up);
}

// No two controls are named alike, nor given the same hint: a reader tells
// them apart by what it says of them.
void AccessibilityTest::namesAndHintsAreDistinct()
{
    QSet<QString> names, hints;
    int count = 0;
    for (const char* control : {"objectSelector", "actionSelector", "placeSelector", "executeButton", "goButton",
                                "newGameButton", "aboutButton", "exitButton", "log", "titleStrip", "placeHeading",
                                "placeCaption", "scenePicture", "logo"}) {
        QAccessibleInterface* iface = focusable(control);
        const auto labels = iface->relations(QAccessible::Label);
        names << (iface->text(QAccessible::Name).isEmpty() ? labels.value(0).first->text(QAccessible::Name)
                                                           : iface->text(QAccessible::Name));
        if (const QString hint = iface->text(QAccessible::Description); !hint.isEmpty()) {
            hints << hint;
            ++count;
        }
    }
    QCOMPARE(names.size(), 14);
    QCOMPARE(hints.size(), count);
}

// Every place's picture comes with its own description, which begins with
// the place's name; the place caption names the place. Each picture's
// description is the one listed.
void AccessibilityTest::scenePictureDescribesItsPlace()
{
    using vintobolt::ui::PictureSet;
    QAccessibleInterface* picture = accessible("scenePicture");
    QAccessibleInterface* place = accessible("placeCaption");
    QCOMPARE(picture->text(QAccessible::Description).section(':', 0, 0), place->text(QAccessible::Name));
    QSet<QString> seen{picture->text(QAccessible::Description)};
    for (int i = 0; i < vintobolt::kOrdinaryRoomCount; ++i) {
        const vintobolt::Place& room = vintobolt::places()[i];
        const QString key = coreText(room.key);
        setPlaceAndGo(key);
        const QString description = picture->text(QAccessible::Description);
        QCOMPARE(description.section(':', 0, 0), key);
        QVERIFY(description.size() > key.size() + 10);
        QCOMPARE(description, PictureSet::description(PictureSet::sceneName(room.picture)));
        QCOMPARE(place->text(QAccessible::Name), key);
        seen.insert(description);
    }
    QCOMPARE(seen.size(), vintobolt::kOrdinaryRoomCount);
    // Every picture of the table that a reader is told of has a description
    // of its own.
    QSet<QString> described;
    int count = 0;
    for (const vintobolt::PictureEntry& entry : vintobolt::kPictureTable) {
        if (entry.description.empty()) continue;
        described << coreText(entry.description);
        ++count;
    }
    QCOMPARE(described.size(), count);
}

// The log as a reader sees it: read-only text, the whole log, line by line.
void AccessibilityTest::logReadsAsText()
{
    setPlaceAndGo("баня");
    QAccessibleInterface* iface = accessible("log");
    QVERIFY(iface->state().readOnly);
    QVERIFY(iface->state().focusable);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    const QString shown = logOf(game);
    QCOMPARE(text->characterCount(), shown.size());
    QCOMPARE(text->text(0, text->characterCount()), shown);

    // The separator before the Bathhouse's text is a line of its own, and the
    // line after it begins the text.
    const int separator = shown.lastIndexOf(kEntryStart) + 1;
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(separator + 5, QAccessible::LineBoundary, &start, &end),
             coreText(vintobolt::kSeparator));
    QCOMPARE(start, separator);
    QCOMPARE(end, separator + kSeparatorWidth);
    const QString next = text->textAtOffset(separator + kSeparatorWidth + 2, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, separator + kSeparatorWidth + 1);
    QVERIFY(next.size() > 10);
    QVERIFY(shown.mid(start).startsWith(next));
}

// The caret stands at the end after a command, and the arrow keys move it
// line by line, where the reader follows it; the keys select but never edit.
void AccessibilityTest::logCaretWalksLines()
{
    setPlaceAndGo("баня");
    QPlainTextEdit* txt = logBox(game);
    QVERIFY(txt->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QVERIFY(txt->hasFocus());
    QAccessibleTextInterface* text = logText();
    const QString shown = logOf(game);
    QCOMPARE(text->cursorPosition(), text->characterCount());

    int start = -1, end = -1;
    QTest::keyClick(txt, Qt::Key_Home);
    const int lastLine = text->cursorPosition();
    QVERIFY(lastLine < text->characterCount());
    QString line = text->textAtOffset(lastLine, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, lastLine);
    QVERIFY(shown.endsWith(line));

    // Up to the separator line, one line at a time.
    const int separator = shown.lastIndexOf(kEntryStart) + 1;
    for (int i = 0; i < 40 && text->cursorPosition() > separator + kSeparatorWidth; ++i) {
        const int before = text->cursorPosition();
        QTest::keyClick(txt, Qt::Key_Up);
        QVERIFY(text->cursorPosition() < before);
    }
    line = text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    QCOMPARE(line, coreText(vintobolt::kSeparator));

    QTest::keyClick(txt, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end).size(), end - start);
    QCOMPARE(logOf(game), shown);
}

// A command's answer reaches the log as one insertion at its end, holding just
// the new entry: the change that Qt's text box reports to a listening screen
// reader as QAccessibleTextInsertEvent(position, text), so the reader says the
// answer and not the whole log. (Qt 6.4 hands no accessibility event to an
// update handler while no assistive technology is active, as offscreen, so
// the change itself is what can be watched here.)
void AccessibilityTest::newEntryIsAnInsertionAtTheEnd_data()
{
    QTest::addColumn<QString>("place");  // Go there; or, if empty, Execute on the room
    QTest::newRow("go") << "баня";
    QTest::newRow("execute") << "";
}

void AccessibilityTest::newEntryIsAnInsertionAtTheEnd()
{
    QFETCH(QString, place);
    struct Change { int from, removed, added; };
    QList<Change> changes;
    connect(logBox(game)->document(), &QTextDocument::contentsChange, this,
            [&](int from, int removed, int added) { changes.append({from, removed, added}); });
    const QString before = logOf(game);
    if (place.isEmpty()) {
        box(game, "objectSelector")->setEditText("комната");
        box(game, "actionSelector")->setEditText("осмотреть");
        button(game, "executeButton")->click();
    } else {
        setPlaceAndGo(place);
    }
    const QString added = logOf(game).mid(before.size());
    QVERIFY(added.startsWith(kEntryStart));

    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].from, before.size());
    QCOMPARE(changes[0].removed, 0);
    QCOMPARE(changes[0].added, added.size());
    QAccessibleTextInterface* text = logText();
    QCOMPARE(text->text(changes[0].from, changes[0].from + changes[0].added), added);
    // The caret is at the end of the new entry.
    QCOMPARE(text->cursorPosition(), changes[0].from + changes[0].added);
}

// A reader presses a button without moving the focus: the log keeps it, with
// its caret wherever the player left it, here at the very start. The answer
// still goes to the end of the log, and the caret follows it there.
void AccessibilityTest::pressWithTheCaretAtTheStartAppendsAtTheEnd_data()
{
    QTest::addColumn<QString>("place");  // Go there; or, if empty, Execute on the room
    QTest::addColumn<bool>("byAction");  // the reader's press action, or a click() in code
    QTest::newRow("execute, press action") << "" << true;
    QTest::newRow("go, press action") << "баня" << true;
    QTest::newRow("execute, click") << "" << false;
    QTest::newRow("go, click") << "баня" << false;
}

void AccessibilityTest::pressWithTheCaretAtTheStartAppendsAtTheEnd()
{
    QFETCH(QString, place);
    QFETCH(bool, byAction);
    setPlaceAndGo("кухня");  // a second entry, so that the start is well before the end
    box(game, "objectSelector")->setEditText("комната");
    box(game, "actionSelector")->setEditText("осмотреть");
    box(game, "placeSelector")->setEditText(place);
    QPlainTextEdit* txt = logBox(game);
    txt->setFocus();
    QTRY_VERIFY(txt->hasFocus());
    QTextCursor start = txt->textCursor();
    start.movePosition(QTextCursor::Start);
    txt->setTextCursor(start);
    QCOMPARE(txt->textCursor().position(), 0);

    const QString before = logOf(game);
    const char* name = place.isEmpty() ? "executeButton" : "goButton";
    if (byAction) {
        QAccessibleActionInterface* actions = accessible(name)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
    } else {
        button(game, name)->click();
    }
    QTRY_VERIFY(logOf(game).size() > before.size());
    QVERIFY(txt->hasFocus());
    const QString after = logOf(game);
    QCOMPARE(after.left(before.size()), before);
    QVERIFY(after.mid(before.size()).startsWith(kEntryStart));
    QCOMPARE(txt->textCursor().position(), txt->document()->characterCount() - 1);
}

// What a reader is given to say of a text of the log: the words and the
// sentences' marks, not the separators or the punctuation it would name.
void AccessibilityTest::spokenText_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("entry") << kEntryStart + "Кузя включил магнит." << "Кузя включил магнит.";
    QTest::newRow("lines") << kEntryStart + "Один.\nДва." << "Один.\nДва.";
    QTest::newRow("banner") << "\n\n" + coreText(vintobolt::kLossBanner) + "\nЕщё?" << "!провал!\nЕщё?";
    QTest::newRow("dialogue") << "- Робот-1, включи-ка пилу!\n-Стой!" << "Робот 1, включи ка пилу!\nСтой!";
    QTest::newRow("colon, semicolon") << "висит: он; тянет" << "висит, он, тянет";
    QTest::newRow("quotes, ellipsis") << "назвал его «Пузырь». Ну..." << "назвал его Пузырь. Ну.";
    QTest::newRow("brackets") << "робот (выше) [!]" << "робот выше!";
}

void AccessibilityTest::spokenText()
{
    QFETCH(QString, log);
    QFETCH(QString, spoken);
    QCOMPARE(vintobolt::ui::spoken(log), spoken);
}

// A press's answer is shown to a reader as notifications, one per entry or
// banner, the new place's name first after a move; the next press takes the
// old ones away. A press that matches nothing leaves the log exactly as it
// was and gives a reader a short cue instead. The opening, with the cue of a
// new game, is one notification, which a reader's key for silence stops
// whole. The notifications lie in a status bar, where Orca does not name
// their role, and, like it, have no size.
void AccessibilityTest::answersAreAnnounced_data()
{
    QTest::addColumn<QString>("command");  // "go" or "execute"
    QTest::addColumn<QString>("object");   // or, for Go, the place
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("answered");
    QTest::newRow("go") << "go" << "баня" << "" << true;
    QTest::newRow("execute") << "execute" << "комната" << "осмотреть" << true;
    QTest::newRow("execute, a typo") << "execute" << "комнта" << "осмотреть" << false;
    QTest::newRow("execute, another room's words") << "execute" << "бассейн" << "помыться" << false;
    QTest::newRow("execute, the placeholders") << "execute" << "объект" << "действие" << false;
    QTest::newRow("go, a prefix") << "go" << "бан" << "" << false;
    QTest::newRow("go, nothing typed") << "go" << "" << "" << false;
}

void AccessibilityTest::answersAreAnnounced()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QSKIP("announcements are Qt's announcement events here, heard in the Orca test");
#endif
    QFETCH(QString, command);
    QFETCH(QString, object);
    QFETCH(QString, action);
    QFETCH(bool, answered);
    // The window open: the cue of a new game and the opening, as one.
    QTRY_VERIFY(!announcements(game).isEmpty());
    QCOMPARE(announcements(game), QStringList{QString::fromUtf8(vintobolt::ui::kNewGameCue) + '\n' + vintobolt::ui::spoken(logOf(game))});
    for (QWidget* w : game->findChildren<QWidget*>()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (!iface || iface->role() != QAccessible::Notification) continue;
        QCOMPARE(iface->parent()->role(), QAccessible::StatusBar);
        QVERIFY(w->geometry().isEmpty() && w->parentWidget()->geometry().isEmpty());
        QVERIFY(iface->parent()->text(QAccessible::Name).isEmpty());
    }

    // An answer before, which a press of nothing leaves alone.
    box(game, "objectSelector")->setEditText("комната");
    box(game, "actionSelector")->setEditText("осмотреть");
    button(game, "executeButton")->click();
    const QString before = logOf(game);
    if (command == "go") {
        setPlaceAndGo(object);
    } else {
        box(game, "objectSelector")->setEditText(object);
        box(game, "actionSelector")->setEditText(action);
        button(game, "executeButton")->click();
    }
    QVERIFY(logBox(game)->hasFocus());
    QCOMPARE(logText()->cursorPosition(), logText()->characterCount());
    if (!answered) {
        QCOMPARE(logOf(game), before);
        QCOMPARE(announcements(game), QStringList{QString::fromUtf8(vintobolt::ui::kNoAnswerCue)});
        return;
    }
    const QString answer = vintobolt::ui::spoken(logOf(game).mid(before.size()));
    QCOMPARE(announcements(game), QStringList{command == "execute" ? answer : object + ".\n" + answer});

    setPlaceAndGo("кухня");
    QCOMPARE(announcements(game).size(), 1);
    QVERIFY(announcements(game)[0].startsWith("кухня.\n"));
}

// A reader moves the caret through the log's text interface; one past the
// end (as Orca's Say all asks) stays at the end.
void AccessibilityTest::readerCaretStaysInTheText()
{
    QAccessibleTextInterface* text = logText();
    const int count = text->characterCount();
    QTest::failOnWarning(QRegularExpression("."));
    text->setCursorPosition(count + 1);
    QCOMPARE(text->cursorPosition(), count);
    text->setCursorPosition(-1);
    QCOMPARE(text->cursorPosition(), 0);
}

// A reader's review of the screen places the log's lines by their
// characters: each line below the one before, inside the log.
void AccessibilityTest::linesStandInOrderOnTheScreen()
{
    setPlaceAndGo("баня");
    setPlaceAndGo("кухня");
    QPlainTextEdit* txt = logBox(game);
    QTextCursor start = txt->textCursor();
    start.movePosition(QTextCursor::Start);
    txt->setTextCursor(start);  // the top of the log in view
    QAccessibleTextInterface* text = logText();
    const QRect view(txt->viewport()->mapToGlobal(QPoint(0, 0)), txt->viewport()->size());
    int offset = 0, lineStart = 0, lineEnd = 0, lastTop = INT_MIN, lines = 0;
    while (offset < text->characterCount()) {
        text->textAtOffset(offset, QAccessible::LineBoundary, &lineStart, &lineEnd);
        const QRect r = text->characterRect(lineStart);
        if (r.bottom() > view.bottom()) break;  // the rest is below the view
        QVERIFY2(r.top() > lastTop, qPrintable(text->text(lineStart, lineEnd)));
        QVERIFY(view.contains(r.topLeft()));
        lastTop = r.top();
        ++lines;
        offset = lineEnd + 1;
    }
    QVERIFY(lines > 5);
}

// Where a reader's review of the window finds the log's rows. Qt places a
// range of text by its characters and the one after it. A row in view stands
// on a row of the screen of its own, each below the one before; a row
// scrolled above the view is nowhere (the window goes on above the log, and
// Orca reviews all it places within the window); the rows below the view
// stand below it.
void AccessibilityTest::rowsStandWhereTheyAreShown_data()
{
    QTest::addColumn<bool>("atEnd");
    QTest::newRow("the start in view") << false;
    QTest::newRow("the end in view") << true;
}

void AccessibilityTest::rowsStandWhereTheyAreShown()
{
    QFETCH(bool, atEnd);
    setPlaceAndGo("баня");
    setPlaceAndGo("кухня");
    QPlainTextEdit* txt = logBox(game);
    QTextCursor cursor = txt->textCursor();
    cursor.movePosition(atEnd ? QTextCursor::End : QTextCursor::Start);
    txt->setTextCursor(cursor);
    QAccessibleTextInterface* text = logText();
    const QRect view(txt->viewport()->mapToGlobal(QPoint(0, 0)), txt->viewport()->size());
    int start = 0, end = 0, firstTop = INT_MIN, lastBottom = INT_MIN, hidden = 0, shown = 0;
    QString row = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    while (start < text->characterCount()) {
        const QRect first = text->characterRect(start);
        QRect placed = first;
        for (int i = start + 1; i <= end; ++i) placed |= text->characterRect(i);
        if (placed.isNull()) {
            QVERIFY2(shown == 0, qPrintable("nowhere below the top of the view: " + row));
            ++hidden;
        } else {
            if (placed.top() > view.bottom()) break;  // the rest is below the view
            QVERIFY2(placed.height() == first.height(), qPrintable("not one row high: " + row));
            QVERIFY2(placed.top() > lastBottom, qPrintable("not below the row before: " + row));
            QVERIFY2(view.contains(placed.center()), qPrintable("not in view: " + row));
            if (shown++ == 0) firstTop = placed.top();
            lastBottom = placed.bottom();
        }
        const int before = start;
        row = text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
        QVERIFY2(start > before, qPrintable("no row after: " + row));
    }
    // The rows shown fill the view.
    QVERIFY(shown > 0 && lastBottom - firstTop > view.height() * 3 / 4);
    QCOMPARE(hidden > 0, atEnd);
}

// About is a dialog whose card a reader reads once: from its description,
// every label naming the picture, so that none is read as a text of its own.
// It closes from the keyboard.
void AccessibilityTest::aboutIsADialogReadOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void AccessibilityTest::aboutIsADialogReadOnce()
{
    QFETCH(int, key);
    button(game, "aboutButton")->click();
    QTRY_VERIFY(program->about());
    QAccessibleInterface* about = QAccessible::queryAccessibleInterface(program->about());
    QCOMPARE(about->role(), QAccessible::Dialog);
    const QString card = about->text(QAccessible::Description);
    for (QLabel* label : program->about()->findChildren<QLabel*>()) {
        // Not the picture, nor the title, which is the dialog's name.
        if (label->text().isEmpty() || label->text() == program->about()->windowTitle()) continue;
        QVERIFY2(card.contains(QString(label->text()).remove(':').replace('-', ' ')),
                 qPrintable(label->text()));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
        QVERIFY2(!iface->relations(QAccessible::Labelled).isEmpty(), qPrintable(label->text()));
    }
    QTest::keyClick(program->about(), Qt::Key(key));
    QTRY_VERIFY(!program->about());
}

// About opened from its button with Space ends the button's visit: back
// from About, the button has no hint left to tell.
void AccessibilityTest::hintSpentWhenAboutOpens()
{
    QPushButton* about = button(game, "aboutButton");
    about->setFocus();
    QTRY_VERIFY(about->hasFocus());
    QVERIFY(!accessible("aboutButton")->text(QAccessible::Description).isEmpty());  // its hint not yet told
    QTest::keyClick(about, Qt::Key_Space);
    QTRY_VERIFY(program->about() && program->about()->isActiveWindow());
    QTest::keyClick(program->about(), Qt::Key_Escape);
    QTRY_VERIFY(!program->about());
    QTRY_VERIFY(about->hasFocus());
    QCOMPARE(accessible("aboutButton")->text(QAccessible::Description), QString());
}

// Qt's two warnings of a screen reader answering a key late, its AT-SPI
// bridge's notes of what Orca 48 asks that it leaves undone or asks of
// objects gone, and that of its text input leaving a window already closed,
// are dropped, and they alone: a warning that only looks like them (a note in
// another category, another subscription, the same leave from a window still
// there), and other kinds of message, go on to the handler set before.
void AccessibilityTest::falseAlarmsStayQuiet()
{
#if QT_VERSION >= QT_VERSION_CHECK(7, 0, 0)
    QSKIP("the filter is built for the words of Qt 6's warnings only");
#endif
    static QStringList passed;
    passed.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { passed << message; });
    vintobolt::ui::quietFalseAlarms();
    vintobolt::ui::quietFalseAlarms();  // once more: still one filter, no loop
    qWarning() << "QSpiApplication::keyEventError " << "org.freedesktop.DBus.Error.NoReply" << "Did not receive a reply.";
    qWarning("QSpiApplication::notifyKeyboardListenerCallback with no queued key called");
    qWarning("QTextCursor::setPosition: Position '7' out of range");
    qWarning("the game: QSpiApplication::keyEventError");
    qCritical("QSpiApplication::keyEventError");
    const QLoggingCategory bridge("qt.accessibility.atspi");
    qCWarning(bridge) << "Subscription string not handled:" << QString("Window:Destroy:");
    qCWarning(bridge) << "AtSpiAdaptor::ScrollSubstringTo doesn'take take scroll type into account.";
    qCWarning(bridge) << "AtSpiAdaptor::componentInterface does not implement" << QString("ScrollTo")
                      << QString("/org/a11y/atspi/accessible/2147483697");
    qCWarning(bridge) << "Could not find accessible on path:" << QString("/org/a11y/atspi/accessible/2147483669");
    qWarning() << "WARNING QAccessibleTable::indexOfChild Fix my children..." << QAccessible::Client << "";
    qCInfo(bridge) << "AtSpiAdaptor::ScrollSubstringTo doesn'take take scroll type into account.";
    qCWarning(bridge) << "Could not find accessible on path:" << QString("/org/a11y/atspi/window");
    qCWarning(bridge) << "Subscription string not handled:" << QString("Object:Moved:");
    qWarning() << "AtSpiAdaptor::componentInterface does not implement" << QString("ScrollTo");
    const char* leave = "virtual void QtWaylandClient::QWaylandTextInputv3::zwp_text_input_v3_leave(wl_surface*) "
                        "Got leave event for surface %s focused surface 0x5630220c9040";
    const QMessageLogger textInput(nullptr, 0, nullptr, "qt.qpa.wayland.textinput");
    textInput.warning(leave, "0x0");
    textInput.warning(leave, "0x5630220c9e80");
    QMessageLogger(nullptr, 0, nullptr, "the.game").warning(leave, "0x0");
    qInstallMessageHandler(before);
    QCOMPARE(passed, QStringList({"QTextCursor::setPosition: Position '7' out of range",
                                  "the game: QSpiApplication::keyEventError",
                                  "QSpiApplication::keyEventError",
                                  "Could not find accessible on path: \"/org/a11y/atspi/window\"",
                                  "Subscription string not handled: \"Object:Moved:\"",
                                  "AtSpiAdaptor::componentInterface does not implement \"ScrollTo\"",
                                  QString::asprintf(leave, "0x5630220c9e80"),
                                  QString::asprintf(leave, "0x0")}));
}

// A selector's text field shows the whole text selected when the focus comes
// (the placeholder, so that typing replaces it; what Tab brings Qt to
// select): a reader is not told of that selection, which it would announce
// on every visit and again as it ends; a selection the player makes is told.
// A placeholder that is the selector's name is no text to a reader, which
// says that name already, until the player selects in it.
void AccessibilityTest::selectionTheFocusBringsIsNotTold_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("keys");  // what the player does after the window opens
    QTest::addColumn<bool>("told");
    QTest::addColumn<QString>("text");  // what a reader is told the field holds
    QTest::newRow("placeholder at the start") << "objectSelector" << "" << false << "";
    QTest::newRow("placeholder reached by Tab") << "actionSelector" << "tab" << false << "";
    QTest::newRow("typed text reached by Tab") << "objectSelector" << "type tab back" << false << "рука";
    QTest::newRow("placeholder, then Ctrl+A") << "objectSelector" << "ctrl+a" << true << "объект";
    QTest::newRow("placeholder, then Shift+Left") << "objectSelector" << "end shift+left" << true << "объект";
    QTest::newRow("a place's own placeholder") << "placeSelector" << "cellar tab tab" << false << "подвал";
}

void AccessibilityTest::selectionTheFocusBringsIsNotTold()
{
    QFETCH(QString, selector);
    QFETCH(QString, keys);
    QFETCH(bool, told);
    QFETCH(QString, text);
    auto press = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    };
    for (const QString& step : keys.split(' ', Qt::SkipEmptyParts)) {
        if (step == "tab") press(Qt::Key_Tab);
        if (step == "type") typeInto(box(game, "objectSelector"), "рука");
        if (step == "back") press(Qt::Key_Backtab, Qt::ShiftModifier);
        if (step == "ctrl+a") press(Qt::Key_A, Qt::ControlModifier);
        if (step == "end") press(Qt::Key_End);
        if (step == "shift+left") press(Qt::Key_Left, Qt::ShiftModifier);
        if (step == "cellar") {
            playUntilTheCellar();
            box(game, "objectSelector")->setFocus();
        }
    }
    QLineEdit* field = box(game, qPrintable(selector))->lineEdit();
    QVERIFY(field->hasFocus());
    QVERIFY(field->hasSelectedText());  // what a sighted player sees
    QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(field)->textInterface();
    QVERIFY(reader);
    QCOMPARE(reader->selectionCount(), told ? 1 : 0);
    int start = -1, end = -1;
    reader->selection(0, &start, &end);
    if (told) {
        QCOMPARE(start, field->selectionStart());
        QCOMPARE(end, field->selectionEnd());
    }
    QCOMPARE(reader->text(0, reader->characterCount()), text);
    QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Value), text);
    QVERIFY(reader->cursorPosition() <= reader->characterCount());
}

// The name a reader gives a list item: a bracket said as a pause.
void AccessibilityTest::itemNames_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::newRow("brackets") << "робот (ниже)" << "робот, ниже";
    QTest::newRow("no space before") << "робот(выше)" << "робот, выше";
    QTest::newRow("none") << "заяц с барабаном" << "заяц с барабаном";
}

void AccessibilityTest::itemNames()
{
    QFETCH(QString, item);
    QFETCH(QString, name);
    QCOMPARE(vintobolt::ui::itemName(item), name);
}

// The Workshop's robots are listed as the game names them, brackets and all;
// a reader names them without the brackets, in the list and once picked, and
// every other item by its text.
void AccessibilityTest::listItemsNamedWithoutBrackets()
{
    QComboBox* objects = box(game, "objectSelector");
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(objects->view());
    QVERIFY(list);
    QStringList shown, named;
    for (int row = 0; row < objects->count(); ++row) {
        shown << objects->itemText(row);
        QAccessibleInterface* item = list->child(row);
        QVERIFY(item);
        named << item->text(QAccessible::Name);
    }
    QVERIFY2(shown.contains("робот (выше)") && shown.contains("робот (ниже)"), qPrintable(shown.join(", ")));
    for (int row = 0; row < shown.size(); ++row)
            QCOMPARE(named[row], QString(shown[row]).replace(" (", ", ").remove(')'));
    // Picked, it is the item's own text, told as the list names it.
    objects->setCurrentIndex(objects->findText("робот (ниже)"));
    QCOMPARE(objects->currentText(), QString("робот (ниже)"));
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(objects->lineEdit());
    QCOMPARE(field->text(QAccessible::Value), QString("робот, ниже"));
    QCOMPARE(field->textInterface()->text(0, field->textInterface()->characterCount()), QString("робот, ниже"));
}

// Each control's hint is told on its first visit in a game and not again:
// the object selector's as the game starts, the others' on a first round of
// Tab, none on the second. A command's giving the log the focus tells no
// hint and spends none; a new game tells them all again.
void AccessibilityTest::hintsOncePerGame()
{
    const auto description = [] {
        return QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Description);
    };
    // The object selector has the focus as the game starts.
    const QString objectHint = description();
    QVERIFY(!objectHint.isEmpty());
    QCOMPARE(objectHint, focusable("objectSelector")->text(QAccessible::Description));
    const QString executeHint = accessible("executeButton")->text(QAccessible::Description);
    QVERIFY(!executeHint.isEmpty() && executeHint != objectHint);
    QAccessibleInterface* log = accessible("log");
    const QString logHint = log->text(QAccessible::Description);
    QVERIFY(logHint.contains("F2") && logHint.contains("F3"));

    // Execute: the log has the focus, with no hint; it still has one.
    box(game, "objectSelector")->setEditText("комната");
    box(game, "actionSelector")->setEditText("осмотреть");
    button(game, "executeButton")->click();
    QVERIFY(logBox(game)->hasFocus());
    QCOMPARE(description(), QString());
    box(game, "objectSelector")->setFocus();
    QCOMPARE(log->text(QAccessible::Description), logHint);

    QStringList hinted, again;
    const QWidget* start = QApplication::focusWidget();
    do {
        hinted << QApplication::focusWidget()->objectName() + ": " + description();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } while (QApplication::focusWidget() != start && hinted.size() < 20);
    do {
        if (!description().isEmpty()) again << QApplication::focusWidget()->objectName() + ": " + description();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } while (QApplication::focusWidget() != start && again.size() < 20);
    QCOMPARE(hinted.size(), 10);  // every control that takes the focus
    QCOMPARE(hinted[0], QString("objectSelector: "));
    for (const QString& h : hinted.mid(1)) QVERIFY2(!h.endsWith(": "), qPrintable(h));
    QVERIFY2(again.isEmpty(), qPrintable(again.join("\n")));
    QVERIFY(hinted.contains("log: " + logHint));
    // Where the focus is not, the hint is gone too.
    QCOMPARE(log->text(QAccessible::Description), QString());
    QCOMPARE(accessible("executeButton")->text(QAccessible::Description), QString());

    // A new game: a new window, every hint to be told again. (The old one
    // is deleted, and the new one may be made where it was.)
    const QPointer<QWidget> old = game;
    button(game, "newGameButton")->click();
    // The splash's two ticks, which a loaded machine makes late: Qt Test's
    // five seconds were too few beside the desktop tests.
    QTRY_VERIFY_WITH_TIMEOUT(program->game() && program->game() != old, 30000);
    game = program->game();
    QVERIFY(QTest::qWaitForWindowActive(game));
    QCOMPARE(description(), objectHint);
    QCOMPARE(accessible("executeButton")->text(QAccessible::Description), executeHint);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
