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

struct Field {
    const char* caption;
    const char* value;
    int width;  // twips
};

// The values are the game's own: no person and no address that reaches anyone.
const Field kFields[] = {
    {"автор:", "разработчики игры", 2895},
    {"дата:", "2026", 2535},
    {"статус:", "свободно", 975},
    {"сайт:", "нет", 2895},
    {"e-mail:", "нет", 2895},
};
constexpr int kFieldTops[] = {600, 840, 1080, 1320, 1560};

}  // namespace

FrmAbout::FrmAbout(PictureSet& pictures) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setUpWindow(this, "frmAbout", "о программе", QSize(px(5880), px(1875)));

    auto* image1 = new QLabel(this);
    image1->setObjectName("Image1");
    image1->setGeometry(twips(-240, 240, 2175, 1635));
    image1->setPixmap(pictures.picture("about"));
    image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    image1->setAccessibleName("картинка");

    // Label1: the title, the caption on the picture and the field captions;
    // Label3: the values. A click on any of them closes the window.
    auto* title = label("Label1", "Vintobolt", twips(2040, 360, 3735, 255), captionFont(true), this);
    title->setAlignment(Qt::AlignCenter);
    title->setAutoFillBackground(true);
    title->setBackgroundRole(QPalette::Button);

    QFont bold = defaultFont();
    bold.setBold(true);
    auto* author = label("Label1", "автор", QRect(px(75), px(240), 0, 0), bold, this);
    author->adjustSize();
    QPalette white = author->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    author->setPalette(white);

    for (int i = 0; i < 5; ++i) {
        const Field& field = kFields[i];
        const int top = kFieldTops[i];
        label("Label1", QString::fromUtf8(field.caption), QRect(px(2040), top / 15, px(735), px(255)),
              captionFont(true), this);
        auto* value = label("Label3", QString::fromUtf8(field.value),
                            QRect(px(2880), top / 15, field.width / 15, px(255)), captionFont(), this);
        value->setAccessibleName(QString::fromUtf8(field.caption) + ' ' + QString::fromUtf8(field.value));
    }

    new Outline("Shape1", twips(0, 0, 5880, 1875), this);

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
