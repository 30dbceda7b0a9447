// What the exit benchmark (exit_time.sh) needs besides its clicks, so that it
// needs no file of the tests:
//   exit_figures places          the game window's width and the middles of
//                                «об игре» and «выход» in it, as
//                                "width about_x about_y exit_x exit_y"
//   exit_figures median N...     the median of the figures (median.h)
// The places are read from the game window itself, built offscreen.

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "frm_game.h"
#include "median.h"
#include "pictures.h"

namespace {

int places(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    vintobolt::ui::PictureSet pictures;
    vintobolt::ui::FrmGame game(pictures);
    std::printf("%d", game.width());
    for (const char* name : {"aboutButton", "exitButton"}) {
        const QPushButton* button = game.findChild<QPushButton*>(name);
        if (!button) return 1;
        const QPoint middle = button->mapTo(&game, button->rect().center());
        std::printf(" %d %d", middle.x(), middle.y());
    }
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "places") return places(argc, argv);
    if (mode == "median" && argc > 2) {
        std::vector<long> figures;
        for (int i = 2; i < argc; ++i) figures.push_back(std::atol(argv[i]));
        std::printf("%ld\n", median(figures));
        return 0;
    }
    std::fputs("usage: exit_figures places | median N...\n", stderr);
    return 2;
}
