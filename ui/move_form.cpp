/*
 * Moves a window when the left button drags a strip attached to it. Each press first offers the
 * move to the window system; if that is refused, later mouse moves shift the window by the offset
 * kept in grab.
 */
#include "move_form.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

namespace vintobolt::ui {

MoveForm::MoveForm(QWidget* window) : QObject(window), window(window) {}

void MoveForm::attach(QWidget* strip) { strip->installEventFilter(this); }

bool MoveForm::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        following = false;
        // buttons() includes those already held, so a left press joining another button starts no
        // move.
        if (mouse->button() != Qt::LeftButton || mouse->buttons() != Qt::LeftButton) return true;
        QWindow* handle = window->windowHandle();
        if (handle && handle->startSystemMove()) return true;
        following = true;
        // Pointer at (500, 300), window at (420, 280): grab is (80, 20), and a pointer at (510,
        // 300) puts the window at (430, 280).
        grab = mouse->globalPosition().toPoint() - window->pos();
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

}  // namespace vintobolt::ui
