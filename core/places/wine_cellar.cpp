// The Wine cellar: the great barrel whose tap the Kitchen lever needs open.

#include "places.h"

#include "../game.h"

namespace vintobolt {

namespace {

// Go appends this on arrival as one log entry of one line. The adjacent literals join with no
// break between them, so each piece but the last ends in its own space.
constexpr Text kArrival =
    "Винный погреб - особая гордость Кузи. Заложен он недавно, а вино тут уже недурное. Кузя "
    "частенько заглядывает сюда за кружечкой для поддержания формы: от одной его берёт не больше, "
    "чем от кваса, зато больше двух в день - и час в уборной обеспечен. А хватит лишку - хоть с "
    "крыши падай: хмельного, как знает Кузя, и ушиб не берёт.";

// The tap toggles; it only opens the valve, the Kitchen lever draws the wine.
void openBarrel(Game& g) {
    // Each press flips tapOpen: from false, the first press prints the hiss and leaves true, the
    // second prints the closing line and leaves false. barrelFilled is not touched here, so
    // closing the tap keeps wine that the Kitchen lever has already drawn.
    if (!g.flags.tapOpen) {
        g.say({"Кузя с трудом открыл кран, но вино не потекло, а просто раздалось шипение."});
        g.flags.tapOpen = true;
    } else {
        g.say({"Кузя закрыл кран на бочке."});
        g.flags.tapOpen = false;
    }
}

}  // namespace

// The place is built on the first call and the same object is returned afterwards, so references
// to it stay valid while the program runs. The named initializers must follow the member order of
// Place. hiddenObjects is left out and takes its empty default, which means both objects stay on
// offer whatever the flags say.
const Place& wineCellar() {
    static const Place place = {
        .room = Room::WineCellar,
        .key = "винный погреб",
        .picture = Picture::WineCellar,
        .objectPlaceholder = kObjectPlaceholder,
        .objects = {"бочка", "комната"},
        .actions = {"осмотреть", "открыть"},
        .arrival = kArrival,
        .rules = {
            {"комната", "осмотреть", {"О, винный погреб! Отыскав в библиотеке книги по виноделию, "
                                      "Кузя разбил крытый виноградник с автоматическим поливом, "
                                      "но собирать урожай ему по-прежнему приходится "
                                      "вручную. Вино пока налито лишь в часть бочек, "
                                      "остальные ещё ждут своего часа."}},
            {"комната", "открыть", {"А зачем?"}},

            // The clue: the tap alone pours nothing.
            {"бочка", "осмотреть", {"Эта самая интересная бочка в погребе. Она полна вина, но если "
                                    "повернуть кран, ничего не потечёт: он лишь открывает клапан, "
                                    "а нацедить вино можно, только если нажать рычаг на кухне. По "
                                    "сути, это резервуар, соединённый со всеми бочками, где уже "
                                    "есть вино, и с той, что стоит на кухне, а сделан он из особо "
                                    "прочного дуба, что растёт в соседней роще."}},
            {"бочка", "открыть", openBarrel},
        },
    };
    return place;
}

}  // namespace vintobolt
