// The game as main() starts it, ending at the splash's first paint: the
// start-up that the player waits for, measured by startup_bench.

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>

#include "frm_splash.h"
#include "session.h"
#include "windows.h"

namespace {

// Lets the paint happen, then ends the loop once it has been shown.
class QuitAtFirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) QCoreApplication::exit(0);
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    const QVariantMap platformData = vintobolt::ui::platformDataFromEnvironment();
    QApplication app(argc, argv);
    vintobolt::ui::setUpApplication();
    vintobolt::ui::Windows windows;
    // With a session bus, the name is taken there first (run the benchmark
    // on a bus of its own, as dbus-run-session gives, or none).
    vintobolt::ui::Session session(windows);
    if (session.handOver(platformData)) return 1;
    windows.showSplash();
    QuitAtFirstPaint quit;
    windows.splash()->installEventFilter(&quit);
    return app.exec();
}
