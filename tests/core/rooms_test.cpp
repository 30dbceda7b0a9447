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
// action or object is. Any of the forms will do; the rest of the passage is free.
TEST(Rooms, PassagesKeepTheWordsTheirPointRestsOn) {
    auto reply = [](Text place, Text object, Text action) {
        Session s;
        s.go(place);
        return oneLine(s.execute(object, action));
    };
    const std::vector<std::string> victory = entries(endingBlock(&Game::victory)).at(0);
    struct Case {
        const char* passage;
        std::string text;
        std::vector<std::string_view> forms;
    };
    const Case cases[] = {
        {"the victory, the creature's first answer", victory.at(3), {"Прынцесса"}},
        {"the kitchen, pressing the wine", reply("кухня", "вино", "нажать"),
         {"нажать", "нажима", "нажм", "нажал"}},
        {"the torture chamber, pressing the press", reply("камера пыток", "пресс", "нажать"),
         {"пресс"}},
    };
    for (const Case& c : cases) {
        const bool kept = std::any_of(c.forms.begin(), c.forms.end(), [&](std::string_view form) {
            return c.text.find(form) != std::string::npos;
        });
        EXPECT_TRUE(kept) << c.passage << ": " << c.text;
    }
}

}  // namespace
}  // namespace vintobolt
