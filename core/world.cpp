#include "world.h"

#include <algorithm>
#include <cassert>

#include "log.h"
#include "places/places.h"

namespace vintobolt {

namespace {

constexpr Text kObject = "объект";
constexpr Text kObjects = "объекты";
constexpr Text kBun = "булка";

// ---- Arrival descriptions ------------------------------------------------

constexpr Text kBathhouseArrival = "TODO баня";
constexpr Text kLibraryArrival = "TODO библиотека";
constexpr Text kWineCellarArrival = "TODO винный погреб";
constexpr Text kLivingRoomArrival = "TODO гостиная";
constexpr Text kTortureChamberArrival = "TODO камера пыток";
constexpr Text kKitchenArrival = "TODO кухня";
constexpr Text kWorkshopArrival = "TODO мастерская";

// ---- The opening text ----------------------------------------------------

const Lines kOpening = {
    "TODO 1",
    "TODO 2",
    "TODO 3",
    "TODO 4",
    "TODO 5",
    "TODO 6 Её надо найти в срок, а то Кузя скоро лопнет!!!",
};

}  // namespace

const std::vector<Place>& places() {
    static const std::vector<Place> table = {
        {Room::Bathhouse, "баня", Picture::imgBanja, kObject,
         {"бассейн", "вентилятор", "комната", "одежда", "рычаг"},
         {"включить", "нажать", "осмотреть", "открыть", "помыться", "постирать"},
         kBathhouseArrival, bathhouseRules},
        {Room::Library, "библиотека", Picture::imgLibrary, kObject,
         {"карта дома", "комната", "сундук", "хранилище"},
         {"осмотреть", "открыть"},
         kLibraryArrival, libraryRules},
        {Room::WineCellar, "винный погреб", Picture::imgWine, kObject,
         {"бочка", "комната"},
         {"осмотреть", "открыть"},
         kWineCellarArrival, wineCellarRules},
        {Room::LivingRoom, "гостиная", Picture::imgGost, kObject,
         {"бочка", "вентилятор", "заяц с барабаном", "клетка", "комната", "череп"},
         {"включить", "осмотреть", "открыть"},
         kLivingRoomArrival, livingRoomRules},
        {Room::TortureChamber, "камера пыток", Picture::imgTorment, kObject,
         {"комната", "красный рычаг", "пресс", "робот", "циркулярка", "череп"},
         {"включить", "испытать", "нажать", "осмотреть", "поговорить"},
         kTortureChamberArrival, tortureChamberRules},
        {Room::Kitchen, "кухня", Picture::imgKitchen, kObject,
         {kBun, "вино", "комната", "рычаг"},
         {"нажать", "осмотреть", "открыть", "попить", "съесть"},
         kKitchenArrival, kitchenRules},
        {Room::Workshop, "мастерская", Picture::imgWorkshop, kObject,
         {"комната", "магнит", "пульт", "робот (выше)", "робот (ниже)"},
         {"включить", "нажать", "осмотреть", "поговорить", "приказать"},
         kWorkshopArrival, workshopRules},
        {Room::Cellar, "подвал", Picture::imgCellar, kObjects,
         {"комната", "рычаг", "человек"},
         {"нажать", "осмотреть", "поговорить"},
         {}, cellarRules},
        {Room::Tunnel, "туннель", Picture::imgTunnel, kObjects,
         {"комната", "туннель"},
         {"идти", "осмотреть"},
         {}, tunnelRules},
    };
    return table;
}

const Place& place(Room room) {
    const Place& found = places()[static_cast<size_t>(room)];
    assert(found.room == room);
    return found;
}

Lines objectList(const Place& place, const GameFlags& flags) {
    Lines objects = place.objects;
    if (place.room == Room::Kitchen && flags.bunEaten)
        objects.erase(std::remove(objects.begin(), objects.end(), kBun), objects.end());
    return objects;
}

Lines placeList() {
    Lines keys;
    for (int i = 0; i < kOrdinaryRoomCount; ++i) keys.push_back(places()[i].key);
    return keys;
}

const std::string& openingText() {
    static const std::string text = joinLines(kOpening);
    return text;
}

}  // namespace vintobolt
