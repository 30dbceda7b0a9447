// How long one Execute and one Go take in the real game window, painting
// included, with 10, 1,000 and 10,000 entries already in the log. The log
// inserts each answer at its end, so the figures should stay flat as the log
// grows, and a Go (a longer text, a picture, a caption and two lists) should
// cost at most about twice an Execute.
//
// Usage: ui_bench [runs]   (default 31; runs on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise)

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frm_game.h"
#include "log.h"
#include "median.h"
#include "program.h"

namespace {

using vintobolt::ui::FrmGame;
using vintobolt::ui::Program;

// An ordinary entry of a typical length, as the game writes it.
const std::string kEntry =
    "\r\n" + std::string(vintobolt::kSeparator) + "\r\n"
    "Это любимая комната Кузи: здесь он возится со всевозможными механизмами и чинит роботов. "
    "Теперь работу ему облегчают два робота, которыми он управляет с пульта.";

// One press of the button with these texts in the selectors, until the
// window has painted the result.
double press(FrmGame* game, const char* button, const char* selector1, const char* text1,
             const char* selector2 = nullptr, const char* text2 = nullptr)
{
    game->findChild<QComboBox*>(selector1)->setEditText(QString::fromUtf8(text1));
    if (selector2) game->findChild<QComboBox*>(selector2)->setEditText(QString::fromUtf8(text2));
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    game->findChild<QPushButton*>(button)->click();
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;

    std::printf("median of %d presses, milliseconds, painting included\n", runs);
    std::printf("%8s %10s %10s %8s %12s\n", "entries", "Execute", "Go", "Go/Exe", "filling (s)");
    double execute10 = 0, go10 = 0;
    bool ok = true;
    for (int entries : {10, 1000, 10000}) {
        Program program;
        program.pictures().renderAll();
        program.showGame();
        FrmGame* game = program.game();
        QElapsedTimer filling;
        filling.start();
        for (int i = 0; i < entries; ++i) game->appendLog(kEntry);
        game->findChild<QPlainTextEdit*>("log")->moveCursor(QTextCursor::End);
        QApplication::processEvents();
        const double filled = filling.nsecsElapsed() / 1e9;

        std::vector<double> executes, goes;
        for (int i = 0; i < runs; ++i)
            executes.push_back(press(game, "executeButton", "objectSelector", "комната", "actionSelector", "осмотреть"));
        // Between the Workshop and the Kitchen, so every Go changes the picture.
        for (int i = 0; i < runs; ++i)
            goes.push_back(press(game, "goButton", "placeSelector", i % 2 ? "мастерская" : "кухня"));
        const double execute = median(executes), go = median(goes);
        if (entries == 10) execute10 = execute, go10 = go;
        std::printf("%8d %10.3f %10.3f %8.2f %12.2f\n", entries, execute, go, go / execute, filled);
        ok = ok && go <= 2 * execute;
        if (entries == 10000)
            ok = ok && execute <= 1.5 * execute10 && go <= 1.5 * go10;
    }
    std::printf("goals (10,000 within 1.5x of 10; Go within 2x Execute): %s\n", ok ? "met" : "NOT met");
    return 0;
}
