// The game window: its layout, a game played through real clicks and typing,
// the log's caret, the endings, the keyboard and dragging by the title strip.

#include <QtGui/QClipboard>
#include <QtGui/QFontInfo>
#include <QtWidgets/QMenu>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionButton>

#include "frm_game.h"
#include "pictures.h"
#include "player.h"
#include "program.h"
#include "start.h"
#include "winning_path.h"

using namespace vintobolt::testing;
using vintobolt::ui::FrmGame;
using vintobolt::ui::LogBox;
using vintobolt::ui::Program;

namespace {

// The way to win as steps of endings(), leaving out the move that sets the
// flag skip, if any.
QStringList winningSteps(bool vintobolt::GameFlags::*skip = nullptr)
{
    QStringList steps;
    for (const Move& move : kWinningPath) {
        if (skip && move.sets == skip) continue;
        const QString object = QString::fromUtf8(move.object.data(), move.object.size());
        const QString action = QString::fromUtf8(move.action.data(), move.action.size());
        steps << (move.isGo() ? object : object + " + " + action);
    }
    return steps;
}

}  // namespace

class GameWindowTest : public QObject {
    Q_OBJECT

private:
    Program* program = nullptr;
    FrmGame* game = nullptr;

    QString caption() const { return child<QLabel>(game, "placeCaption")->text(); }
    // The picture of that name in the program's set, and the scene's.
    qint64 pictureKey(const char* name) const { return program->pictures().picture(name).cacheKey(); }
    qint64 scene() const { return child<QLabel>(game, "scenePicture")->pixmap().cacheKey(); }

    // Picks the place and presses Go; returns what the log gained.
    QString go(const QString& place)
    {
        const QString before = logOf(game);
        if (!pick(box(game, "placeSelector"), place)) qWarning() << "cannot pick" << place;
        click(button(game, "goButton"));
        return logOf(game).mid(before.size());
    }
    // Picks the object and the action and presses Execute.
    QString execute(const QString& object, const QString& action)
    {
        const QString before = logOf(game);
        if (!pick(box(game, "objectSelector"), object)) qWarning() << "cannot pick" << object;
        if (!pick(box(game, "actionSelector"), action)) qWarning() << "cannot pick" << action;
        click(button(game, "executeButton"));
        return logOf(game).mid(before.size());
    }

private slots:
    void initTestCase()
    {
        fastDoubleClick();
        vintobolt::ui::setUpApplication();
    }
    void init() { QVERIFY(openGame(program, game)); }
    void cleanup() { closeAll(program); }

    void layout_data();
    void layout();
    void window();
    void captionsFit();
    void startState();
    void tabOrder();
    void shortGame();
    void typedTextIsKeptExactly();
    void typingReplacesPlaceholder_data();
    void typingReplacesPlaceholder();
    void caretAtEndAfterCommand_data();
    void caretAtEndAfterCommand();
    void answerInViewFromItsStart_data();
    void answerInViewFromItsStart();
    void clickIntoLog();
    void logIsReadOnlyAndCopyable();
    void contextMenusInRussian_data();
    void contextMenusInRussian();
    void keysOnButtons();
    void arrivalShowsItsPicture_data();
    void arrivalShowsItsPicture();
    void endings_data();
    void endings();
    void dragByTitleStrip_data();
    void dragByTitleStrip();
};

