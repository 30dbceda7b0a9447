// The game without a mouse: Tab through the controls, type or pick in the
// selectors, Space on the buttons; Enter and Escape do nothing. And the log's
// zoom: Ctrl+plus, Ctrl+minus and Ctrl+wheel anywhere in the window, keeping
// the view's place, for the running window only; the wheel alone, which
// changes only the focused selector's item. The first Down in an opened
// list, F5 back to the object selector, and the read-mes telling the keys.

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QFontInfo>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtTest/QSignalSpy>

#include <memory>
#include <vector>

#include "frm_game.h"
#include "player.h"
#include "program.h"
#include "texts.h"

using namespace vintobolt::testing;
using vintobolt::ui::FrmGame;
using vintobolt::ui::LogBox;
using vintobolt::ui::Program;

namespace {

// Where the keys go: the open list of a selector, or the focused widget.
QWidget* focused()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// The named control that has the focus (a selector's text field has it on
// behalf of its selector).
QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    while (w && w->objectName().isEmpty()) w = w->parentWidget();
    return w ? w->objectName() : QString();
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(), k, modifiers);
}

// Keeps the selector's text as it is when the focus comes into it.
class TextAtFocusIn : public QObject {
public:
    TextAtFocusIn(QComboBox* box, QString* text) : box(box), text(text) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box && event->type() == QEvent::FocusIn) *text = box->currentText();
        return false;
    }

private:
    QComboBox* box;
    QString* text;
};

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private:
    Program* program = nullptr;
    FrmGame* game = nullptr;


    // Tab until the named control has the focus; false if it never gets it.
    bool tabTo(const QString& name)
    {
        for (int i = 0; i < 12 && focusName() != name; ++i) key(Qt::Key_Tab);
        return focusName() == name;
    }
    // Enter and Escape wherever the focus is: nothing may happen.
    void enterAndEscape()
    {
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) key(k);
    }

private slots:
    void init() { QVERIFY(openGame(program, game)); }
    void cleanup() { closeAll(program); }

    void playWithKeysOnly();
    void keysThatPressNothing_data();
    void keysThatPressNothing();
    void enterPicksOnceBeforeTheFocusReturns();
    void firstDownGoesToTheFirstItem_data();
    void firstDownGoesToTheFirstItem();
    void titleStripShowsFocus();
    void newestAnswerAgain();
    void keyToTheFields_data();
    void keyToTheFields();
    void readmesTellTheKeys_data();
    void readmesTellTheKeys();
    void zoomKeys_data();
    void zoomKeys();
    void zoomBounds();
    void zoomWheel();
    void zoomWheelAnywhere_data();
    void zoomWheelAnywhere();
    void wheelChangesOnlyTheFocusedList_data();
    void wheelChangesOnlyTheFocusedList();
    void zoomKeepsThePlace_data();
    void zoomKeepsThePlace();
    void zoomIsForThisWindowOnly();
};

