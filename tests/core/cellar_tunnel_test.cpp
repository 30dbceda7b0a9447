// The endgame: the Cellar, its lever into the Tunnel, and the tunnel walk.

#include <gtest/gtest.h>

#include "fixed_replies.h"
#include "log.h"
#include "log_reading.h"
#include "memory_window.h"

namespace vintobolt {
namespace {

using testing::MemorySelector;
using testing::FixedReply;
using testing::Session;
using testing::expectFixedReplies;
using testing::endingBlock;
using testing::entry;
using testing::entryLines;
using testing::kEntryStart;

// Each test gets its own fixture object, so flags and window contents never carry over from one
// test to the next.
struct CellarTunnel : ::testing::Test {
    Session s;
    // Where the fall from the Workshop leaves Kuzya.
    void SetUp() override {
        // The fall is staged by hand: the flag is set first, then the hero is moved directly,
        // because Go does not accept the key of a hidden place.
        s.game.flags.wineDrunk = true;
        s.game.enterHiddenPlace(Room::Cellar);
    }
    // Works only while the hero is in the Cellar, since the Tunnel has no lever. The appended text
    // is dropped here; a test that needs it presses the lever itself.
    void enterTunnel() { s.execute("рычаг", "нажать"); }
};

TEST_F(CellarTunnel, FixedRepliesAreExact) {
    const FixedReply cellar[] = {
        {"комната", "нажать", "На подвал невозможно нажать."},
        {"комната", "поговорить", "Подвал не говорит ни на одном языке."},
        {"человек", "нажать", "Этот чудак очень раним, и если на него нажать, он может и убить..."},
        {"рычаг", "осмотреть", "Такой же рычаг, что наделал когда-то отец!"},
        {"рычаг", "поговорить", "Даже подвальный рычаг не собирается разговаривать с Кузей...."},
    };
    const FixedReply tunnel[] = {
        {"комната", "осмотреть", "Комната выглядит не очень-то и приятно... Тут как-то холодно, не уютно..."},
        {"комната", "идти", "Кузя и так в комнате."},
        {"туннель", "осмотреть", "Туннель непроглядный, хотя в конце его светлая точка..."},
    };
    // The Cellar table has to be checked before the lever is pressed: afterwards the caption names
    // the Tunnel, and «комната» is answered by that place's rows instead.
    expectFixedReplies(s, cellar);
    enterTunnel();
    // Walking about the room moves nobody.
    expectFixedReplies(s, tunnel);
}

TEST_F(CellarTunnel, CellarDescriptionsAndTheManTalking) {
    EXPECT_EQ(entryLines(s.execute("комната", "осмотреть")).size(), 1u);
    EXPECT_EQ(entryLines(s.execute("человек", "осмотреть")).size(), 1u);
    const std::vector<std::string> talk = entryLines(s.execute("человек", "поговорить"));
    // Stops the test on a wrong count, because the lines below index both elements.
    ASSERT_EQ(talk.size(), 2u);
    EXPECT_EQ(talk[0], "- Э, ты чего воешь?");
    // The dash and the space take one byte each in UTF-8, so the cut does not split a Cyrillic
    // letter.
    EXPECT_EQ(talk[1].substr(0, 2), "- ");
    EXPECT_EQ(s.window.caption, "подвал");
}

// The placeholders left by the fall match nothing.
TEST_F(CellarTunnel, PlaceholdersAnswerNothing) {
    EXPECT_EQ(s.execute("объекты", "действие"), "");
    enterTunnel();
    EXPECT_EQ(s.execute("объекты", "действие"), "");
}

TEST_F(CellarTunnel, LeverDropsKuzyaIntoTheTunnelInOneEntry) {
    // A copy taken before the press, to show that the move itself leaves the flags alone.
    const GameFlags flags = s.game.flags;
    const std::string appended = s.execute("рычаг", "нажать");
    EXPECT_EQ(entryLines(appended).size(), 2u) << "one entry of two lines, no Tunnel reply";
    EXPECT_EQ(s.window.caption, "туннель");
    EXPECT_EQ(s.window.picture, Picture::Tunnel);
    EXPECT_FALSE(s.window.goEnabled);
    EXPECT_TRUE(s.window.executeEnabled);
    // In a hidden place the place list shrinks to the current key, in step with Go being disabled.
    EXPECT_EQ(s.window.placeSel, (MemorySelector{"туннель", {"туннель"}}));
    EXPECT_EQ(s.window.sub, (MemorySelector{"объекты", {"комната", "туннель"}}));
    EXPECT_EQ(s.window.action, (MemorySelector{"действие", {"идти", "осмотреть"}}));
    EXPECT_EQ(s.game.flags, flags);

    // There is no lever in the Tunnel.
    const auto before = s.window.state();
    EXPECT_EQ(s.execute("рычаг", "нажать"), "");
    // execute() leaves the typed words in these two fields. Putting the old texts back lets the
    // comparison of the whole state catch any other change.
    s.window.sub.text = before.sub.text;
    s.window.action.text = before.action.text;
    EXPECT_EQ(s.window.state(), before);
}

TEST_F(CellarTunnel, WalkWithTheBunWinsAndCanBeWalkedAgain) {
    s.game.flags.bunEaten = true;
    enterTunnel();
    const std::string victory = endingBlock(&Game::victory);
    // The walk must append exactly the victory block: walkTunnel returns straight after victory(),
    // without an entry of its own.
    EXPECT_EQ(s.execute("туннель", "идти"), victory);
    EXPECT_EQ(s.window.picture, Picture::Victory);
    EXPECT_TRUE(s.window.executeEnabled);
    EXPECT_FALSE(s.window.goEnabled);
    EXPECT_EQ(s.window.caption, "туннель");
    EXPECT_EQ(s.execute("туннель", "идти"), victory);
}

TEST_F(CellarTunnel, WalkWithoutTheBunEndsInHunger) {
    enterTunnel();
    const std::string appended = s.execute("туннель", "идти");
    const std::string loss = endingBlock(&Game::gameOver);
    // Proves that some text precedes the ending, and keeps the unsigned subtractions below from
    // wrapping round.
    ASSERT_GT(appended.size(), loss.size());
    EXPECT_EQ(appended.substr(appended.size() - loss.size()), loss);
    // What remains after cutting off the ending is the hunger entry, which say() adds before
    // gameOver() runs.
    EXPECT_EQ(entryLines(appended.substr(0, appended.size() - loss.size())).size(), 1u);
    // Unlike the victory, the loss disables Execute too, so this walk cannot be repeated.
    EXPECT_FALSE(s.window.executeEnabled);
    EXPECT_FALSE(s.window.goEnabled);
    EXPECT_EQ(s.window.picture, Picture::Loss);
}

}  // namespace
}  // namespace vintobolt
