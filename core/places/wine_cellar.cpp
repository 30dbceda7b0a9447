// The Wine cellar: the great barrel whose tap the Kitchen lever needs open.
// Objects are tested room, barrel; within each, examine, open.

#include "places.h"

#include "../game.h"

namespace vintobolt {

namespace {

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

const Rules& wineCellarRules() {
    static const Rules rules = {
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
    };
    return rules;
}

}  // namespace vintobolt
