#include "frm_game.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "log_box.h"
#include "look.h"
#include "move_form.h"
#include "pictures.h"
#include "platform.h"
#include "selector.h"
#include "texts.h"

#include <algorithm>
#include <initializer_list>

namespace vintobolt::ui {

namespace {

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The game writes its line breaks as CR LF; the log shows one line break.
QString logText(std::string_view utf8) { return text(utf8).replace(QLatin1String("\r\n"), QLatin1String("\n")); }

std::string utf8(const QString& s)
{
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QPushButton* button(const char* name, const char* caption, const char* hint, QRect geometry,
                    Hints& hints, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    // No button answers Enter or Escape (outside a dialog Qt makes none a
    // default); Space presses the focused one.
    b->setAccessibleName(QString::fromUtf8(caption));
    hints.give(b, QString::fromUtf8(hint));
    return b;
}

SelectorBox* selectorBox(const char* name, const char* accessible, const char* hint, QRect geometry,
                         Hints& hints, QWidget* parent)
{
    auto* box = new SelectorBox(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setMaxVisibleItems(10);
    // On Linux Qt names a selector by its text and leaves its name to the
    // label that names it: a hidden one, so that a reader says «объект» and
    // then the text. Its text field is named by a hidden label too, and has
    // no name of its own (its accessible interface): Orca says the name of a
    // text field whose text is empty (or, as a placeholder that is the
    // selector's name, told as empty) in place of the text, and so the name
    // twice (a workaround of Orca, docs/workarounds.md).
    for (QWidget* named : {static_cast<QWidget*>(box), static_cast<QWidget*>(box->field())}) {
        auto* title = new QLabel(QString::fromUtf8(accessible), named->parentWidget());
        title->setBuddy(named);
        title->hide();
    }
    box->setAccessibleName(QString::fromUtf8(accessible));
    hints.give(box, QString::fromUtf8(hint), {box->field()});
    return box;
}

QLabel* label(const char* name, const char* caption, QRect geometry, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setFont(captionFont());
    return l;
}

}  // namespace

FrmGame::FrmGame(PictureSet& pictures)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), pictures(pictures)
{
    setUpWindow(this, "gameWindow", "Vintobolt", QSize(px(10695), px(6735)));

    // Every picture is rendered by now, so that none is rendered during a
    // command.
    pictures.renderAll();

    // Pictures and labels lie at the bottom, the frames and lines over them,
    // the controls on top.
    sceneImage = new QLabel(this);
    sceneImage->setObjectName("scenePicture");
    sceneImage->setGeometry(twips(0, 240, 3840, 3840));
    sceneImage->setAccessibleName("картинка места");

    auto* logo = new QLabel(this);
    logo->setObjectName("logo");
    logo->setGeometry(twips(0, 5760, 2610, 990));
    logo->setPixmap(pictures.picture("logo"));
    logo->setAccessibleName("логотип игры");
    logo->setAccessibleDescription(PictureSet::description("logo"));

    auto* placeHeading = label("placeHeading", "место:", twips(120, 5400, 855, 255), this);
    placeHeading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    placeLabel = label("placeCaption", "", twips(1080, 5400, 1455, 255), this);
    placeLabel->setAlignment(Qt::AlignCenter);
    placeLabel->setAutoFillBackground(true);
    placeLabel->setBackgroundRole(QPalette::Base);
    placeLabel->setForegroundRole(QPalette::Text);
    // A reader names the label by its caption, the place itself.
    placeLabel->setAccessibleDescription("место, где сейчас Кузя");

    addOutline("panelFrame", twips(0, 4080, 3840, 2655), this);
    addOutline("pictureFrame", twips(0, 0, 3840, 4095), this);
    addLine("selectorsDivider", 3840, 5280, 0, 5280, this);
    addLine("logBottomEdge", 3840, 6720, 10680, 6720, this);
    addLine("logRightEdge", 10680, 6720, 10680, 120, this);
    addLine("buttonsDivider", 2640, 5280, 2640, 6720, this);

    // Alt+Down opens a selector's list; the arrows and Enter pick in it.
    objectBox = selectorBox("objectSelector", "объект",
                            "к чему применить действие: выберите из списка или введите слово",
                            twips(120, 4200, 2535, 315), hints, this);
    actionBox = selectorBox("actionSelector", "действие",
                            "что сделать с объектом: выберите из списка или введите слово",
                            twips(120, 4560, 2535, 315), hints, this);
    placeBox = selectorBox("placeSelector", "место",
                           "куда пойти: выберите из списка или введите название",
                           twips(120, 4920, 2535, 315), hints, this);

    executeButton = button("executeButton", "выполнить", "применить к объекту выбранное действие",
                           twips(2760, 4200, 975, 690), hints, this);
    goButton = button("goButton", "идти", "перейти в выбранное место", twips(2760, 4920, 975, 315), hints, this);
    newGameButton = button("newGameButton", "заново", "начать новую игру", twips(2760, 5475, 975, 375), hints, this);
    aboutButton = button("aboutButton", "об игре", "открыть окно с автором и датой",
                         twips(2760, 5835, 975, 375), hints, this);
    exitButton = button("exitButton", "выход", "выйти из игры", twips(2760, 6195, 975, 375), hints, this);

    logView = new LogBox(this);
    logView->setObjectName("log");
    logView->setGeometry(twips(3840, 240, 6840, 6480));
    logView->setAccessibleName("журнал игры");
    hints.give(logView, "ответы игры, новые в конце. F2 повторяет последний ответ, F3 ставит курсор в его "
                        "начало, F5 возвращает к полю объекта. Ctrl и плюс, Ctrl и минус меняют размер "
                        "текста");

    // The newest answer again, and the way back to the fields, from anywhere
    // in the window: keys that neither the window's controls nor a screen
    // reader take for their own (F4 opens a selector's list).
    auto* again = new QAction(QStringLiteral("Повторить ответ"), this);
    again->setShortcut(QKeySequence(Qt::Key_F2));
    auto* toAnswer = new QAction(QStringLiteral("К началу ответа"), this);
    toAnswer->setShortcut(QKeySequence(Qt::Key_F3));
    auto* toFields = new QAction(QStringLiteral("К полю объекта"), this);
    toFields->setShortcut(QKeySequence(Qt::Key_F5));
    for (QAction* action : {again, toAnswer, toFields}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(again, &QAction::triggered, this, &FrmGame::sayAnswerAgain);
    connect(toAnswer, &QAction::triggered, this, &FrmGame::caretToAnswer);
    // As Tab brings it there: the whole text selected, so that what is
    // typed replaces it.
    connect(toFields, &QAction::triggered, this, [this] { objectBox->setFocus(Qt::ShortcutFocusReason); });

    // Every control that takes the focus shows it, and in the same way; the
    // log around its text, beside the scroll bar.
    for (QWidget* control : std::initializer_list<QWidget*>{objectBox, actionBox, placeBox, executeButton,
                                                            goButton, newGameButton, aboutButton, exitButton})
        markFocus(control);
    markFocus(logView, logView->viewport());

    // The title strip, over the top edge of the picture's frame.
    const TitleStrip title =
        addTitleStrip(this, twips(0, 0, 10695, 255), "Vintobolt", QRect(px(120), 0, 0, px(255)));
    title.strip->setFocusPolicy(Qt::TabFocus);
    hints.give(title.strip, "название игры, Vintobolt");
    title.title->setAccessibleName("Vintobolt");

    setTabOrder(objectBox, actionBox);
    setTabOrder(actionBox, placeBox);
    setTabOrder(placeBox, executeButton);
    setTabOrder(executeButton, goButton);
    setTabOrder(goButton, newGameButton);
    setTabOrder(newGameButton, aboutButton);
    setTabOrder(aboutButton, exitButton);
    setTabOrder(exitButton, logView);
    setTabOrder(logView, title.strip);

    connect(executeButton, &QPushButton::clicked, this, &FrmGame::execute);
    connect(goButton, &QPushButton::clicked, this, &FrmGame::go);
    connect(newGameButton, &QPushButton::clicked, this, &FrmGame::newGameAsked);
    connect(aboutButton, &QPushButton::clicked, this, &FrmGame::aboutAsked);
    connect(aboutButton, &QPushButton::pressed, this, &FrmGame::aboutPressed);
    connect(exitButton, &QPushButton::clicked, this, &FrmGame::exitAsked);
    // The wheel reaches the control under the pointer (a picture, a list, a
    // button); the application hands it to the window first.
    qApp->installEventFilter(this);

    keepOffTaskbar(this);

    // Load: a new game, before the window is first seen. It puts the place
    // caption, the selectors' lists and texts, the picture and the log.
    game.newGame();
    objectBox->setFocus();
}

// A new game is said once the window is active and a reader has named it and
// the focused selector: the cue and the opening story, as one announcement,
// which the reader's key for silence stops whole.
bool FrmGame::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !activated) {
        activated = true;
        QTimer::singleShot(0, this, [this] { announce(placeLabel->text()); });
    }
    return QWidget::event(event);
}

bool FrmGame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != this) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier)) {
        wheelAngle = 0;
        return false;
    }
    // A notch is 120 eighths of a degree; a touchpad sends smaller turns.
    wheelAngle += wheel->angleDelta().y();
    const int steps = wheelAngle / 120;
    wheelAngle -= steps * 120;
    logView->zoom(steps);
    return true;
}

