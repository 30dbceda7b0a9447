// Every place answers every pair its lists offer, and its rules name only
// words of those lists; the written passages keep the words their point
// rests on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "log_reading.h"
#include "memory_window.h"

namespace vintobolt {
namespace {

using testing::Session;
using testing::endingBlock;
using testing::entries;
using testing::kEntryStart;
using testing::listed;
using testing::oneLine;
using testing::split;

// A fresh game standing in the place, as the player would find it.
void enter(Session& s, const Place& p) {
    if (p.room == Room::Cellar || p.room == Room::Tunnel)
        s.game.enterHiddenPlace(p.room);
    else
        s.go(p.key);
    ASSERT_EQ(s.window.caption, p.key);
}

TEST(Rooms, EveryOfferedPairAnswersInAFreshGame) {
    for (const Place& p : places()) {
        for (Text object : p.objects) {
            for (Text action : p.actions) {
                SCOPED_TRACE(std::string(p.key) + ": " + std::string(object) + " / " +
                             std::string(action));
                Session s;
                enter(s, p);
                const std::string appended = s.execute(object, action);
                EXPECT_EQ(appended.substr(0, kEntryStart.size()), kEntryStart);
            }
        }
    }
}

// A row whose words the lists do not offer could never be picked: a typo.
TEST(Rooms, RulesNameOnlyListedWords) {
    for (const Place& p : places()) {
        for (const Rule& rule : p.rules) {
            SCOPED_TRACE(std::string(p.key) + ": " + std::string(rule.object) + " / " +
                         std::string(rule.action));
            EXPECT_TRUE(listed(p.objects, rule.object));
            EXPECT_TRUE(listed(p.actions, rule.action));
            EXPECT_TRUE(rule.run || !rule.reply.empty());
        }
    }
}

// A written passage is ours to word, but a few of its words are the point and
// keep the game's spelling: the creature of the victory names herself with
// the game's comic misspelling, and two puns rest on the word that the rule's
// action or object is. Other passages carry a fact the player needs: the
// loss calls him a loser and asks him to try again, the kitchen lever tells
// when it refuses (a full barrel, a reservoir not opened), the opening names
// the season, which the victory's walk into summer turns on. Three arrivals
// hint at a gate before the player meets it, without naming the command that
// passes it: the Workshop's remote fears water and acts through its robots,
// the wine cellar's drink softens a fall, the kitchen's bun is the last food
// before a long way. Each group of word stems must appear in at least one
// form, a stem that would turn the fact round or give the command away in
// none; the rest of the passage is free.
TEST(Rooms, PassagesKeepTheWordsTheirPointRestsOn) {
    auto reply = [](Text place, Text object, Text action) {
        Session s;
        s.go(place);
        return oneLine(s.execute(object, action));
    };
    auto arrival = [](Text place) { return oneLine(Session().go(place)); };
    using Forms = std::vector<std::string_view>;
    const std::vector<std::string> victory = entries(endingBlock(&Game::victory)).at(0);
    const std::string loss = split(endingBlock(&Game::gameOver), kCrLf).back();
    const std::string heading = split(openingText(), kCrLf).front();
    struct Case {
        const char* passage;
        std::string text;
        std::vector<Forms> words;
        Forms never = {};
    };
    const Case cases[] = {
        {"the victory, the creature's first answer", victory.at(3), {{"Прынцесса"}}},
        {"the kitchen, pressing the wine", reply("кухня", "вино", "нажать"),
         {{"нажать", "нажима", "нажм", "нажал"}}},
        {"the torture chamber, pressing the press", reply("камера пыток", "пресс", "нажать"),
         {{"пресс"}}},
        {"the loss", loss, {{"неудачни", "Неудачни"}, {"?"}}},
        {"the kitchen, examining the lever", reply("кухня", "рычаг", "осмотреть"),
         {{"полна", "полон", "наполнен", "заполнен"}, {"не открыт", "закрыт", "перекрыт"}},
         {"пуста", "пустой", "не закрыт", "не перекрыт"}},
        {"the opening's heading", heading,
         {{"Росси"}, {"поздн", "Поздн"}, {"осен", "Осен"}}, {"весн", "Весн"}},
        {"the workshop's arrival, the remote's gate", arrival("мастерская"),
         {{"пульт", "Пульт"}, {"вод"}, {"робот"}}, {"мыть", "мыл", "стира", "суши", "магнит включ"}},
        {"the wine cellar's arrival, the wine's gate", arrival("винный погреб"),
         {{"пада", "паден", "упа"}, {"хмел", "пьян", "лишку"}},
         {"попить", "выпить", "выпей", "на кухн"}},
        {"the kitchen's arrival, the bun's gate", arrival("кухня"),
         {{"булк"}, {"еды", "еда"}, {"путь", "дорог"}}, {"съесть", "съешь", "туннел"}},
    };
    auto found = [](const std::string& text, std::string_view form) {
        return text.find(form) != std::string::npos;
    };
    for (const Case& c : cases) {
        for (const Forms& forms : c.words) {
            const bool kept = std::any_of(forms.begin(), forms.end(),
                                          [&](std::string_view form) { return found(c.text, form); });
            EXPECT_TRUE(kept) << c.passage << " lacks «" << forms.front() << "»: " << c.text;
        }
        for (std::string_view form : c.never)
            EXPECT_FALSE(found(c.text, form)) << c.passage << " says «" << form << "»: " << c.text;
    }
}

}  // namespace
}  // namespace vintobolt
