// The Library: the book store, the house map and the old chest, which holds
// the tooth powder and the washcloth that the wash needs.

#include "places.h"

#include "../game.h"

namespace vintobolt {

namespace {

constexpr Text kArrival =
    "Библиотеке Кузя обязан всем, чего добился в жизни: каждую книгу здесь он прочёл раза по "
    "два, не меньше. Сама же комната совсем простая: стол, стул да хранилище для книг. А "
    "больше умному человеку ничего и не нужно.";

// Examining the map starts with the room itself.
constexpr Text kRoom =
    "Если приглядеться, библиотека у Кузи своеобразная: кроме стола, стула и хранилища для книг "
    "(печатных томов, старинных рукописей и тетрадей, исписанных от руки), здесь стоит ещё "
    "какой-то сундук. А крыша и окна устроены так, что светло тут в любое время дня.";

// The ruined map is where the player is reminded whom he is looking for.
void openMap(Game& g) {
    if (!g.flags.mapOpened) {
        g.say({"Карта промокла, и на ней уже никогда ничего не разглядеть: стоило Кузе её "
               "развернуть, как чернила попросту стекли. Видно, крыша течёт прямо над столом, и "
               "латать её надо срочно, но сперва - отыскать, куда запряталась Прынцесса."});
        g.flags.mapOpened = true;
    } else {
        g.say({"Карта открыта... точнее не карта, а уже размазня и чёрной лужицей..."});
    }
}

void openChest(Game& g) {
    if (!g.flags.chestOpened) {
        g.say({"Опаньки! Зубной порошок и вехотка!!!"});
        g.flags.chestOpened = true;
    } else {
        g.say({"Кроме зубного порошка и вехотки, которые Кузя забрал, в сундуке ничего не было. "
               "Даже паук - и тот сдох."});
    }
}

}  // namespace

const Place& library() {
    static const Place place = {
        .room = Room::Library,
        .key = "библиотека",
        .picture = Picture::Library,
        .objectPlaceholder = kObjectPlaceholder,
        .objects = {"карта дома", "комната", "сундук", "хранилище"},
        .actions = {"осмотреть", "открыть"},
        .arrival = kArrival,
        .rules = {
            {"комната", "осмотреть", {kRoom}},
            {"комната", "открыть", {"Я тебя не понимаю... Чего ты хочешь?"}},

            {"хранилище", "осмотреть", {"Уж над хранилищем-то крыша не протечёт, не прогниёт и "
                                        "вообще ничем не подведёт: тут лежит самое ценное - "
                                        "знания."}},
            {"хранилище", "открыть", {"Я не думаю, что сейчас это нужно - книги лучше не "
                                      "беспокоить."}},

            {"карта дома", "осмотреть", {kRoom,
                                         "Вчера Кузя оставил на столе карту дома, да так "
                                         "зачитался, что даже развернуть её было некогда."}},
            {"карта дома", "открыть", openMap},

            // The same answer whether or not the chest has been opened.
            {"сундук", "осмотреть", {"Сундук так давно не открывался, что Кузя не помнит, что там "
                                     "в нём."}},
            {"сундук", "открыть", openChest},
        },
    };
    return place;
}

}  // namespace vintobolt