// Positions and sizes from the layout, 15 twips to the pixel.
void GameWindowTest::layout_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("executeButton") << QRect(184, 280, 65, 46);
    QTest::newRow("log") << QRect(256, 16, 456, 432);
    QTest::newRow("exitButton") << QRect(184, 413, 65, 25);
    QTest::newRow("aboutButton") << QRect(184, 389, 65, 25);
    QTest::newRow("newGameButton") << QRect(184, 365, 65, 25);
    QTest::newRow("placeSelector") << QRect(8, 328, 169, 21);
    QTest::newRow("goButton") << QRect(184, 328, 65, 21);
    QTest::newRow("actionSelector") << QRect(8, 304, 169, 21);
    QTest::newRow("objectSelector") << QRect(8, 280, 169, 21);
    QTest::newRow("titleStrip") << QRect(0, 0, 713, 17);
    QTest::newRow("panelFrame") << QRect(0, 272, 256, 177);
    QTest::newRow("logo") << QRect(0, 384, 174, 66);
    QTest::newRow("placeHeading") << QRect(8, 360, 57, 17);
    QTest::newRow("placeCaption") << QRect(72, 360, 97, 17);
    QTest::newRow("buttonsDivider") << QRect(176, 352, 1, 96);
    QTest::newRow("logRightEdge") << QRect(712, 8, 1, 440);
    QTest::newRow("logBottomEdge") << QRect(256, 448, 456, 1);
    QTest::newRow("selectorsDivider") << QRect(0, 352, 256, 1);
    QTest::newRow("pictureFrame") << QRect(0, 0, 256, 273);
    QTest::newRow("scenePicture") << QRect(0, 16, 256, 256);
}

void GameWindowTest::layout()
{
    QFETCH(QRect, geometry);
    QWidget* widget = child(game, QTest::currentDataTag());
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
}

void GameWindowTest::window()
{
    QCOMPARE(game->size(), QSize(713, 449));
    QCOMPARE(game->minimumSize(), game->maximumSize());
    QVERIFY(game->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(game->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    QCOMPARE(game->palette().color(QPalette::Window), QColor(224, 224, 224));

    // The title text sits in the strip, fully visible.
    auto* label2 = child<QLabel>(game, "stripTitle");
    QCOMPARE(label2->parentWidget(), child(game, "titleStrip"));
    QCOMPARE(label2->pos(), QPoint(8, 0));
    QCOMPARE(label2->height(), 17);
    QVERIFY(label2->width() >= label2->fontMetrics().horizontalAdvance("Vintobolt"));

    // The scenes, 256 x 256 pixels each, come from the program's picture
    // set; no picture waits in a label out of sight.
    for (int i = 0; i < vintobolt::kPictureCount; ++i)
        QCOMPARE(program->pictures().scene(vintobolt::Picture(i)).deviceIndependentSize(), QSizeF(256, 256));
    for (const QLabel* label : game->findChildren<QLabel*>())
        QVERIFY2(label->isVisible() || label->pixmap().isNull(), qPrintable(label->objectName()));
    // The window sits in the middle of the screen.
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY((game->geometry().center() - centre).manhattanLength() <= 2);
}

// Every caption is whole in its box: buttons in the window's font, the log
// in Verdana or its like, the place caption for every place it can show.
void GameWindowTest::captionsFit()
{
    for (const char* name : {"executeButton", "goButton", "newGameButton", "aboutButton", "exitButton"}) {
        QPushButton* b = button(game, name);
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
        QVERIFY2(text.width() <= room.width() && text.height() <= room.height(),
                 qPrintable(QString("%1: %2 in %3").arg(name).arg(text.width()).arg(room.width())));
    }
    auto* place = child<QLabel>(game, "placeCaption");
    QStringList captions{"подвал", "туннель"};
    for (int i = 0; i < box(game, "placeSelector")->count(); ++i) captions << box(game, "placeSelector")->itemText(i);
    for (const QString& c : captions)
        QVERIFY2(place->fontMetrics().horizontalAdvance(c) <= place->width(), qPrintable(c));
    auto* label1 = child<QLabel>(game, "placeHeading");
    QVERIFY(label1->fontMetrics().horizontalAdvance(label1->text()) <= label1->width());

    QVERIFY(QStringList({"Verdana", "DejaVu Sans"}).contains(QFontInfo(logBox(game)->font()).family()));
    QVERIFY(QFontInfo(place->font()).fixedPitch());
}

void GameWindowTest::startState()
{
    QCOMPARE(caption(), QString("мастерская"));
    QCOMPARE(box(game, "objectSelector")->currentText(), QString("объект"));
    QCOMPARE(box(game, "objectSelector")->currentIndex(), -1);
    QCOMPARE(box(game, "objectSelector")->count(), 5);
    QCOMPARE(box(game, "actionSelector")->currentText(), QString("действие"));
    QCOMPARE(box(game, "actionSelector")->currentIndex(), -1);
    QCOMPARE(box(game, "actionSelector")->count(), 5);
    QCOMPARE(box(game, "placeSelector")->currentText(), QString("место"));
    QCOMPARE(box(game, "placeSelector")->count(), 7);
    QCOMPARE(box(game, "placeSelector")->itemText(0), QString("баня"));
    QCOMPARE(box(game, "placeSelector")->itemText(6), QString("мастерская"));

    // The opening text: six lines, no entry before them.
    const QString text = logOf(game);
    QCOMPARE(text.count('\n'), 5);
    QVERIFY(!text.contains('\r'));
    QVERIFY(!text.startsWith('\n'));
    QCOMPARE(scene(), pictureKey("workshop"));
    for (const char* name : {"executeButton", "goButton", "newGameButton", "aboutButton", "exitButton"})
        QVERIFY(button(game, name)->isEnabled());
    QVERIFY(box(game, "objectSelector")->hasFocus());

    // The scene picture tells a screen reader its place (accessibility_test
    // has the rest of what a reader gets).
    QVERIFY(child(game, "scenePicture")->accessibleDescription().startsWith("мастерская: "));
}

void GameWindowTest::tabOrder()
{
    const QStringList expected{"actionSelector",    "placeSelector", "executeButton",  "goButton",       "newGameButton",
                               "aboutButton", "exitButton",  "log", "titleStrip", "objectSelector"};
    for (const QString& next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // A selector's text field has the focus on behalf of its selector.
        while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), next);
    }
}

