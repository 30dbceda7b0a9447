#include "frm_about.h"

#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>

#include "accessible.h"
#include "look.h"
#include "move_form.h"
#include "pictures.h"
#include "platform.h"
#include "texts.h"

namespace vintobolt::ui {

namespace {

// The labels, the picture and the frame let clicks through to the window,
// which closes on them.
QLabel* label(const char* name, const QString& caption, QRect geometry, const QFont& font,
              QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// One line of the card: a caption and its value beside it.
struct Field {
    const char* captionName;
    const char* valueName;
    const char* caption;
    const char* value;
    QRect captionGeometry;
    QRect valueGeometry;
};

// The values are the game's own: no person and no address that reaches anyone.
constexpr Field kFields[] = {
    {"authorCaption", "authorValue", "автор:", "рассказчик этой истории",
     twips(2040, 600, 735, 255), twips(2880, 600, 2895, 255)},
    {"dateCaption", "dateValue", "дата:", "2026",
     twips(2040, 840, 735, 255), twips(2880, 840, 2535, 255)},
    {"statusCaption", "statusValue", "статус:", "подарок",
     twips(2040, 1080, 735, 255), twips(2880, 1080, 975, 255)},
    {"siteCaption", "siteValue", "сайт:", "нет",
     twips(2040, 1320, 735, 255), twips(2880, 1320, 2895, 255)},
    {"mailCaption", "mailValue", "e-mail:", "нет",
     twips(2040, 1560, 735, 255), twips(2880, 1560, 2895, 255)},
};

}  // namespace

FrmAbout::FrmAbout(PictureSet& pictures) : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    // Before anything a reader could be told of.
    markAsDialog(this);
    setUpWindow(this, "aboutWindow", "о программе", QSize(px(5880), px(1875)));

    auto* picture = new QLabel(this);
    picture->setObjectName("portrait");
    picture->setGeometry(twips(-240, 240, 2175, 1635));
    picture->setPixmap(pictures.picture("about"));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setAccessibleName("портрет автора");
    picture->setAccessibleDescription(PictureSet::description("about"));

    // The title, the caption on the picture, the field captions and the
    // values: a click on any of them closes the window.
    auto* title = label("gameTitle", "Vintobolt", twips(2040, 360, 3735, 255), captionFont(true), this);
    title->setAlignment(Qt::AlignCenter);
    title->setAutoFillBackground(true);
    title->setBackgroundRole(QPalette::Button);

    QFont bold = defaultFont();
    bold.setBold(true);
    auto* author = label("portraitCaption", "автор", twips(75, 240, 0, 0), bold, this);
    author->adjustSize();
    QPalette white = author->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    author->setPalette(white);

    // A reader hears the card once, as the window's description, caption and
    // value together without the colon it would name aloud.
    QStringList card = {title->text()};
    for (const Field& field : kFields) {
        const QString caption = QString::fromUtf8(field.caption);
        label(field.captionName, caption, field.captionGeometry, captionFont(true), this);
        const QString value = QString::fromUtf8(field.value);
        label(field.valueName, value, field.valueGeometry, captionFont(), this);
        card << QString(caption).remove(':') + ", " + value;
    }
    setAccessibleDescription(spoken(card.join(QStringLiteral(". ")) + '.'));

    addOutline("windowOutline", twips(0, 0, 5880, 1875), this);

    addTitleStrip(this, twips(0, 0, 5880, 255), "о программе", twips(120, 0, 1170, 255));

    // A reader reads a dialog when it opens: its name, then the labels that
    // name nothing, or else its description. Every label here names the
    // picture, so the card is read once, from the description.
    for (QLabel* l : findChildren<QLabel*>())
        if (l != picture) l->setBuddy(picture);

    keepOffTaskbar(this);
}

// A click: the left button pressed and released on the window (or on a
// picture or label, which let the click through).
void FrmAbout::mousePressEvent(QMouseEvent* event) { pressed = event->button() == Qt::LeftButton; }

// From the keyboard: Escape or Enter closes it, as a click does.
void FrmAbout::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void FrmAbout::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closing();
}

void FrmAbout::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed = false;
    if (click) close();
}

}  // namespace vintobolt::ui
