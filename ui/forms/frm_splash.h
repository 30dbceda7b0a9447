#pragma once
// The splash: the title card shown at start and before every new game. At the
// second tick of its one-second timer, or at a click, it is over: it says
// so, once, and closes.

#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace vintobolt::ui {

class FrmSplash : public QWidget {
    Q_OBJECT

public:
    explicit FrmSplash(const QPixmap& title);

signals:
    // The title card is on the screen: from now on the program may work
    // behind it.
    void firstPainted();
    // The time is up or the player clicked: the game window is wanted.
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A tick of the one-second timer.
    void tick();
    void finish();

    QPixmap title;
    QTimer* timer;
    int ticks = 0;   // since the window was shown
    bool done = false;
    bool painted = false;
};

}  // namespace vintobolt::ui