// From the opening focus to the full pool in the Bathhouse, with keys alone.
void KeyboardTest::playWithKeysOnly()
{
    QCOMPARE(focusName(), QString("objectSelector"));
    const QString opening = logOf(game);
    enterAndEscape();

    // The place typed over "место" (Tab selects a field's whole text), Go pressed with Space.
    QVERIFY(tabTo("placeSelector"));
    typeText(focused(), "баня");
    enterAndEscape();
    QCOMPARE(box(game, "placeSelector")->currentText(), QString("баня"));
    QCOMPARE(logOf(game), opening);
    QVERIFY(tabTo("goButton"));
    enterAndEscape();
    QCOMPARE(logOf(game), opening);
    key(Qt::Key_Space);
    QCOMPARE(child<QLabel>(game, "placeCaption")->text(), QString("баня"));
    QCOMPARE(focusName(), QString("log"));
    const QString arrived = logOf(game);
    QVERIFY(arrived.size() > opening.size());

    // Round to the object selector; the lever picked from its list: Alt+Down
    // opens it, the arrows walk it, Enter picks.
    QVERIFY(tabTo("objectSelector"));
    key(Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box(game, "objectSelector")->view();
    QTRY_VERIFY(list->isVisible());
    for (int i = 0; i < 10 && list->currentIndex().data().toString() != "рычаг"; ++i) key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box(game, "objectSelector")->currentText(), QString("рычаг"));
    QCOMPARE(focusName(), QString("objectSelector"));

    // The action typed, Execute pressed with Space.
    key(Qt::Key_Tab);
    QCOMPARE(focusName(), QString("actionSelector"));
    typeText(focused(), "нажать");
    QVERIFY(tabTo("executeButton"));
    enterAndEscape();
    QCOMPARE(logOf(game), arrived);
    key(Qt::Key_Space);

    const QString reply = logOf(game).mid(arrived.size());
    QVERIFY(reply.startsWith(kEntryStart));
    QVERIFY2(reply.endsWith("\nНесладко сейчас пленникам - им полносью надо накачать бочки."),
             qPrintable(reply));
    QCOMPARE(focusName(), QString("log"));
    QVERIFY(program->game() && !program->about());
}

// Enter and Escape press no button, whatever control has the focus (nor does
// Space, but on a button), whether the key reaches the focused control alone
// or comes through the window as the window system hands it over, where the
// window's shortcuts would take it first: the game stays, with its log,
// texts and focus, and no window opens or closes.
void KeyboardTest::keysThatPressNothing_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("throughTheWindow");
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                {"Escape", Qt::Key_Escape, Qt::NoModifier}};
    for (const char* focus : {"objectSelector", "actionSelector", "placeSelector", "executeButton", "goButton", "newGameButton", "aboutButton",
                              "exitButton", "log", "titleStrip"})
        for (const auto& k : keys)
            for (bool window : {false, true})
                QTest::addRow("%s on %s, %s", k.name, focus, window ? "through the window" : "to the control")
                    << QString(focus) << int(k.key) << int(k.modifiers) << window;
    // Space presses the focused button, and nothing where no button has the focus.
    for (const char* focus : {"log", "titleStrip"})
        for (bool window : {false, true})
            QTest::addRow("Space on %s, %s", focus, window ? "through the window" : "to the control")
                << QString(focus) << int(Qt::Key_Space) << int(Qt::NoModifier) << window;
}

void KeyboardTest::keysThatPressNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, keyCode);
    QFETCH(int, modifiers);
    QFETCH(bool, throughTheWindow);
    QVERIFY(tabTo(focus));
    QList<QPushButton*> buttons = game->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 5);
    std::vector<std::unique_ptr<QSignalSpy>> presses;
    for (QPushButton* b : buttons) presses.push_back(std::make_unique<QSignalSpy>(b, &QPushButton::pressed));
    auto state = [&] {
        QStringList s{logOf(game), child<QLabel>(game, "placeCaption")->text(), focusName()};
        for (const char* name : {"objectSelector", "actionSelector", "placeSelector"}) s << box(game, name)->currentText();
        return s;
    };
    const QStringList before = state();
    const QWidgetList windows = QApplication::topLevelWidgets();

    const auto k = Qt::Key(keyCode);
    const auto m = Qt::KeyboardModifiers(modifiers);
    if (throughTheWindow)
        QTest::keyClick(game->windowHandle(), k, m);
    else
        QTest::keyClick(focused(), k, m);
    QCoreApplication::processEvents();

    for (size_t i = 0; i < presses.size(); ++i)
        QVERIFY2(presses[i]->isEmpty() && !buttons[int(i)]->isDown(), qPrintable(buttons[int(i)]->objectName()));
    QCOMPARE(program->game(), game);
    QVERIFY(game->isVisible() && !program->about() && !program->splash());
    QCOMPARE(QApplication::topLevelWidgets(), windows);
    QCOMPARE(state(), before);
}

