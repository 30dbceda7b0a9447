// The Kitchen: the kitchen barrel, the wine and the last meat bun.
// Objects are tested room, bun, lever, wine; within each, examine, open,
// press, drink, eat.

#include "places.h"

#include "../game.h"

namespace vintobolt {

namespace {

// The bun: eaten once, and gone from the object list at once and on every
// later arrival. The refill leaves "объект" in the selector, so the lever's
// and the wine's rows cannot match in the same press.
void eatBun(Game& g) {
    g.say({"Кузя с радостью набросился на булку. Он так проголодался, что даже не "
           "заметил, какая она мерзкая, а мясная начинка утолила его голод."});
    g.flags.bunEaten = true;
    g.refillObjects(place(Room::Kitchen));
}

// The lever draws wine from the Wine cellar's reservoir, so a closed tap
// refuses first, even when the barrel is already full. The two refusals
// differ by one letter.
void pressLever(Game& g) {
    if (!g.flags.tapOpen) {
        g.say({"Рычаг не нажимется."});
    } else if (g.flags.barrelFilled) {
        g.say({"Рычаг не нажимается."});
    } else {
        g.say({"Кузя нажал на рычаг, бочка тут же наполнилась вином, и рычаг "
               "вернулся в исходное положение."});
        g.flags.barrelFilled = true;
    }
}

void eatLever(Game& g) {
    if (!g.flags.bunEaten)
        g.say({"Кузя от голода обгладал рычаг... Легче не стало..."});
    else
        g.say({"Кузя сыт..."});
}

// Drinking leaves the barrel full; only the first jug counts.
void drinkWine(Game& g) {
    if (!g.flags.barrelFilled) {
        g.say({"Кузя взял с полки самый большой кувшин, подставил его под кран, "
               "открыл, но вина в бочке не оказалось ни капли."});
    } else if (g.flags.wineDrunk) {
        g.say({"Больше Кузя вина не хочет. Он меру знает!"});
    } else {
        g.say({"Кузя взял с полки самый большой кувшин, подставил его под кран, "
               "наполнил до краёв и выпил одним залпом."});
        g.flags.wineDrunk = true;
    }
}

}  // namespace

const Rules& kitchenRules() {
    static const Rules rules = {
        {"комната", "осмотреть", {"Кухня оборудована на славу, да только толку "
                                  "от этого мало: повар из Кузи никудышный, и все её "
                                  "возможности пропадают зря."}},
        {"комната", "открыть", {"А это зачем?"}},
        {"комната", "нажать", {"Ты хочешь нажать на помещение?"}},
        {"комната", "попить", {"Комнаты не пьют..."}},
        {"комната", "съесть", {"Кузя не настолько голоден, чтобы есть комнату..."}},

        {"булка", "осмотреть", {"Булка очень старая: на её белое тесто даже смотреть "
                                "страшно. До чего же она противная, просто гадость!"}},
        {"булка", "открыть", {"Как ты себе это представляешь?"}},
        {"булка", "нажать", {"Кузя попробовал нажать на булку, но она настолько "
                             "чёрствая, что не поддаётся."}},
        {"булка", "попить", {"Булку не попить, а поесть..."}},
        {"булка", "съесть", eatBun},

        {"рычаг", "осмотреть", {"Обычный деревянный рычаг. Если на него нажать, бочка "
                                "рядом наполнится вином из резервуара в винном погребе, "
                                "а как только она наполнится, рычаг вернётся в исходное "
                                "положение. Пока бочка полна или резервуар не открыт, "
                                "нажать на рычаг не получится."}},
        {"рычаг", "открыть", {"Может всё-таки нажать?"}},
        {"рычаг", "нажать", pressLever},
        {"рычаг", "попить", {"Рычаг что-то плохо пьётся..."}},
        {"рычаг", "съесть", eatLever},

        {"вино", "осмотреть", {"Уж очень не прозрачная бочка! Даже нельзя сказать, "
                               "есть ли в ней вино или нет!"}},
        {"вино", "открыть", {"Это как?"}},
        {"вино", "нажать", {"Сильно нажимать на вино и прочие горячительные напитки "
                            "не стоит: наживёшь кучу болезней или сопьёшься."}},
        {"вино", "попить", drinkWine},
        {"вино", "съесть", {"Вино не едят, а пьют (очень даже зря)."}},
    };
    return rules;
}

}  // namespace vintobolt