// A selector that gets the focus while it shows its placeholder has its
// whole text selected, so typing replaces it; a text the player typed or
// picked is edited where the click puts the caret.
void GameWindowTest::typingReplacesPlaceholder_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("before");  // start: as the window opens; else a click after it
    QTest::addColumn<bool>("replaced");
    QTest::newRow("objectSelector at the start") << "objectSelector" << "start" << true;
    for (const char* name : {"objectSelector", "actionSelector", "placeSelector"})
        QTest::addRow("%s clicked", name) << name << "click" << true;
    QTest::newRow("objectSelector clicked after a refill") << "objectSelector" << "go" << true;
    QTest::newRow("actionSelector clicked after a refill") << "actionSelector" << "go" << true;
    QTest::newRow("placeSelector clicked on a picked place") << "placeSelector" << "go" << false;
    QTest::newRow("objectSelector clicked on a typed text") << "objectSelector" << "typed" << false;
}

void GameWindowTest::typingReplacesPlaceholder()
{
    QFETCH(QString, selector);
    QFETCH(QString, before);
    QFETCH(bool, replaced);
    QComboBox* selectorBox = box(game, qPrintable(selector));
    QLineEdit* field = selectorBox->lineEdit();
    if (before == "go") go("баня");
    if (before == "typed") typeInto(selectorBox, "рука");
    if (before != "start") {
        click(logBox(game));
        QVERIFY(!field->hasFocus());
        // A press, a jitter of the hand with the button held, a release.
        const QPoint spot = field->rect().center();
        QTest::mousePress(field, Qt::LeftButton, {}, spot);
        QTest::mouseMove(field, spot + QPoint(6, 0));
        QTest::mouseRelease(field, Qt::LeftButton, {}, spot + QPoint(6, 0));
    }
    QVERIFY(field->hasFocus());
    const QString shown = selectorBox->currentText();
    QCOMPARE(field->selectedText() == shown, replaced);
    typeText(field, "магнит");
    QCOMPARE(selectorBox->currentText() == "магнит", replaced);
    QCOMPARE(selectorBox->currentText().size(), replaced ? 6 : shown.size() + 6);
}