// Enter in an opened list picks its item once: the text is in the selector
// before the focus comes back to it (a screen reader otherwise takes the new
// text for a completion and says it again), and an Enter that reaches the
// closed list late, as a screen reader hands keys back, picks nothing more.
void KeyboardTest::enterPicksOnceBeforeTheFocusReturns()
{
    QComboBox* objects = box(game, "objectSelector");
    QVERIFY(tabTo("objectSelector"));
    QString atFocusReturn;
    TextAtFocusIn watch(objects, &atFocusReturn);
    QSignalSpy picks(objects, &QComboBox::activated);
    key(Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = objects->view();
    QTRY_VERIFY(list->isVisible());
    key(Qt::Key_Down);
    const QString item = list->currentIndex().data().toString();
    QVERIFY(!item.isEmpty() && item != objects->currentText());
    key(Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(focusName(), QString("objectSelector"));
    QCOMPARE(atFocusReturn, item);
    QCOMPARE(objects->currentText(), item);
    QCOMPARE(objects->currentIndex(), list->currentIndex().row());
    QCOMPARE(picks.count(), 1);

    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(picks.count(), 1);
    QCOMPARE(objects->currentText(), item);
    QCOMPARE(focusName(), QString("objectSelector"));
}

// An opened list whose selector shows its placeholder has no item under
// the keyboard, none highlighted: the first Down goes to the first item, and
// Up from the first stays there. Once an item is picked, the list opens on
// it and Down goes on to the next. The same whether the list is opened with
// Alt+Down or with a click on its arrow.
void KeyboardTest::firstDownGoesToTheFirstItem_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<bool>("byClick");
    for (const char* name : {"objectSelector", "actionSelector", "placeSelector"})
        for (bool byClick : {false, true})
            QTest::addRow("%s, %s", name, byClick ? "a click" : "Alt+Down") << QString(name) << byClick;
}

void KeyboardTest::firstDownGoesToTheFirstItem()
{
    QFETCH(QString, selector);
    QFETCH(bool, byClick);
    QComboBox* list = box(game, qPrintable(selector));
    QAbstractItemView* view = list->view();
    QVERIFY(list->count() >= 3);
    const QString placeholder = list->currentText();
    auto open = [&] {
        if (byClick)
            QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 6, list->height() / 2));
        else
            key(Qt::Key_Down, Qt::AltModifier);
        return QTest::qWaitFor([&] { return view->isVisible() && view->hasFocus(); });
    };
    auto current = [&] { return view->currentIndex().isValid() ? view->currentIndex().row() : -1; };
    QVERIFY(tabTo(selector));

    QVERIFY(open());
    QCOMPARE(current(), -1);
    QVERIFY(view->selectionModel()->selectedIndexes().isEmpty());
    key(Qt::Key_Down);
    QCOMPARE(current(), 0);
    QVERIFY(view->selectionModel()->isSelected(view->currentIndex()));
    key(Qt::Key_Up);
    QCOMPARE(current(), 0);
    key(Qt::Key_Down);
    QCOMPARE(current(), 1);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    QCOMPARE(current(), 0);
    QCOMPARE(list->currentText(), placeholder);
    key(Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(list->currentText(), list->itemText(0));

    QVERIFY(open());
    QCOMPARE(current(), 0);
    key(Qt::Key_Down);
    QCOMPARE(current(), 1);
    key(Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(list->currentText(), list->itemText(0));
}

// The newest answer again, for a screen reader's user, from wherever the
// focus is. F2 tells the reader the newest answer once more, whole, and
// changes nothing else. F3 gives the log the focus with its caret at the
// answer's first line of words, where Down reads on, and tells the reader
// that row. At the start the newest answer is the opening; a press that
// matches nothing leaves the one before; the next command puts the caret at
// the end again.
void KeyboardTest::newestAnswerAgain()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QSKIP("announcements are Qt's announcement events here, heard in the Orca test");
#endif
    QTRY_VERIFY(!announcements(game).isEmpty());
    QStringList said = announcements(game);
    QVERIFY(said.size() == 1 && said[0].startsWith(QString::fromUtf8(vintobolt::ui::kNewGameCue) + '\n'));
    key(Qt::Key_F2);
    QCOMPARE(announcements(game), said);
    QCOMPARE(focusName(), QString("objectSelector"));
    key(Qt::Key_F3);
    QCOMPARE(focusName(), QString("log"));
    QCOMPARE(logBox(game)->textCursor().position(), 0);
    QCOMPARE(announcements(game), QStringList{"Россия, 1789 год, поздняя осень."});

    // Go to the Bathhouse, then Execute on the placeholders, which matches nothing.
    const QString opening = logOf(game);
    QVERIFY(tabTo("placeSelector"));
    typeText(focused(), "баня");
    QVERIFY(tabTo("goButton"));
    key(Qt::Key_Space);
    said = announcements(game);
    QVERIFY(said.size() == 1 && said[0].startsWith("баня.\n"));
    QVERIFY(tabTo("executeButton"));
    key(Qt::Key_Space);
    QCOMPARE(announcements(game), QStringList{QString::fromUtf8(vintobolt::ui::kNoAnswerCue)});
    const QString log = logOf(game);

    QVERIFY(tabTo("actionSelector"));
    key(Qt::Key_F2);
    QCOMPARE(announcements(game), said);
    QCOMPARE(focusName(), QString("actionSelector"));
    QCOMPARE(logOf(game), log);

    key(Qt::Key_F3);
    QCOMPARE(focusName(), QString("log"));
    const int start = opening.size() + kEntryStart.size();
    QTextCursor caret = logBox(game)->textCursor();
    QCOMPARE(caret.position(), start);
    QVERIFY(!caret.hasSelection());
    QCOMPARE(announcements(game), QStringList{vintobolt::ui::spoken(logBox(game)->rowAt(start))});
    QVERIFY(said[0].contains(announcements(game)[0]));
    key(Qt::Key_Down);
    QVERIFY(logBox(game)->textCursor().position() > start);
    key(Qt::Key_F3);
    QCOMPARE(logBox(game)->textCursor().position(), start);
    QCOMPARE(logOf(game), log);

    // The next command: the caret at the end.
    QVERIFY(tabTo("goButton"));
    key(Qt::Key_Space);
    QCOMPARE(focusName(), QString("log"));
    QCOMPARE(logBox(game)->textCursor().position(), logOf(game).size());
}

