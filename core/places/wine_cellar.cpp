// The Wine cellar: the great barrel whose tap the Kitchen lever needs open.

#include "places.h"

#include "../game.h"

namespace vintobolt {

namespace {

constexpr Text kArrival =
    "Винный погреб — гордость Кузи. Он ещё совсем молодой, а вино в нём уже недурное. Кузя "
    "заглядывает сюда за кружечкой для поддержания формы, хотя вино действует на него не "
    "крепче кваса, а больше двух кружек в день могут обойтись ему часом, проведённым в уборной.";

// The tap toggles; it only opens the valve, the Kitchen lever draws the wine.
void openBarrel(Game& g) {
    if (!g.flags.tapOpen) {
        g.say({"Кузя с трудом открыл кран, но вино не потекло, а просто раздалось шипение."});
        g.flags.tapOpen = true;
    } else {
        g.say({"Кузя закрыл кран на бочке."});
        g.flags.tapOpen = false;
    }
}

}  // namespace

const Place& wineCellar() {
    static const Place place = {
        .room = Room::WineCellar,
        .key = "винный погреб",
        .picture = Picture::imgWine,
        .objectPlaceholder = kObjectPlaceholder,
        .objects = {"бочка", "комната"},
        .actions = {"осмотреть", "открыть"},
        .arrival = kArrival,
        .rules = {
            {"комната", "осмотреть", {"О, винный погреб! Найдя книги по виноделию, Кузя устроил "
                                      "закрытый виноградник с автоматическим поливом, хотя "
                                      "виноград ему всё равно приходится собирать самому, "
                                      "вручную. Вино есть только в некоторых бочках, остальные "
                                      "его ещё дожидаются."}},
            {"комната", "открыть", {"А зачем?"}},

            // The clue: the tap alone pours nothing.
            {"бочка", "осмотреть", {"Эта самая интересная бочка в погребе. Она полна вина, но если "
                                    "открыть её кран, вино не потечёт: кран лишь открывает клапан, "
                                    "а нацедить вино можно, только нажав на рычаг на кухне. Эта "
                                    "бочка - резервуар, соединённый с остальными бочками, и "
                                    "сделана она из особо прочного дуба из соседней рощи."}},
            {"бочка", "открыть", openBarrel},
        },
    };
    return place;
}

}  // namespace vintobolt
