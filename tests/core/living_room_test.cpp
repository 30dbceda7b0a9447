// The Living room: its replies, and the toy hare whose drum hides the soap.

#include <gtest/gtest.h>

#include "fixed_replies.h"
#include "log.h"
#include "log_reading.h"
#include "memory_window.h"

namespace vintobolt {
namespace {

using testing::FixedReply;
using testing::Session;
using testing::expectFixedReplies;
using testing::expectAbout;
using testing::oneLine;

const char* const kStrangeSkull =
    "Что-то очень странное твориться в твоей черепной коробке... очень...";

struct LivingRoom : ::testing::Test {
    Session s;
    void SetUp() override { s.go("гостиная"); }
};

// Word for word, with or without the soap and whatever the bathhouse fan:
// no rule here has a condition.
TEST_F(LivingRoom, QuotedRepliesAreExactWhateverTheFlags) {
    const FixedReply replies[] = {
        {"комната", "открыть", "Не пойму смысла этого действия..."},
        {"комната", "включить", kStrangeSkull},
        {"бочка", "осмотреть", "В этой бочке Кузя обычно заваривает травяной чай."},
        {"бочка", "включить", kStrangeSkull},
        {"вентилятор", "открыть", "Это весьма проблематично - корпус вентилятора крепко спаян."},
        {"вентилятор", "включить", "Вентилятор нельзя включить - он сломан!"},
        {"клетка", "включить", "Это уже что-то из научной фантастики! Эти клетки не включаются!"},
        {"череп", "открыть", "Это, простите, как?"},
        {"череп", "включить", "Да ты лучше свой череп скорее включи!!!"},
    };
    GameFlags later;
    later.soapFound = later.fanBroken = later.clothesDried = true;
    expectFixedReplies(s, replies, {GameFlags{}, later});
}

// The written passages: one line each, of their length, none finding the
// soap; the skull's opens with its quoted words.
TEST_F(LivingRoom, PassagesKeepTheirLength) {
    struct Case { const char* object; const char* action; size_t about; };
    const Case cases[] = {
        {"комната", "осмотреть", 300},
        {"бочка", "открыть", 100},
        {"вентилятор", "осмотреть", 95},
        {"заяц с барабаном", "осмотреть", 190},
        {"заяц с барабаном", "открыть", 135},
        {"клетка", "осмотреть", 310},
        {"клетка", "открыть", 100},
        {"череп", "осмотреть", 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " / " + c.action);
        const std::string text = oneLine(s.execute(c.object, c.action));
        expectAbout(text, c.about);
    }
    EXPECT_EQ(oneLine(s.execute("череп", "осмотреть")).rfind("Обычный медвежий череп. ", 0), 0u);
    EXPECT_EQ(s.game.flags, GameFlags{});
}

// Examining the hare is the hint to switch it on.
TEST_F(LivingRoom, HareDescriptionHintsAtSwitchingItOn) {
    const std::string text = oneLine(s.execute("заяц с барабаном", "осмотреть"));
    EXPECT_NE(text.find("включить"), std::string::npos) << text;
    EXPECT_NE(text.find("барабан"), std::string::npos) << text;
}

TEST_F(LivingRoom, HareBurstsItsDrumAndGivesTheSoapEveryTime) {
    const std::string first = s.execute("заяц с барабаном", "включить");
    const std::string text = oneLine(first);
    expectAbout(text, 200);
    EXPECT_NE(text.find("мыл"), std::string::npos) << text;
    GameFlags soap;
    soap.soapFound = true;
    EXPECT_EQ(s.game.flags, soap);

    EXPECT_EQ(s.execute("заяц с барабаном", "включить"), first);
    EXPECT_EQ(s.game.flags, soap);

    s.go("баня");
    s.go("гостиная");
    EXPECT_EQ(s.execute("заяц с барабаном", "включить"), first);
    EXPECT_EQ(s.game.flags, soap);
}

}  // namespace
}  // namespace vintobolt