// F5 gives the object selector the focus from wherever it is in the window,
// its whole text selected as Tab leaves it, so that a word typed replaces
// it; nothing else changes (in the selector itself, nothing at all). A
// command then puts the caret at the end of the log, as always.
void KeyboardTest::keyToTheFields_data()
{
    QTest::addColumn<QString>("from");
    for (const char* name : {"objectSelector", "actionSelector", "placeSelector", "executeButton", "goButton", "newGameButton", "aboutButton", "exitButton",
                             "log", "titleStrip"})
        QTest::newRow(name) << name;
}

void KeyboardTest::keyToTheFields()
{
    QFETCH(QString, from);
    // An answer in the log, and a word typed into the object selector.
    QVERIFY(tabTo("placeSelector"));
    typeText(focused(), "баня");
    QVERIFY(tabTo("goButton"));
    key(Qt::Key_Space);
    QCOMPARE(focusName(), QString("log"));
    QVERIFY(tabTo("objectSelector"));
    typeText(focused(), "таз");
    QVERIFY(tabTo(from));
    const QString log = logOf(game);
    const int caret = logBox(game)->textCursor().position();
    QStringList texts;
    for (const char* name : {"objectSelector", "actionSelector", "placeSelector"}) texts << box(game, name)->currentText();

    key(Qt::Key_F5);
    QCOMPARE(focusName(), QString("objectSelector"));
    QLineEdit* field = box(game, "objectSelector")->lineEdit();
    QCOMPARE(field->selectedText(), from == "objectSelector" ? QString() : QString("таз"));
    QCOMPARE(logOf(game), log);
    QCOMPARE(logBox(game)->textCursor().position(), caret);
    QStringList after;
    for (const char* name : {"objectSelector", "actionSelector", "placeSelector"}) after << box(game, name)->currentText();
    QCOMPARE(after, texts);
    QVERIFY(program->game() == game && !program->about());

    typeText(focused(), "вода");
    QCOMPARE(box(game, "objectSelector")->currentText(), from == "objectSelector" ? QString("тазвода") : QString("вода"));
    QVERIFY(tabTo("executeButton"));
    key(Qt::Key_Space);
    QCOMPARE(focusName(), QString("log"));
    QCOMPARE(logBox(game)->textCursor().position(), logOf(game).size());
}

