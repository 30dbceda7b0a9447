#pragma once
// The scenes a place shows: one picture for each room, the sky of a lost game
// and the forest of a won one. Their names are those of their drawings, in the
// order of the picture table (assets/picture_table.h).

namespace vintobolt {

enum class Picture {
    imgWorkshop, imgBanja, imgLibrary, imgWine, imgGost, imgKitchen,
    imgTorment, imgCellar, imgTunnel, imgSky, imgForest,
};
inline constexpr int kPictureCount = 11;
static_assert(static_cast<int>(Picture::imgForest) + 1 == kPictureCount,
              "tables indexed by Picture are sized by kPictureCount");

}  // namespace vintobolt
