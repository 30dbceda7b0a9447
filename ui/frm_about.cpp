#include "frm_about.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>

#include "look.h"
#include "move_form.h"
#include "pictures.h"
#include "platform.h"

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
    {"lblAuthorCaption", "lblAuthor", "автор:", "разработчики игры",
     twips(2040, 600, 735, 255), twips(2880, 600, 2895, 255)},
    {"lblDateCaption", "lblDate", "дата:", "2026",
     twips(2040, 840, 735, 255), twips(2880, 840, 2535, 255)},
    {"lblStatusCaption", "lblStatus", "статус:", "бесплатно",
     twips(2040, 1080, 735, 255), twips(2880, 1080, 975, 255)},
    {"lblSiteCaption", "lblSite", "сайт:", "нет",
     twips(2040, 1320, 735, 255), twips(2880, 1320, 2895, 255)},
    {"lblMailCaption", "lblMail", "e-mail:", "нет",
     twips(2040, 1560, 735, 255), twips(2880, 1560, 2895, 255)},
};

}  // namespace

FrmAbout::FrmAbout(PictureSet& pictures) : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    setUpWindow(this, "frmAbout", "о программе", QSize(px(5880), px(1875)));

    auto* picture = new QLabel(this);
    picture->setObjectName("Image1");
    picture->setGeometry(twips(-240, 240, 2175, 1635));
    picture->setPixmap(pictures.picture("about"));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setAccessibleName("портрет автора");
    picture->setAccessibleDescription(PictureSet::description("about"));

    // The title, the caption on the picture, the field captions and the
    // values: a click on any of them closes the window.
    auto* title = label("lblTitle", "Vintobolt", twips(2040, 360, 3735, 255), captionFont(true), this);
    title->setAlignment(Qt::AlignCenter);
    title->setAutoFillBackground(true);
    title->setBackgroundRole(QPalette::Button);

    QFont bold = defaultFont();
    bold.setBold(true);
    auto* author = label("lblPictureCaption", "автор", twips(75, 240, 0, 0), bold, this);
    author->adjustSize();
    QPalette white = author->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    author->setPalette(white);

    for (const Field& field : kFields) {
        label(field.captionName, QString::fromUtf8(field.caption), field.captionGeometry,
              captionFont(true), this);
        auto* value = label(field.valueName, QString::fromUtf8(field.value), field.valueGeometry,
                            captionFont(), this);
        value->setAccessibleName(QString::fromUtf8(field.caption) + ' ' + QString::fromUtf8(field.value));
    }

    addOutline("Shape1", twips(0, 0, 5880, 1875), this);

    addTitleStrip(this, twips(0, 0, 5880, 255), "о программе", twips(120, 0, 1170, 255));

    keepOffTaskbar(this);
}

// A click: the left button pressed and released on the window (or on a
// picture or label, which let the click through).
void FrmAbout::mousePressEvent(QMouseEvent* event) { pressed = event->button() == Qt::LeftButton; }

void FrmAbout::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed = false;
    if (click) close();
}

}  // namespace vintobolt::ui
