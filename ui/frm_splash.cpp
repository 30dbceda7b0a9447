/*
 * Showing the window starts the count, and the second tick or a click leads to showGame(), which
 * acts on its first call alone.
 */
#include "frm_splash.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "look.h"
#include "platform.h"
#include "windows.h"

namespace vintobolt::ui {

FrmSplash::FrmSplash(Windows& windows, const QPixmap& title)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), windows(windows), title(title)
{
    setObjectName("frmSplash");
    // close() also deletes the splash, so it must be created with new; the timer, its child, goes
    // with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Vintobolt");
    setFixedSize(px(3060), px(1380));
    setAccessibleName("Vintobolt");
    setAccessibleDescription("заставка игры");
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &FrmSplash::Timer1_Timer);
    keepOffTaskbar(this);
}

void FrmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ticks = 0;
    Timer1->start();
}

void FrmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, title);
    if (!painted) {
        // Set before the signal, so a repaint that a receiver causes does not announce the card
        // again.
        painted = true;
        emit firstPainted();
    }
}

void FrmSplash::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        showGame();
}

void FrmSplash::Timer1_Timer()
{
    if (++ticks >= 2) showGame();
}

void FrmSplash::showGame()
{
    if (done) return;
    done = true;
    Timer1->stop();
    // Called while the splash is still open, since Qt by default quits when the last window
    // closes.
    windows.showGame();
    close();
}

}  // namespace vintobolt::ui