// Each place's own picture comes into the scene on arrival.
void GameWindowTest::arrivalShowsItsPicture_data()
{
    QTest::addColumn<QString>("picture");
    QTest::newRow("баня") << "bathhouse";
    QTest::newRow("библиотека") << "library";
    QTest::newRow("винный погреб") << "wineCellar";
    QTest::newRow("гостиная") << "livingRoom";
    QTest::newRow("камера пыток") << "tortureChamber";
    QTest::newRow("кухня") << "kitchen";
    QTest::newRow("мастерская") << "workshop";
}

void GameWindowTest::arrivalShowsItsPicture()
{
    QFETCH(QString, picture);
    const QString place = QString::fromUtf8(QTest::currentDataTag());
    QVERIFY(!program->pictures().picture(picture).isNull());
    // The game starts in the Workshop: leave it first, so the arrival shows something new.
    go("баня");
    if (place == "баня") go("кухня");
    QVERIFY(scene() != pictureKey(qPrintable(picture)));
    go(place);
    QCOMPARE(caption(), place);
    QCOMPARE(scene(), pictureKey(qPrintable(picture)));
}

// A few turns through the window: typed and picked texts, Execute and Go.
void GameWindowTest::shortGame()
{
    // Typed, not picked: the Workshop's room answers with one entry.
    const QString before = logOf(game);
    typeInto(box(game, "objectSelector"), "комната");
    typeInto(box(game, "actionSelector"), "осмотреть");
    click(button(game, "executeButton"));
    QString added = logOf(game).mid(before.size());
    QVERIFY(logOf(game).startsWith(before));
    QVERIFY(added.startsWith(kEntryStart));
    QVERIFY(added.size() > kEntryStart.size());
    QCOMPARE(box(game, "objectSelector")->count(), 5);  // nothing typed went into a list
    QCOMPARE(box(game, "actionSelector")->count(), 5);

    // Picked: Go to the Bathhouse brings its picture, caption, text and lists.
    added = go("баня");
    QVERIFY(added.startsWith(kEntryStart));
    QCOMPARE(added.count(kEntryStart), 1);
    QCOMPARE(caption(), QString("баня"));
    QCOMPARE(scene(), pictureKey("bathhouse"));
    QVERIFY(child(game, "scenePicture")->accessibleDescription().startsWith("баня: "));
    QCOMPARE(box(game, "objectSelector")->currentText(), QString("объект"));
    QCOMPARE(box(game, "objectSelector")->count(), 5);
    QCOMPARE(box(game, "actionSelector")->currentText(), QString("действие"));
    QCOMPARE(box(game, "actionSelector")->count(), 6);
    QCOMPARE(box(game, "placeSelector")->currentText(), QString("баня"));  // Go leaves it as it is
    QCOMPARE(box(game, "placeSelector")->count(), 7);

    // The placeholders name nothing.
    const QString inBathhouse = logOf(game);
    click(button(game, "executeButton"));
    QCOMPARE(logOf(game), inBathhouse);

    // A picked pair answers.
    QVERIFY(execute("бассейн", "осмотреть").startsWith(kEntryStart));
}

// A key typed with a capital letter, confirmed with Enter, moves nowhere and
// goes into no list; Enter itself does nothing.
void GameWindowTest::typedTextIsKeptExactly()
{
    const QString before = logOf(game);
    QComboBox* place = box(game, "placeSelector");
    typeInto(place, "Баня");
    QTest::keyClick(place->lineEdit(), Qt::Key_Return);
    QTest::keyClick(place->lineEdit(), Qt::Key_Enter);
    QCOMPARE(place->currentText(), QString("Баня"));
    QCOMPARE(place->count(), 7);
    QCOMPARE(logOf(game), before);
    typeInto(box(game, "objectSelector"), "комната ");
    QTest::keyClick(box(game, "objectSelector")->lineEdit(), Qt::Key_Return);
    typeInto(box(game, "actionSelector"), "осмотреть");
    click(button(game, "goButton"));  // the focus leaves the selectors; nothing completes their texts
    QCOMPARE(place->currentText(), QString("Баня"));
    QCOMPARE(box(game, "objectSelector")->currentText(), QString("комната "));
    click(button(game, "executeButton"));
    QCOMPARE(caption(), QString("мастерская"));
    QCOMPARE(logOf(game), before);
    QCOMPARE(box(game, "objectSelector")->count(), 5);
}

