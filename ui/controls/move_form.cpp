#include "move_form.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "look.h"

namespace vintobolt::ui {

MoveForm::MoveForm(QWidget* window) : QObject(window), window(window) {}

void MoveForm::attach(QWidget* strip) { strip->installEventFilter(this); }

bool MoveForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        following = false;
        if (mouse->button() != Qt::LeftButton || mouse->buttons() != Qt::LeftButton) return true;
        // Where the pointer is on the window, from the press itself.
        grab = static_cast<QWidget*>(watched)->mapTo(window, mouse->position().toPoint());
        QWindow* handle = window->windowHandle();
        if (handle) {
            // The window system's move starts from where Qt's platform window
            // believes the window is, which under some window managers lags
            // behind just after the window is mapped; telling it where the
            // window stands (found from the press) puts that right
            // (docs/workarounds.md).
#if QT_VERSION < QT_VERSION_CHECK(7, 0, 0)
            handle->setPosition(mouse->globalPosition().toPoint() - grab);
#endif
            if (handle->startSystemMove()) return true;
        }
        following = true;
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (following && mouse->buttons() == Qt::LeftButton)
            window->move(mouse->globalPosition().toPoint() - grab);
        else
            following = false;  // another button joined in: the move ends
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        following = false;
        return true;
    default:
        return false;
    }
}

TitleStrip addTitleStrip(QWidget* window, QRect strip, const QString& title, QRect titleGeometry)
{
    auto* titleStrip = new QWidget(window);
    titleStrip->setObjectName("titleStrip");
    titleStrip->setGeometry(strip);
    titleStrip->setAutoFillBackground(true);
    titleStrip->setBackgroundRole(QPalette::Base);
    titleStrip->setForegroundRole(QPalette::Text);
    titleStrip->setAccessibleName("заголовок окна");

    auto* stripTitle = new QLabel(title, titleStrip);
    stripTitle->setObjectName("stripTitle");
    stripTitle->setFont(captionFont());
    stripTitle->setAutoFillBackground(true);
    stripTitle->setBackgroundRole(QPalette::Button);
    if (titleGeometry.width() == 0) {
        stripTitle->adjustSize();
        titleGeometry.setWidth(stripTitle->width());
    }
    stripTitle->setGeometry(titleGeometry);

    // The mark lies over the title too, so it is whole.
    markFocus(titleStrip);

    auto* move = new MoveForm(window);
    move->attach(titleStrip);
    move->attach(stripTitle);
    return {titleStrip, stripTitle};
}

}  // namespace vintobolt::ui
