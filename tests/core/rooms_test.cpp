// Every place answers every pair its lists offer, and its rules name only
// words of those lists.

#include <gtest/gtest.h>

#include <algorithm>

#include "log_reading.h"
#include "memory_window.h"

namespace vintobolt {
namespace {

using testing::Session;
using testing::kEntryStart;
using testing::listed;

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

}  // namespace
}  // namespace vintobolt
