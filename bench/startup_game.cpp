// The game as main() starts it, ending at the splash's first paint: the
// start-up that the player waits for, measured by startup_bench.

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

#include "frm_splash.h"
#include "program.h"
#include "start.h"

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

// With a session bus, the name is taken there first (run the benchmark on a
// bus of its own, as dbus-run-session gives, or none): a start that only
// handed over shows no splash, and fails.
int main(int argc, char* argv[])
{
    QuitAtFirstPaint quit;
    bool shown = false;
    const int status = vintobolt::ui::run(argc, argv, [&](vintobolt::ui::Program& program) {
        shown = true;
        program.splash()->installEventFilter(&quit);
    });
    return shown ? status : 1;
}
