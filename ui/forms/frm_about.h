#pragma once
// The modeless window about the game. Its title strip drags it; a
// click anywhere else on it, Escape or Enter closes it.

#include <QtWidgets/QWidget>

namespace vintobolt::ui {

class PictureSet;

class FrmAbout : public QWidget {
    Q_OBJECT

public:
    explicit FrmAbout(PictureSet& pictures);

signals:
    // The window is closing, by a click, a key or the program.
    void closing();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed = false;
};

}  // namespace vintobolt::ui