// After a command the caret stands at the end of the log and the end is in
// view, whether the log had the focus before or not.
void GameWindowTest::caretAtEndAfterCommand_data()
{
    QTest::addColumn<bool>("logHadFocus");
    QTest::addColumn<bool>("useGo");
    QTest::newRow("execute, focus on the button") << false << false;
    QTest::newRow("execute, focus on the log") << true << false;
    QTest::newRow("go, focus on the button") << false << true;
    QTest::newRow("go, focus on the log") << true << true;
}

void GameWindowTest::caretAtEndAfterCommand()
{
    QFETCH(bool, logHadFocus);
    QFETCH(bool, useGo);
    for (int i = 0; i < 8; ++i) go("мастерская");  // enough text to scroll
    QPlainTextEdit* txt = logBox(game);
    QTextCursor start = txt->textCursor();
    start.movePosition(QTextCursor::Start);
    txt->setTextCursor(start);
    txt->verticalScrollBar()->setValue(0);
    if (logHadFocus) txt->setFocus(); else box(game, "objectSelector")->setFocus();
    QTRY_COMPARE(txt->hasFocus(), logHadFocus);

    if (useGo) {
        QVERIFY(pick(box(game, "placeSelector"), "кухня"));
        if (logHadFocus) txt->setFocus();
    } else {
        typeInto(box(game, "objectSelector"), "комната");
        typeInto(box(game, "actionSelector"), "осмотреть");
        if (logHadFocus) txt->setFocus();
    }
    const QString before = logOf(game);
    QPushButton* command = button(game, useGo ? "goButton" : "executeButton");
    if (logHadFocus) {
        QTRY_VERIFY(txt->hasFocus());
        command->click();  // pressed without taking the focus
    } else {
        click(command);
    }
    QVERIFY(logOf(game).size() > before.size());
    QVERIFY(txt->hasFocus());
    QCOMPARE(txt->textCursor().position(), txt->document()->characterCount() - 1);
    QCOMPARE(txt->verticalScrollBar()->value(), txt->verticalScrollBar()->maximum());
    QVERIFY(txt->viewport()->rect().contains(txt->cursorRect()));
}

// A command's answer reads from its beginning, at every size of the text:
// one that fits leaves the end of the log in view, as at the normal size,
// where every answer fits; one taller than the view has its first line (the
// separator) at the top of the view instead. The caret goes to the end
// either way, and a zoom then keeps the first line at the top. The same
// command is pressed at each size; an ending, which is pressed once, at the
// largest size.
void GameWindowTest::answerInViewFromItsStart_data()
{
    QTest::addColumn<QStringList>("before");  // the way to the command, at the normal size
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("everySize");  // else only the largest
    QTest::addColumn<bool>("tallAtLargest");
    const QStringList won = winningSteps();
    const QStringList chamber{"камера пыток"};
    QTest::newRow("go, the workshop's arrival") << QStringList{} << "мастерская" << true << true;
    QTest::newRow("execute, the robot's talk") << chamber << "робот + поговорить" << true << true;
    QTest::newRow("execute, a short answer") << chamber << "робот + включить" << true << false;
    QTest::newRow("the loss") << chamber << "красный рычаг + нажать" << false << true;
    QTest::newRow("the win") << won.mid(0, won.size() - 1) << won.last() << false << true;
}