// The part of each read-me on playing names every key of the game window's
// own (those of its actions: the newest answer, the way back to the fields),
// and tells in one paragraph how the About window closes: a click on it, or
// Escape.
void KeyboardTest::readmesTellTheKeys_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("from");   // the play part's first line
    QTest::addColumn<QString>("until");  // the line after it
    QTest::addColumn<QString>("click");
    QTest::newRow("README.md") << "README.md" << "# Vintobolt" << "## Desktops" << "click";
    QTest::newRow("README.ru.md") << "README.ru.md" << "## Как играть" << "## Размер текста" << "щелчк";
}

void KeyboardTest::readmesTellTheKeys()
{
    QFETCH(QString, file);
    QFETCH(QString, from);
    QFETCH(QString, until);
    QFETCH(QString, click);
    QFile readme(QStringLiteral(VINTOBOLT_SOURCE_DIR "/") + file);
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(from + '\n');
    const qsizetype end = text.indexOf('\n' + until + '\n', start);
    QVERIFY(start >= 0 && end > start);
    const QString part = text.mid(start, end - start);

    QStringList keys;
    for (const QAction* action : game->actions())
        for (const QKeySequence& shortcut : action->shortcuts()) keys << shortcut.toString();
    QVERIFY(keys.contains("F5"));
    for (const QString& k : std::as_const(keys))
        QVERIFY2(part.contains(QRegularExpression("\\b" + QRegularExpression::escape(k) + "\\b")),
                 qPrintable(file + " does not name " + k));

    const QString about = "«" + button(game, "aboutButton")->text() + "»";
    const QStringList paragraphs = part.split("\n\n");
    QVERIFY2(std::any_of(paragraphs.begin(), paragraphs.end(),
                         [&](const QString& p) {
                             return p.contains(about) && p.contains("Escape") && p.contains(click);
                         }),
             qPrintable(file + " does not tell how About closes"));
}

// The Tab order ends on the title strip, which then shows a focus frame, and
// only then.
void KeyboardTest::titleStripShowsFocus()
{
    QWidget* strip = game->findChild<QWidget*>("titleStrip");
    const QImage unfocused = strip->grab().toImage();
    QVERIFY(tabTo("titleStrip"));
    const QImage focused = strip->grab().toImage();
    QVERIFY(focused != unfocused);
    // The frame is whole: it shows over the title as well as beside it.
    const QRect title = game->findChild<QWidget*>("stripTitle")->geometry();
    int overTitle = 0, beside = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != unfocused.pixel(x, y)) ++(title.contains(x, y) ? overTitle : beside);
    QVERIFY2(overTitle > 0 && beside > 0, qPrintable(QString("%1 %2").arg(overTitle).arg(beside)));
    key(Qt::Key_Tab);
    QCOMPARE(focusName(), QString("objectSelector"));
    QCOMPARE(strip->grab().toImage(), unfocused);
}

