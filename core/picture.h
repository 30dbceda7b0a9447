#pragma once
// The scenes a place shows: one picture for each room, the sky of a lost game
// and the forest of a won one. Their names are those of their drawings, in the
// order of the picture table (assets/picture_table.h).

namespace vintobolt {

enum class Picture {
    Workshop, Bathhouse, Library, WineCellar, LivingRoom, Kitchen,
    TortureChamber, Cellar, Tunnel,
    Loss,     // the losing ending's
    Victory,  // the victory's
};
inline constexpr int kPictureCount = 11;
static_assert(static_cast<int>(Picture::Victory) + 1 == kPictureCount,
              "tables indexed by Picture are sized by kPictureCount");

}  // namespace vintobolt