void GameWindowTest::answerInViewFromItsStart()
{
    QFETCH(QStringList, before);
    QFETCH(QString, command);
    QFETCH(bool, everySize);
    QFETCH(bool, tallAtLargest);
    // Typed into the selectors and pressed: the lists' own picking has its test.
    auto press = [&](const QString& step) {
        const QStringList pair = step.split(" + ");
        if (pair.size() == 2) {
            box(game, "objectSelector")->setEditText(pair[0]);
            box(game, "actionSelector")->setEditText(pair[1]);
        } else {
            box(game, "placeSelector")->setEditText(step);
        }
        click(button(game, pair.size() == 2 ? "executeButton" : "goButton"));
    };
    for (const QString& step : before) press(step);
    for (int i = 0; i < 6; ++i) press("камера пыток");  // text enough above the answer
    LogBox* log = logBox(game);
    QScrollBar* bar = log->verticalScrollBar();
    // The first character of the line at the top of the view.
    auto topChar = [&] { return log->cursorForPosition(QPoint(1, log->fontMetrics().height() / 2)).position(); };
    auto shown = [&](int position) {
        QTextCursor at(log->document());
        at.setPosition(position);
        return log->viewport()->rect().contains(log->cursorRect(at));
    };

    if (!everySize)
        for (int i = 0; i < 20; ++i) QTest::keyClick(game, Qt::Key_Plus, Qt::ControlModifier);
    for (int size = log->textPixels();; size = log->textPixels()) {
        const int answerStart = logOf(game).size();
        press(command);
        QVERIFY2(logOf(game).size() > answerStart, qPrintable(command));
        const int firstLine = answerStart + int(logOf(game).mid(answerStart).indexOf("---"));
        const int end = log->document()->characterCount() - 1;
        const QString at = QString("%1 px").arg(size);
        // As the command leaves it, and once the window has been painted.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass) QCoreApplication::processEvents();
            QCOMPARE(log->textCursor().position(), end);
            QVERIFY2(shown(firstLine), qPrintable(at));
            if (!shown(end)) QCOMPARE(topChar(), firstLine);
            if (size == LogBox::normalTextPixels() || (size == LogBox::largestTextPixels() && !tallAtLargest)) {
                QVERIFY2(shown(end), qPrintable(at));
                QCOMPARE(bar->value(), bar->maximum());
            }
            if (size == LogBox::largestTextPixels() && tallAtLargest) QVERIFY2(!shown(end), qPrintable(at));
        }
        if (size == LogBox::largestTextPixels()) {
            if (tallAtLargest) {
                QTest::keyClick(game, Qt::Key_Minus, Qt::ControlModifier);
                QCOMPARE(topChar(), firstLine);
            }
            break;
        }
        QTest::keyClick(game, Qt::Key_Plus, Qt::ControlModifier);
    }
}

