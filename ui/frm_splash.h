#pragma once
// frmSplash: the title card shown at start and before every new game. At the
// second tick of its one-second timer, or at a click, it shows the game
// window and closes, once.

#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace vintobolt::ui {

class Windows;

class FrmSplash : public QWidget {
    Q_OBJECT

public:
    FrmSplash(Windows& windows, const QPixmap& title);

signals:
    // The title card is on the screen: from now on the program may work
    // behind it.
    void firstPainted();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A tick of the one-second timer.
    void tick();
    void showGame();

    Windows& windows;
    QPixmap title;
    QTimer* timer;
    int ticks = 0;   // since the window was shown
    bool done = false;
    bool painted = false;
};

}  // namespace vintobolt::ui