void FrmGame::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closing();
}

// Execute and Go give the log the focus; whether or not the focus changed
// (and whenever the toolkit reports it), the caret ends at the end of the log
// and the newest text is in view once the command is done: the end of the
// log, or the beginning of an answer taller than the view. The focus the
// game asks for is given when the command is done, which looks the same, one
// event being drawn at a time: a screen reader is then told of the log's
// caret and focus after all the changes of the press, and takes the log as
// focused without reading out its last line, which the announcement of the
// answer says whole.
void FrmGame::execute() { command([this] { game.execute(); }); }

void FrmGame::go() { command([this] { game.go(); }); }

// A command that matches nothing leaves the log as it was, which a sighted
// player sees; a screen reader's user hears a short cue instead, which the
// log does not keep. The newest answer stays the one before.
void FrmGame::command(const std::function<void()>& run)
{
    const QString place = placeLabel->text();
    const int logEnd = logView->document()->characterCount();
    announcer.clear();
    inCommand = true;
    logFocusAsked = false;
    run();
    inCommand = false;
    logView->moveCaretToEnd();
    if (logFocusAsked) hints.focusQuietly(logView, Qt::OtherFocusReason);
    if (logView->document()->characterCount() == logEnd) {
        announcer.say(QString::fromUtf8(kNoAnswerCue));
        return;
    }
    // A long answer is shown from its start (logEnd - 1 is where the text
    // ended before it), once the log has the focus.
    logView->showAnswerFrom(logEnd - 1);
    // The answer begins at its first line of words, after the separator.
    for (QTextBlock block = logView->document()->findBlock(logEnd); block.isValid(); block = block.next()) {
        if (block.position() < logEnd) continue;
        answerStart = block.position();
        const QString line = block.text();
        if (std::any_of(line.begin(), line.end(), [](QChar c) { return c.isLetterOrNumber(); })) break;
    }
    announce(place);
}