// A click that gives the log the focus shows its end; once it has the focus, a
// click puts the caret where it clicks.
void GameWindowTest::clickIntoLog()
{
    for (int i = 0; i < 8; ++i) go("мастерская");
    QPlainTextEdit* txt = logBox(game);
    box(game, "objectSelector")->setFocus();
    QTextCursor start = txt->textCursor();
    start.movePosition(QTextCursor::Start);
    txt->setTextCursor(start);
    txt->verticalScrollBar()->setValue(0);
    const int end = txt->document()->characterCount() - 1;

    QTest::mouseClick(txt->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(txt->hasFocus());
    QCOMPARE(txt->textCursor().position(), end);
    QCOMPARE(txt->verticalScrollBar()->value(), txt->verticalScrollBar()->maximum());

    txt->verticalScrollBar()->setValue(0);
    QTest::mouseClick(txt->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(txt->textCursor().position() < end);
    QCOMPARE(txt->textCursor().position(), txt->cursorForPosition(QPoint(40, 40)).position());
}

void GameWindowTest::logIsReadOnlyAndCopyable()
{
    QPlainTextEdit* txt = logBox(game);
    const QString before = logOf(game);
    click(txt);
    typeText(txt, "абв");
    QTest::keyClick(txt, Qt::Key_Backspace);
    QTest::keyClick(txt, Qt::Key_Return);
    QTest::keyClick(txt, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(logOf(game), before);

    QTest::keyClick(txt, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(txt, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), before);
}

// No button answers Enter or Escape; Space presses the focused one.
// Qt's own entries of the context menus speak Russian, as the game does; the
// log's menu also offers its zoom with the keys for it.
void GameWindowTest::contextMenusInRussian_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("entries");  // some of them, without accelerators
    QTest::newRow("log") << "log"
                             << QStringList{"Копировать", "Выделить всё", "Крупнее", "Мельче"};
    for (const char* selector : {"objectSelector", "actionSelector", "placeSelector"})
        QTest::newRow(selector) << selector << QStringList{"Отменить действие", "Вставить", "Выделить всё"};
}

void GameWindowTest::contextMenusInRussian()
{
    QFETCH(QString, name);
    QFETCH(QStringList, entries);
    QWidget* target = child(game, qPrintable(name));
    if (auto* log = qobject_cast<QPlainTextEdit*>(target)) target = log->viewport();
    if (auto* selector = qobject_cast<QComboBox*>(target)) target = selector->lineEdit();
    const QPoint spot = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, spot, target->mapToGlobal(spot));
    QApplication::sendEvent(target, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);

    QStringList seen;
    QMap<QString, QAction*> byText;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        // Qt appends the keys after a tab; an '&' marks the accelerator.
        QString text = action->text().section('\t', 0, 0).remove('&');
        QVERIFY2(text.contains(QRegularExpression("^[А-яЁё ]+$")), qPrintable(action->text()));
        seen << text;
        byText[text] = action;
    }
    for (const QString& entry : entries) QVERIFY2(seen.contains(entry), qPrintable(seen.join(", ")));
    if (name == "log") {
        QCOMPARE(byText["Крупнее"]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
        QCOMPARE(byText["Мельче"]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
        const int normal = logBox(game)->textPixels();
        byText["Крупнее"]->trigger();
        QVERIFY(logBox(game)->textPixels() > normal);
    }
    menu->close();
}

void GameWindowTest::keysOnButtons()
{
    typeInto(box(game, "objectSelector"), "комната");
    typeInto(box(game, "actionSelector"), "осмотреть");
    QVERIFY(pick(box(game, "placeSelector"), "баня"));
    const QString before = logOf(game);
    for (const char* name : {"executeButton", "goButton", "newGameButton", "aboutButton", "exitButton"}) {
        QPushButton* b = button(game, name);
        QSignalSpy clicks(b, &QPushButton::clicked);
        b->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(b, key);
            QTest::keyClick(box(game, "objectSelector")->lineEdit(), key);
        }
        QCOMPARE(clicks.count(), 0);
    }
    QCOMPARE(logOf(game), before);
    QVERIFY(program->game() && !program->about());

    button(game, "executeButton")->setFocus();
    QTest::keyClick(button(game, "executeButton"), Qt::Key_Space);
    QVERIFY(logOf(game).mid(before.size()).startsWith(kEntryStart));
    button(game, "goButton")->setFocus();
    QTest::keyClick(button(game, "goButton"), Qt::Key_Space);
    QCOMPARE(caption(), QString("баня"));
}

// Whole games through the window's lists: each ending leaves the buttons as
// it should, and the rest of the window usable.
void GameWindowTest::endings_data()
{
    QTest::addColumn<QStringList>("steps");  // "place", or "object + action"
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("executeEnabled");
    QTest::addColumn<int>("places");  // in the place selector afterwards

    QTest::newRow("red lever") << QStringList{"камера пыток", "красный рычаг + нажать"}
                               << coreText(vintobolt::kLossBanner) << "loss" << false << 7;
    QTest::newRow("tunnel, hungry")
        << winningSteps(&vintobolt::GameFlags::bunEaten) << coreText(vintobolt::kLossBanner) << "loss"
        << false << 1;
    QTest::newRow("won")
        << winningSteps() << coreText(vintobolt::kVictoryBanner) << "victory" << true << 1;
}

void GameWindowTest::endings()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, banner);
    QFETCH(QString, picture);
    QFETCH(bool, executeEnabled);
    QFETCH(int, places);

    QString last;
    for (const QString& step : steps) {
        const QStringList pair = step.split(" + ");
        last = pair.size() == 2 ? execute(pair[0], pair[1]) : go(step);
        QVERIFY2(last.startsWith(kEntryStart), qPrintable(step));
    }
    // The last press: the rule's own entry, then the banner after an empty line.
    QVERIFY(last.contains("\n\n" + banner + "\n"));
    QVERIFY(!last.endsWith('\n'));
    QCOMPARE(button(game, "executeButton")->isEnabled(), executeEnabled);
    QVERIFY(!button(game, "goButton")->isEnabled());
    QCOMPARE(scene(), pictureKey(qPrintable(picture)));
    QCOMPARE(box(game, "placeSelector")->count(), places);
    for (const char* name : {"newGameButton", "aboutButton", "exitButton"})
        QVERIFY(button(game, name)->isEnabled());

    // A disabled button does nothing; the selectors still take typing.
    const QString after = logOf(game);
    click(button(game, "goButton"));
    if (!executeEnabled) click(button(game, "executeButton"));
    QCOMPARE(logOf(game), after);
    typeInto(box(game, "objectSelector"), "комната");
    QCOMPARE(box(game, "objectSelector")->currentText(), QString("комната"));
}