// Each zoom key, from each kind of control that may have the focus.
void KeyboardTest::zoomKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("change");  // +1 larger, -1 smaller
    const int ctrl = Qt::ControlModifier;
    for (const char* focus : {"objectSelector", "executeButton", "log"}) {
        const QString f = focus;
        QTest::addRow("%s, Ctrl+plus", focus) << f << int(Qt::Key_Plus) << ctrl << 1;
        QTest::addRow("%s, Ctrl+=", focus) << f << int(Qt::Key_Equal) << ctrl << 1;
        QTest::addRow("%s, Ctrl+minus", focus) << f << int(Qt::Key_Minus) << ctrl << -1;
    }
    QTest::newRow("keypad Ctrl+plus") << "log" << int(Qt::Key_Plus) << int(ctrl | Qt::KeypadModifier) << 1;
    QTest::newRow("keypad Ctrl+minus") << "log" << int(Qt::Key_Minus) << int(ctrl | Qt::KeypadModifier) << -1;
    QTest::newRow("plus alone") << "log" << int(Qt::Key_Plus) << 0 << 0;
    QTest::newRow("minus in a selector") << "objectSelector" << int(Qt::Key_Minus) << 0 << 0;
}

void KeyboardTest::zoomKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, keyCode);
    QFETCH(int, modifiers);
    QFETCH(int, change);
    QWidget* target = child(game, qPrintable(focus));
    target->setFocus();
    QTRY_COMPARE(focusName(), focus);
    const QString text = logOf(game);
    const QFont buttons = button(game, "executeButton")->font();
    const int normal = logBox(game)->textPixels();
    QCOMPARE(normal, LogBox::normalTextPixels());

    key(Qt::Key(keyCode), Qt::KeyboardModifiers(modifiers));
    const int after = logBox(game)->textPixels();
    QCOMPARE(after > normal ? 1 : after < normal ? -1 : 0, change);
    QCOMPARE(QFontInfo(logBox(game)->font()).pixelSize(), after);
    QCOMPARE(logOf(game), text);
    QCOMPARE(button(game, "executeButton")->font(), buttons);
}

