// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to show something, one frameless window of the splash's size, and it
// quits at its first paint.

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

class Bare : public QWidget {
public:
    Bare() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { setFixedSize(204, 92); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        // The loop ends once this paint has been shown.
        QCoreApplication::exit(0);
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Bare window;
    window.show();
    return app.exec();
}
