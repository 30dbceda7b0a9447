// Whole games, played as the player plays them: picking from the lists the
// window offers and pressing Execute and Go, nothing else.

#include <gtest/gtest.h>

#include <algorithm>

#include "log_reading.h"
#include "memory_window.h"
#include "winning_path.h"

namespace vintobolt {
namespace {

using testing::Move;
using testing::Session;
using testing::endingBlock;
using testing::kEntryStart;
using testing::kWinningPath;
using testing::listed;

// The victory's banner as its block has it, after a blank line, before the message.
const std::string kVictoryHead = "\r\n\r\n" + std::string(kVictoryBanner) + "\r\n";

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The player's hands: only what the lists offer, only with the buttons.
struct Player {
    Session s;

    std::string go(std::string_view key) {
        EXPECT_TRUE(listed(s.window.placeSel.items, key)) << key;
        EXPECT_TRUE(s.window.goEnabled) << key;
        return s.go(key);
    }
    std::string pick(std::string_view object, std::string_view action) {
        EXPECT_TRUE(listed(s.window.sub.items, object)) << object;
        EXPECT_TRUE(listed(s.window.action.items, action)) << action;
        EXPECT_TRUE(s.window.executeEnabled) << object << " / " << action;
        return s.execute(object, action);
    }

    // One move of the way to win, with the flag it sets and whether Go is
    // left locked.
    std::string play(const Move& move) {
        SCOPED_TRACE(std::string(move.object) + " " + std::string(move.action));
        const std::string appended = move.isGo() ? go(move.object) : pick(move.object, move.action);
        if (move.sets) {
            EXPECT_TRUE(s.game.flags.*move.sets);
        }
        EXPECT_EQ(s.window.goEnabled, !move.locksGo);
        return appended;
    }

    // The way to the Workshop's remote, leaving out the move that sets the
    // flag skip (the wine or the bun), if any.
    void prepare(bool GameFlags::*skip = nullptr) {
        for (size_t i = 0; i < testing::kDescent; ++i)
            if (!skip || kWinningPath[i].sets != skip) play(kWinningPath[i]);
    }

    // From the Workshop through the trapdoor and the plug into the Tunnel.
    void descend() {
        const std::string fall = play(kWinningPath[testing::kDescent]);
        EXPECT_EQ(count(fall, kEntryStart), 2u) << fall;
        EXPECT_EQ(s.window.caption, "подвал");

        const std::string plug = play(kWinningPath[testing::kDescent + 1]);
        EXPECT_EQ(count(plug, kEntryStart), 1u) << plug;
        EXPECT_EQ(s.window.caption, "туннель");
    }
    // The last move: walking the Tunnel.
    std::string walk() { return play(kWinningPath[testing::kDescent + 2]); }

    void expectLost() {
        EXPECT_FALSE(s.window.executeEnabled);
        EXPECT_FALSE(s.window.goEnabled);
        EXPECT_EQ(s.window.picture, Picture::Loss);
    }
};

// The appended text is that many entries, then the losing ending's block.
void expectEntriesThenLoss(const std::string& appended, size_t entries) {
    const std::string loss = endingBlock(&Game::gameOver);
    ASSERT_GT(appended.size(), loss.size());
    EXPECT_EQ(appended.substr(appended.size() - loss.size()), loss);
    const std::string own = appended.substr(0, appended.size() - loss.size());
    EXPECT_EQ(own.substr(0, kEntryStart.size()), kEntryStart);
    EXPECT_EQ(count(own, kEntryStart), entries);
}

TEST(Walkthrough, WinningGame) {
    Player p;
    p.prepare();
    p.descend();

    const std::string won = p.walk();
    EXPECT_EQ(won, endingBlock(&Game::victory));
    // One entry of twelve lines, then the banner and its one-line message.
    const size_t banner = won.find(kVictoryHead);
    ASSERT_NE(banner, std::string::npos);
    const std::string story = won.substr(0, banner);
    EXPECT_EQ(story.substr(0, kEntryStart.size()), kEntryStart);
    EXPECT_EQ(count(story, kEntryStart), 1u);
    EXPECT_EQ(count(story.substr(kEntryStart.size()), "\r\n"), 11u);
    const std::string message = won.substr(banner + kVictoryHead.size());
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find("\r\n"), std::string::npos);

    EXPECT_EQ(p.s.window.picture, Picture::Victory);
    EXPECT_TRUE(p.s.window.executeEnabled);
    EXPECT_FALSE(p.s.window.goEnabled);
    EXPECT_EQ(p.pick("туннель", "идти"), won);
}

TEST(Walkthrough, RedLeverLoses) {
    Player p;
    p.go("камера пыток");
    expectEntriesThenLoss(p.pick("красный рычаг", "нажать"), 1);
    p.expectLost();
    EXPECT_EQ(p.s.window.caption, "камера пыток");
}

TEST(Walkthrough, RemotePressedSoberLoses) {
    Player p;
    p.prepare(/*skip=*/&GameFlags::wineDrunk);
    expectEntriesThenLoss(p.play(kWinningPath[testing::kDescent]), 1);
    p.expectLost();
    EXPECT_EQ(p.s.window.caption, "мастерская");
}

TEST(Walkthrough, TunnelWalkedHungryLoses) {
    Player p;
    p.prepare(/*skip=*/&GameFlags::bunEaten);
    p.descend();
    expectEntriesThenLoss(p.walk(), 1);
    p.expectLost();
    EXPECT_EQ(p.s.window.caption, "туннель");
}

}  // namespace
}  // namespace vintobolt
