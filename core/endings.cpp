// The two endings of a game.

#include "game.h"
#include "log.h"

namespace vintobolt {

namespace {

constexpr Text kLossBanner = "-------------------[!провал!]-------------------";
constexpr Text kLossMessage = "Тебе так и не удалось провести Кузю через все ловушки... TODO";

const Lines kVictoryStory = {
    "TODO 1",
    "О, что это за чудище?",
    "- TODO 3",
    "- TODO 4",
    "- TODO 5",
    "- TODO 6",
    "- TODO 7",
    "- TODO 8",
    "TODO 9",
    "Прошла неделя...",
    "TODO 11",
    "TODO 12",
};

constexpr Text kVictoryBanner = "-------------------[!игра пройдена!]-------------------";
constexpr Text kVictoryMessage = "TODO";

}  // namespace

// Called after the rule's own entry. The lookup goes on afterwards with the
// same texts, so nothing more matches in that press.
void Game::gameOver() {
    window.appendLog(bannerBlock(kLossBanner, kLossMessage));
    window.setGoEnabled(false);
    window.disableExecute();
    window.showPicture(Picture::imgSky);
}

// Execute stays enabled: walking the tunnel again tells the story again.
void Game::victory() {
    window.showPicture(Picture::imgForest);
    say(kVictoryStory);
    window.appendLog(bannerBlock(kVictoryBanner, kVictoryMessage));
}

}  // namespace vintobolt