// However often pressed, the size stays readable and fits the log.
void KeyboardTest::zoomBounds()
{
    logBox(game)->setFocus();
    for (int i = 0; i < 40; ++i) key(Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(logBox(game)->textPixels(), LogBox::largestTextPixels());
    QVERIFY(LogBox::largestTextPixels() <= 40);
    for (int i = 0; i < 80; ++i) key(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(logBox(game)->textPixels(), LogBox::smallestTextPixels());
    QVERIFY(LogBox::smallestTextPixels() >= 7);
    key(Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(logBox(game)->textPixels() > LogBox::smallestTextPixels());
}

// Ctrl with the wheel zooms by notches, a touchpad's small turns adding up;
// the wheel alone scrolls.
void KeyboardTest::zoomWheel()
{
    for (int i = 0; i < 6; ++i) {
        box(game, "placeSelector")->setEditText("мастерская");
        button(game, "goButton")->click();  // text enough to scroll
    }
    QWidget* viewport = logBox(game)->viewport();
    const QPoint at = viewport->rect().center();
    const int normal = logBox(game)->textPixels();
    auto wheel = [&](int angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };

    wheel(120, Qt::ControlModifier);
    QVERIFY(logBox(game)->textPixels() > normal);
    wheel(-120, Qt::ControlModifier);
    QCOMPARE(logBox(game)->textPixels(), normal);
    for (int i = 0; i < 3; ++i) wheel(-40, Qt::ControlModifier);
    QVERIFY(logBox(game)->textPixels() < normal);
    wheel(-40, Qt::ControlModifier);
    wheel(-40, Qt::ControlModifier);
    const int smaller = logBox(game)->textPixels();

    const int scrolled = logBox(game)->verticalScrollBar()->value();
    wheel(120, Qt::NoModifier);
    QCOMPARE(logBox(game)->textPixels(), smaller);
    QVERIFY(logBox(game)->verticalScrollBar()->value() < scrolled);
}

// Ctrl with the wheel zooms over any part of the window, not only over the
// log, and changes nothing else: a selector under the pointer keeps its text.
void KeyboardTest::zoomWheelAnywhere_data()
{
    QTest::addColumn<QString>("under");
    for (const char* name : {"scenePicture", "logo", "placeCaption", "placeHeading", "objectSelector", "placeSelector", "executeButton",
                             "titleStrip", "stripTitle", "log", "gameWindow"})
        QTest::newRow(name) << name;
}

void KeyboardTest::zoomWheelAnywhere()
{
    QFETCH(QString, under);
    QWidget* target = under == "gameWindow" ? game : child(game, qPrintable(under));
    if (auto* selector = qobject_cast<QComboBox*>(target)) target = selector->lineEdit();
    if (auto* log = qobject_cast<QAbstractScrollArea*>(target)) target = log->viewport();
    const QPoint at = under == "gameWindow" ? QPoint(5, 275) : target->rect().center();  // the panel's margin
    QCOMPARE(game->childAt(target->mapTo(game, at)) ? game->childAt(target->mapTo(game, at)) : game, target);
    const QString texts = box(game, "objectSelector")->currentText() + box(game, "placeSelector")->currentText();
    const int normal = logBox(game)->textPixels();
    auto wheel = [&](int angle) {
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    wheel(120);
    QVERIFY(logBox(game)->textPixels() > normal);
    wheel(-240);
    QVERIFY(logBox(game)->textPixels() < normal);
    QCOMPARE(box(game, "objectSelector")->currentText() + box(game, "placeSelector")->currentText(), texts);
}

// The wheel alone changes a selector's item only while that selector has the
// focus, as desktop applications' lists do; over a selector without it, the
// pointer on it, it changes nothing, and over the log it scrolls the log, whatever has the
// focus.
void KeyboardTest::wheelChangesOnlyTheFocusedList_data()
{
    QTest::addColumn<QString>("under");
    QTest::addColumn<QString>("focus");
    const QStringList selectors{"objectSelector", "actionSelector", "placeSelector"};
    for (const QString& under : selectors) {
        const QString other = selectors.at((selectors.indexOf(under) + 1) % selectors.size());
        for (const QString& focus : {under, other, QString("log"), QString("executeButton")})
            QTest::addRow("over %s, focus on %s", qPrintable(under), qPrintable(focus)) << under << focus;
    }
    for (const char* focus : {"objectSelector", "log"})
        QTest::addRow("over the log, focus on %s", focus) << "log" << focus;
}

void KeyboardTest::wheelChangesOnlyTheFocusedList()
{
    QFETCH(QString, under);
    QFETCH(QString, focus);
    for (int i = 0; i < 6; ++i) {
        box(game, "placeSelector")->setEditText("мастерская");
        button(game, "goButton")->click();  // text enough to scroll
    }
    QScrollBar* bar = logBox(game)->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    child(game, qPrintable(focus))->setFocus();
    QTRY_COMPARE(focusName(), focus);
    QStringList texts;
    for (const char* name : {"objectSelector", "actionSelector", "placeSelector"}) texts << box(game, name)->currentText();
    const int scrolled = bar->value();

    // Under the pointer: a selector's text field, or the log's page. The
    // pointer itself is moved there, as the window system tells it, so that
    // the control under it knows it is.
    QWidget* target = child(game, qPrintable(under));
    if (auto* selector = qobject_cast<QComboBox*>(target)) target = selector->lineEdit();
    if (auto* log = qobject_cast<QAbstractScrollArea*>(target)) target = log->viewport();
    QCursor::setPos(target->mapToGlobal(target->rect().center()));
    QTRY_VERIFY(target->underMouse() && child(game, qPrintable(under))->underMouse());
    turnWheel(target, target->rect().center(), -120);

    QStringList expected = texts;
    if (under == focus && under != "log") {
        QComboBox* selector = box(game, qPrintable(under));
        expected[selector == box(game, "objectSelector") ? 0 : selector == box(game, "actionSelector") ? 1 : 2] =
            selector->itemText(0);
    }
    QStringList after;
    for (const char* name : {"objectSelector", "actionSelector", "placeSelector"}) after << box(game, name)->currentText();
    QCOMPARE(after, expected);
    if (under == "log")
        QVERIFY(bar->value() > scrolled);
    else
        QCOMPARE(bar->value(), scrolled);
    QCOMPARE(focusName(), focus);
}

// A zoom keeps the log's view where the player had it: at the end if it was
// there, else with the same line at the top.
void KeyboardTest::zoomKeepsThePlace_data()
{
    QTest::addColumn<QString>("place");  // end, middle or start
    QTest::addColumn<int>("steps");
    for (const char* place : {"end", "middle", "start"})
        for (int steps : {3, -3}) QTest::addRow("%s, %+d", place, steps) << place << steps;
}

void KeyboardTest::zoomKeepsThePlace()
{
    QFETCH(QString, place);
    QFETCH(int, steps);
    for (int i = 0; i < 12; ++i) {
        box(game, "placeSelector")->setEditText(i % 2 ? "мастерская" : "библиотека");
        button(game, "goButton")->click();
    }
    LogBox* log = logBox(game);
    QScrollBar* bar = log->verticalScrollBar();
    QVERIFY(bar->maximum() > 20);
    QCOMPARE(bar->value(), bar->maximum());
    if (place == "middle") {
        // Within a paragraph that wraps into several lines, which the new
        // size wraps anew.
        QTextBlock block = log->document()->findBlock(log->document()->characterCount() / 2);
        while (block.isValid() && log->document()->documentLayout()->blockBoundingRect(block).height() <
                                      3 * log->fontMetrics().lineSpacing())
            block = block.next();
        QVERIFY(block.isValid());
        bar->setValue(block.firstLineNumber() + 2);
        QVERIFY(bar->value() < bar->maximum());
    }
    if (place == "start") bar->setValue(0);
    // The line a character of the text is on: its paragraph and the line in it.
    auto lineOf = [&](int position) {
        const QTextBlock block = log->document()->findBlock(position);
        return QPair<int, int>(block.blockNumber(),
                               block.layout()->lineForTextPosition(position - block.position()).lineNumber());
    };
    // The first character of the line at the top of the view.
    auto topChar = [&] { return log->cursorForPosition(QPoint(1, log->fontMetrics().height() / 2)).position(); };
    auto topLine = [&] { return lineOf(topChar()); };
    const int top = topChar();
    const int end = log->document()->characterCount() - 1;

    for (int i = 0; i < std::abs(steps); ++i) key(steps > 0 ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(log->textPixels() != LogBox::normalTextPixels());
    // Once zoomed, and once the window has been painted and laid out.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass) QCoreApplication::processEvents();
        if (place == "end") {
            QTextCursor last(log->document());
            last.setPosition(end);
            const QRect shown = log->cursorRect(last);
            QVERIFY2(log->viewport()->rect().contains(shown), qPrintable(QString::number(shown.bottom())));
            QCOMPARE(bar->value(), bar->maximum());
        } else {
            QCOMPARE(topLine(), lineOf(top));
        }
    }
}

// The zoom lives in its window: the next game starts at the normal size.
void KeyboardTest::zoomIsForThisWindowOnly()
{
    logBox(game)->setFocus();
    for (int i = 0; i < 3; ++i) key(Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(logBox(game)->textPixels() > LogBox::normalTextPixels());
    program->exitAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    program->showGame();
    game = program->game();
    QVERIFY(game);
    QCOMPARE(logBox(game)->textPixels(), LogBox::normalTextPixels());
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
