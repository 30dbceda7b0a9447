// The two endings of a game.

#include "game.h"
#include "log.h"

namespace vintobolt {

namespace {

constexpr Text kLossMessage =
    "Тебе так и не удалось провести Кузю через все ловушки... Какой же ты неудачник! "
    "Попробуешь ещё?";

// The hero meets the girl he was sent to find; the dialogue lines carry no
// space after the hyphen.
const Lines kVictoryStory = {
    "Кузя собрался с силами и шагнул в туннель. Через час он вышел прямо в лето: кругом "
    "всё зеленело, хотя на дворе стояла поздняя осень. Тепло, должно быть, шло от гейзеров. "
    "Места были Кузе незнакомые, и вдруг из кустов навстречу ему вылезло что-то косматое.",
    "О, что это за чудище?",
    "-Ты кто такая?",
    "-Я Прынцесса!",
    "-А чего ты такая страшная стала?",
    "-Это всё комары да медведи! Я от тебя сперва в доме пряталась, а потом в окошко - и сюда. А "
    "ты меня, случаем, не искал?",
    "-Нет, конечно, нет! Ну, я пошёл, прощай!",
    "-Стой! Да стой же ты!",
    "Кузя мигом протрезвел, пулей промчался обратно по туннелю, вскарабкался в подвал, закупорил "
    "лаз пробкой, по скобам выбрался в мастерскую и спрятался в винном погребе, подальше от "
    "всяких прынцесс.",
    "Прошла неделя...",
    "Днём Кузя и думать забыл о той истории: всё починил, все дела переделал и решил мыться аж раз "
    "в месяц.",
    "Он рад, что уцелел, хотя по ночам та встреча до сих пор стоит у него перед глазами.",
};

constexpr Text kVictoryMessage =
    "Тебе удалось провести Кузю через все ловушки и сделать всё, чтобы жизнь у него наладилась. "
    "Ты победитель, поздравляю! А новые игры уже на подходе, так что до встречи!";

}  // namespace

// Called after the rule's own entry. The lookup goes on afterwards with the
// same texts, so nothing more matches in that press.
void Game::gameOver() {
    window.appendLog(bannerBlock(kLossBanner, kLossMessage));
    window.setGoEnabled(false);
    window.setExecuteEnabled(false);
    window.showPicture(Picture::Loss);
}

// Execute stays enabled: walking the tunnel again tells the story again.
void Game::victory() {
    window.showPicture(Picture::Victory);
    say(kVictoryStory);
    window.appendLog(bannerBlock(kVictoryBanner, kVictoryMessage));
}

}  // namespace vintobolt