// Only a press of the left button alone on the title strip or its title
// moves the window, by as far as the pointer moves. (Offscreen there is no
// window manager, so this is the window following the pointer itself.)
void GameWindowTest::dragByTitleStrip_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QList<Qt::MouseButton>>("buttons");  // pressed in this order
    QTest::addColumn<bool>("moves");
    const Qt::MouseButton left = Qt::LeftButton, right = Qt::RightButton;
    QTest::newRow("strip, left") << "titleStrip" << QList{left} << true;
    QTest::newRow("title, left") << "stripTitle" << QList{left} << true;
    QTest::newRow("strip, right") << "titleStrip" << QList{right} << false;
    QTest::newRow("strip, left then right") << "titleStrip" << QList{left, right} << false;
    // The left press comes with the right button already held: not a drag.
    QTest::newRow("strip, right then left") << "titleStrip" << QList{right, left} << false;
    QTest::newRow("title, right") << "stripTitle" << QList{right} << false;
    QTest::newRow("log, left") << "log" << QList{left} << false;
    QTest::newRow("picture, left") << "scenePicture" << QList{left} << false;
    QTest::newRow("panel, left") << "placeHeading" << QList{left} << false;
}

void GameWindowTest::dragByTitleStrip()
{
    QFETCH(QString, where);
    QFETCH(QList<Qt::MouseButton>, buttons);
    QFETCH(bool, moves);
    QWidget* target = child(game, qPrintable(where));
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
    const QPoint start = game->pos();
    const QPoint grip(20, target->height() / 2);
    const QPoint step(7, 5);

    const QPoint pointer = target->mapToGlobal(grip);
    for (Qt::MouseButton b : buttons) QTest::mousePress(target, b, {}, grip);
    // The pointer moves on the screen; where that is on the target depends
    // on where the window stands by then.
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(target, target->mapFromGlobal(pointer + step * i));
    for (Qt::MouseButton b : buttons)
        QTest::mouseRelease(target, b, {}, target->mapFromGlobal(pointer + step * 4));
    QCOMPARE(game->pos(), moves ? start + step * 4 : start);
    QVERIFY(program->game());  // no click on the strip did anything else
}

QTEST_MAIN(GameWindowTest)
#include "game_window_test.moc"
