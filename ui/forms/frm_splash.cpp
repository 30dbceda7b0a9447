/*
 * A click or the timer, whichever comes first, leads to finish(), whose done flag shuts out the
 * other. Showing the window starts the count.
 */
#include "frm_splash.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "look.h"
#include "platform.h"

namespace vintobolt::ui {

FrmSplash::FrmSplash(const QPixmap& title)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), title(title)
{
    // The game window, shown while the splash is still open, alone bears the
    // game's title: KWin numbers windows of one title ("Vintobolt <2>").
    setUpWindow(this, "splashWindow", "Vintobolt: заставка", QSize(px(3060), px(1380)));
    setAccessibleName("Vintobolt");
    setAccessibleDescription("заставка игры");
    timer = new QTimer(this);
    timer->setObjectName("tickTimer");
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &FrmSplash::tick);
    keepOffTaskbar(this);
}

void FrmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ticks = 0;
    timer->start();
}

void FrmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, title);
    if (!painted) {
        painted = true;
        emit firstPainted();
    }
}

void FrmSplash::mouseReleaseEvent(QMouseEvent* event)
{
    // A press on the card that is released outside it does not end the splash.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        finish();
}

void FrmSplash::tick()
{
    // The first tick, at about one second, makes ticks 1 and passes; the second makes it 2 and
    // finishes.
    if (++ticks >= 2) finish();
}

void FrmSplash::finish()
{
    if (done) return;
    done = true;
    timer->stop();
    // Sent before close(), so a receiver can open the next window first: by default Qt quits when
    // the last window closes.
    emit finished();
    close();
}

}  // namespace vintobolt::ui
