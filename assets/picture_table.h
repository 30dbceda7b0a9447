#pragma once
// Every picture of the game, in one table: the name of its drawing (compiled
// in as :/pictures/<name>.svg), the size in logical pixels at which it is laid
// out (the drawing's own size), and what a screen reader says of it. The
// eleven scenes come first, in the order of the picture set's holders, whose
// names they bear. No Qt here: the windows, the picture test and the contact
// sheet all read this table.

#include <array>
#include <string_view>

#include "window.h"

namespace vintobolt {

struct PictureEntry {
    std::string_view name;
    int width;
    int height;
    std::string_view description;  // empty where the window names the picture itself
    // Drawn once at start and kept for the windows; the icon is not, since the
    // window system draws it at the sizes it needs.
    bool prerendered = true;
};

inline constexpr std::array kPictureTable = {
    // The scenes: a place, and what its picture shows of it.
    PictureEntry{"imgWorkshop", 256, 256,
                 "мастерская: наковальня, циркулярка над мусорной щелью, два магнита, два робота "
                 "и стол с искрящим пультом; слева окно"},
    PictureEntry{"imgBanja", 256, 256,
                 "баня: большой бассейн, рычаг с синей ручкой, синий вентилятор, бочки вдоль стены"},
    PictureEntry{"imgLibrary", 256, 256,
                 "библиотека: хранилище книг, стол со свёрнутой картой дома, стул, старый сундук "
                 "с замком"},
    PictureEntry{"imgWine", 256, 256,
                 "винный погреб: большая дубовая бочка с краном, бочки поменьше, за аркой "
                 "виноградник"},
    PictureEntry{"imgGost", 256, 256,
                 "гостиная: сдвинутые табуретки вместо кровати, огонь посреди комнаты, клетки "
                 "с черепами, заяц с барабаном, сломанный вентилятор, бочка"},
    PictureEntry{"imgKitchen", 256, 256,
                 "кухня: пустые шкафы, последняя белая булка на столе, барная стойка, бочка "
                 "с деревянным рычагом"},
    PictureEntry{"imgTorment", 256, 256,
                 "камера пыток: пресс, циркулярка, жестяной робот, череп на полу, шипы на стене, "
                 "красный рычаг"},
    PictureEntry{"imgCellar", 256, 256,
                 "подвал: тёмный камень, люк высоко над головой, огромная каменная пробка с рычагом, "
                 "незнакомец на опилках"},
    PictureEntry{"imgTunnel", 256, 256, "туннель: тёмные каменные кольца уходят к точке света"},
    PictureEntry{"imgSky", 256, 256, "небо: пустое серое небо, игра проиграна"},
    PictureEntry{"imgForest", 256, 256, "лес: зелёный летний лес за туннелем, игра пройдена"},
    // The pictures of the windows.
    PictureEntry{"imgLogo", 174, 66, "Vintobolt: латунные буквы на привинченной доске над болтом"},
    PictureEntry{"title", 204, 92, ""},   // the splash card
    PictureEntry{"about", 145, 109, ""},  // the About window's picture
    PictureEntry{"icon", 256, 256, "", false},  // the program's icon
};

// The entry of the drawing of this name, or null.
constexpr const PictureEntry* findPicture(std::string_view name) {
    for (const PictureEntry& entry : kPictureTable)
        if (entry.name == name) return &entry;
    return nullptr;
}

// The entry of a holder of the picture set.
constexpr const PictureEntry& pictureEntry(Picture holder) {
    return kPictureTable[static_cast<size_t>(holder)];
}

// The scenes stand first, one for each holder and in the holders' order.
static_assert(kPictureTable.size() >= kPictureCount);
static_assert(pictureEntry(Picture::imgWorkshop).name == "imgWorkshop" &&
              pictureEntry(Picture::imgBanja).name == "imgBanja" &&
              pictureEntry(Picture::imgLibrary).name == "imgLibrary" &&
              pictureEntry(Picture::imgWine).name == "imgWine" &&
              pictureEntry(Picture::imgGost).name == "imgGost" &&
              pictureEntry(Picture::imgKitchen).name == "imgKitchen" &&
              pictureEntry(Picture::imgTorment).name == "imgTorment" &&
              pictureEntry(Picture::imgCellar).name == "imgCellar" &&
              pictureEntry(Picture::imgTunnel).name == "imgTunnel" &&
              pictureEntry(Picture::imgSky).name == "imgSky" &&
              pictureEntry(Picture::imgForest).name == "imgForest",
              "the scene entries follow the holders of the picture set");

}  // namespace vintobolt