void FrmGame::announce(const QString& placeBefore)
{
    if (!toSay.isEmpty() && placeLabel->text() != placeBefore)
        toSay.front().prepend(placeLabel->text() + ".\n");
    for (const QString& text : std::as_const(toSay)) announcer.say(text);
    answer = toSay;
    toSay.clear();
}

void FrmGame::sayAnswerAgain()
{
    announcer.clear();
    for (const QString& text : std::as_const(answer)) announcer.say(text);
}

// The log takes the focus first, which puts its caret at the end; a reader
// takes the log as focused without reading it, hears the answer's first row
// said, and reads on from there with Down or Say all.
void FrmGame::caretToAnswer()
{
    hints.focusQuietly(logView, Qt::ShortcutFocusReason);
    logView->moveCaretTo(answerStart);
    announcer.clear();
    announcer.say(spoken(logView->rowAt(answerStart)));
}

SelectorBox* FrmGame::selector(Selector which) const
{
    switch (which) {
    case Selector::object: return objectBox;
    case Selector::action: return actionBox;
    case Selector::place: return placeBox;
    }
    return objectBox;
}

std::string FrmGame::placeCaption() const { return utf8(placeLabel->text()); }

std::string FrmGame::selectorText(Selector which) const { return utf8(selector(which)->currentText()); }

// Only the new text is inserted, at the end: the cost of an entry does not
// grow with the log.
void FrmGame::appendLog(std::string_view added)
{
    QTextCursor end(logView->document());
    end.movePosition(QTextCursor::End);
    end.insertText(logText(added));
    toSay << spoken(logText(added));
}

void FrmGame::setLog(std::string_view log)
{
    logView->setPlainText(logText(log));
    toSay = QStringList{QString::fromUtf8(kNewGameCue) + '\n' + spoken(logText(log))};
    answerStart = 0;
}

void FrmGame::showPicture(Picture picture)
{
    sceneImage->setPixmap(pictures.scene(picture));
    sceneImage->setAccessibleDescription(PictureSet::description(PictureSet::sceneName(picture)));
}

void FrmGame::setPlaceCaption(std::string_view key) { placeLabel->setText(text(key)); }

void FrmGame::refillSelector(Selector which, std::string_view placeholder,
                             std::span<const std::string_view> items)
{
    SelectorBox* box = selector(which);
    QStringList list;
    list.reserve(static_cast<qsizetype>(items.size()));
    for (std::string_view item : items) list << text(item);
    box->clear();
    box->addItems(list);
    for (int row = 0; row < list.size(); ++row)
        if (const QString name = itemName(list[row]); name != list[row])
            box->setItemData(row, name, Qt::AccessibleTextRole);
    // Qt makes the first item current; the placeholder is what shows.
    box->setCurrentIndex(-1);
    box->setEditText(text(placeholder));
    box->field()->placeholderShown();
}

void FrmGame::setGoEnabled(bool enabled) { goButton->setEnabled(enabled); }

void FrmGame::setExecuteEnabled(bool enabled) { executeButton->setEnabled(enabled); }

void FrmGame::focusLog()
{
    if (inCommand)
        logFocusAsked = true;
    else
        hints.focusQuietly(logView, Qt::OtherFocusReason);
}

}  // namespace vintobolt::ui
