// The Tunnel, the last place: walking it wins with the bun eaten and loses
// without it.

#include "places.h"

#include "../game.h"

namespace vintobolt {

namespace {

// The last rule of the whole lookup. The victory leaves Execute enabled, so
// walking again tells the story again.
void walkTunnel(Game& g) {
    if (g.flags.bunEaten) {
        g.victory();
        return;
    }
    g.say({"Собрав последние силы, Кузя двинулся в туннель. Минут через пятнадцать от голода у "
           "него свело живот и подкосились ноги. Зря он побрезговал той мясной булкой..."});
    g.gameOver();
}

}  // namespace

const Place& tunnel() {
    static const Place place = {
        .room = Room::Tunnel,
        .key = "туннель",
        .picture = Picture::Tunnel,
        .objectPlaceholder = kHiddenObjectPlaceholder,
        .objects = {"комната", "туннель"},
        .actions = {"идти", "осмотреть"},
        .rules = {
            {"комната", "осмотреть", {"Комната выглядит не очень-то и приятно... Тут как-то "
                                      "холодно, не уютно..."}},
            {"комната", "идти", {"Кузя и так в комнате."}},

            {"туннель", "осмотреть", {"Туннель непроглядный, хотя в конце его светлая "
                                      "точка..."}},
            {"туннель", "идти", walkTunnel},
        },
    };
    return place;
}

}  // namespace vintobolt
