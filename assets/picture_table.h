#pragma once
// Every picture of the game, in one table: the name of its drawing (compiled
// in as :/pictures/<name>.svg), the size in logical pixels at which it is laid
// out (the drawing's own size), and what a screen reader says of it. The
// eleven scenes come first, in the order of Picture, whose names they bear. No Qt here: the windows, the picture test and the contact
// sheet all read this table.

#include <array>
#include <string_view>

#include "picture.h"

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
    // The scenes: a place, and what its picture shows of it (the pictures
    // show each room as a game finds it: the pool empty, the tap dry).
    PictureEntry{"workshop", 256, 256,
                 "мастерская: наковальня, циркулярка и сразу за ней щель для мусора, магниты под "
                 "потолком и в полу, робот повыше на ящике, робот пониже на колёсах, искрящий "
                 "пульт у окна"},
    PictureEntry{"bathhouse", 256, 256,
                 "баня: пустой бассейн с лесенкой и сливом на дне, рычаг с синей "
                 "рукояткой, четыре бочки вдоль стены и труба от них в бассейн, синий вентилятор "
                 "над ними"},
    PictureEntry{"library", 256, 256,
                 "библиотека: хранилище книг и рукописей, стол со свёрнутой картой дома, стул, "
                 "старый сундук, светлые окна в крыше"},
    PictureEntry{"wineCellar", 256, 256,
                 "винный погреб: огромная дубовая бочка с сухим краном, пустая кружка под краном, "
                 "три бочки поменьше, крытый виноградник за аркой"},
    PictureEntry{"livingRoom", 256, 256,
                 "гостиная: постель на сдвинутых табуретках, огонь посреди комнаты, клетки "
                 "с черепами, заяц с барабаном, сломанный вентилятор, бочка с травяным чаем"},
    PictureEntry{"kitchen", 256, 256,
                 "кухня: кувшины на полке, шкафчики и плита, на круглом столе нарисована последняя "
                 "белая булка, барная стойка с двумя табуретками, бочка с деревянным рычагом"},
    PictureEntry{"tortureChamber", 256, 256,
                 "камера пыток: пресс, два ряда шипов на стене, красный рычаг, циркулярка, хмурый "
                 "жестяной робот, на полу череп и кость"},
    PictureEntry{"cellar", 256, 256,
                 "подвал: лестница из скоб высоко на стене под люком, огромная каменная пробка в "
                 "полу, рычаг с синей рукояткой возле неё, человек в чёрной маске на опилках"},
    PictureEntry{"tunnel", 256, 256,
                 "туннель: каменный свод в темноте, светлая точка в самом конце, капли с потолка, "
                 "спящая летучая мышь, лужа и камни на полу"},
    PictureEntry{"loss", 256, 256,
                 "небо: душа Кузи с нимбом и крылышками понуро сидит на облаке среди серых туч. "
                 "Игра проиграна"},
    PictureEntry{"victory", 256, 256,
                 "лес: зелёное солнечное лето, туннель из склона холма, парящие рядом гейзеры. "
                 "Игра пройдена"},
    // The pictures of the windows.
    PictureEntry{"logo", 174, 66,
                 "Vintobolt: латунные буквы на привинченной доске, под ними болт с гайкой"},
    PictureEntry{"title", 204, 92, ""},   // the splash card
    PictureEntry{"about", 145, 109,
                 "автор в образе своего героя: лохматый, бородатый, в очках и рубахе из мешка, "
                 "с гаечным ключом в руке"},
    PictureEntry{"icon", 256, 256, "", false},  // the program's icon
};

// The entry of the drawing of this name, or null.
constexpr const PictureEntry* findPicture(std::string_view name) {
    for (const PictureEntry& entry : kPictureTable)
        if (entry.name == name) return &entry;
    return nullptr;
}

// The entry of a scene.
constexpr const PictureEntry& pictureEntry(Picture scene) {
    return kPictureTable[static_cast<size_t>(scene)];
}

// The scenes stand first, one for each Picture and in its order.
static_assert(kPictureTable.size() >= kPictureCount);
static_assert(pictureEntry(Picture::Workshop).name == "workshop" &&
              pictureEntry(Picture::Bathhouse).name == "bathhouse" &&
              pictureEntry(Picture::Library).name == "library" &&
              pictureEntry(Picture::WineCellar).name == "wineCellar" &&
              pictureEntry(Picture::LivingRoom).name == "livingRoom" &&
              pictureEntry(Picture::Kitchen).name == "kitchen" &&
              pictureEntry(Picture::TortureChamber).name == "tortureChamber" &&
              pictureEntry(Picture::Cellar).name == "cellar" &&
              pictureEntry(Picture::Tunnel).name == "tunnel" &&
              pictureEntry(Picture::Loss).name == "loss" &&
              pictureEntry(Picture::Victory).name == "victory",
              "the scene entries follow Picture");

}  // namespace vintobolt
