#pragma once
// frmAbout: the modeless window about the game. Its title strip drags it; a
// click anywhere else on it closes it.

#include <QtWidgets/QWidget>

namespace vintobolt::ui {

class PictureSet;

class FrmAbout : public QWidget {
    Q_OBJECT

public:
    explicit FrmAbout(PictureSet& pictures);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed = false;
};

}  // namespace vintobolt::ui
