// Random games: any texts in any order, and the game's invariants after every
// command. Seeded and deterministic; a failure names its seed, and setting
// VINTOBOLT_PROPERTY_SEED to it replays just that game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "log.h"
#include "log_reading.h"
#include "memory_window.h"

namespace vintobolt {
namespace {

using testing::MemoryWindow;
using testing::split;

constexpr int kSeeds = 120;
constexpr int kCommandsPerGame = 3000;

// Every flag but tapOpen and poolFull, which toggle, stays true once set.
constexpr bool GameFlags::*kOneWayFlags[] = {
    &GameFlags::wineDrunk, &GameFlags::washed, &GameFlags::bunEaten, &GameFlags::chestOpened,
    &GameFlags::mapOpened, &GameFlags::soapFound, &GameFlags::pressTested,
    &GameFlags::magnetUsed, &GameFlags::clothesWashed, &GameFlags::clothesDried,
    &GameFlags::fanBroken, &GameFlags::barrelFilled,
};

constexpr std::string_view kBanners[] = {
    "-------------------[!провал!]-------------------",
    "-------------------[!игра пройдена!]-------------------",
};

// A window that also notices when the log is replaced, which only a new game may do.
class WatchedWindow : public MemoryWindow {
public:
    int logReplaced = 0;
    void setLog(std::string_view text) override {
        ++logReplaced;
        MemoryWindow::setLog(text);
    }
};

bool isBanner(std::string_view line) {
    return line == kBanners[0] || line == kBanners[1];
}

bool isMessageLine(std::string_view line) {
    return !line.empty() && line != kSeparator && !isBanner(line) &&
           line.find_first_of("\r\n") == std::string_view::npos;
}

// What one command appended: entries (CR LF, separator, CR LF, lines) and
// ending blocks (CR LF, CR LF, banner, CR LF, one line), nothing else.
::testing::AssertionResult wellFormed(std::string_view appended) {
    const std::vector<std::string> lines = split(appended, kCrLf);
    if (lines.size() < 3 || !lines[0].empty())
        return ::testing::AssertionFailure() << "does not start with a line break";
    size_t i = 1;
    while (i < lines.size()) {
        if (lines[i] == kSeparator) {
            const size_t first = ++i;
            while (i < lines.size() && isMessageLine(lines[i])) ++i;
            if (i == first) return ::testing::AssertionFailure() << "an entry without a message";
        } else if (lines[i].empty()) {
            if (i + 2 >= lines.size())
                return ::testing::AssertionFailure() << "a cut ending block";
            if (!isBanner(lines[i + 1]) || !isMessageLine(lines[i + 2]))
                return ::testing::AssertionFailure() << "a malformed ending block at line " << i;
            i += 3;
        } else {
            return ::testing::AssertionFailure() << "stray line " << i << ": " << lines[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Texts no rule expects. The long one is used rarely: every test copies it.
std::vector<std::string> hostileTexts() {
    using namespace std::string_literals;
    return {
        "", " ", "\t", "объект ", " баня", "Баня", "БАНЯ", "бaня" /* Latin a */,
        "\xff\xfe\xfd", "\xd0", "ба\xd0", "\xc0\x80", "\xed\xa0\x80",  // invalid UTF-8
        "\0"s, "баня\0"s, "ры\0чаг"s, "\x01\x02\x1b[0m", "\x7f",
        "\u200fбаня", "баня\u200e", "\u202eгнуп",                   // direction marks
        "ба\u0301ня", "и\u0306", "й",                                // combining marks
        "😀", "🧼 мыло", "\U0010FFFF",
        "баня\r\n", "\r\n", "рычаг\r", "\r", "\n", "нажать\n",
        "-------------------", "-------------------[!провал!]-------------------",
        "%s%n%x", "'; DROP TABLE", "<b>", "\\", "..",
    };
}

struct Vocabulary {
    std::vector<std::string> words;  // every key, object, action and placeholder
    std::vector<std::string> hostile = hostileTexts();
    std::string huge = std::string(1 << 20, 'z') + "баня";

    Vocabulary() {
        for (const Place& place : places()) {
            words.emplace_back(place.key);
            words.emplace_back(place.objectPlaceholder);
            words.insert(words.end(), place.objects.begin(), place.objects.end());
            words.insert(words.end(), place.actions.begin(), place.actions.end());
        }
        words.emplace_back(kPlacePlaceholder);
        words.emplace_back(kActionPlaceholder);
        words.emplace_back("предмет");
    }
};

// A move of the way to win: Go when there is no action.
struct Move {
    std::string_view object, action;
};
constexpr Move kWayToWin[] = {
    {"гостиная", ""}, {"заяц с барабаном", "включить"},
    {"библиотека", ""}, {"сундук", "открыть"},
    {"винный погреб", ""}, {"бочка", "открыть"},
    {"кухня", ""}, {"рычаг", "нажать"}, {"вино", "попить"}, {"булка", "съесть"},
    {"баня", ""}, {"рычаг", "нажать"}, {"бассейн", "помыться"}, {"одежда", "постирать"},
    {"вентилятор", "включить"},
    {"мастерская", ""}, {"магнит", "включить"}, {"пульт", "нажать"},
    {"рычаг", "нажать"}, {"туннель", "идти"},
};

class RandomGame {
public:
    RandomGame(const Vocabulary& vocabulary, unsigned seed)
        : vocabulary_(vocabulary), random_(seed), guided_(seed % 3 == 0) {
        restart();
    }

    int gamesPlayed = 0;

    // New game: a new window with a new game in it, as the player gets it.
    void restart() {
        window_ = std::make_unique<WatchedWindow>();
        game_ = std::make_unique<Game>(*window_);
        game_->newGame();
        next_ = 0;
        ++gamesPlayed;
    }

    // A text for one selector: mostly what it offers, often any word of the
    // game, sometimes something hostile, once in a while a megabyte.
    std::string pick(const testing::MemorySelector& selector) {
        const int dice = roll(1000);
        if (dice == 0) return vocabulary_.huge;
        if (dice < 500 && !selector.items.empty()) return selector.items[roll(selector.items.size())];
        if (dice < 850) return vocabulary_.words[roll(vocabulary_.words.size())];
        return vocabulary_.hostile[roll(vocabulary_.hostile.size())];
    }

    // One command, then every invariant. Returns false after the first failure.
    bool step(int index) {
        // A lost game can only be started anew; so, now and then, can any other.
        if (!window_->executeEnabled || roll(2000) == 0) restart();
        const auto before = window_->state();
        const GameFlags flagsBefore = game_->flags;
        const bool lost = !window_->executeEnabled;

        std::string typed;
        if (guided_ && roll(3) == 0) {
            // Every third seed mostly plays the way to win, with noise between
            // the steps, so that the endgame is reached too.
            const Move& move = kWayToWin[next_++ % std::size(kWayToWin)];
            if (move.action.empty()) {
                typed = window_->placeSel.text = move.object;
                if (window_->goEnabled) game_->go();
            } else {
                window_->sub.text = move.object;
                window_->action.text = move.action;
                typed = std::string(move.object) + " / " + std::string(move.action);
                if (window_->executeEnabled) game_->execute();
            }
        } else if (roll(4) == 0) {
            typed = window_->placeSel.text = pick(window_->placeSel);
            if (window_->goEnabled) game_->go();
        } else {
            window_->sub.text = pick(window_->sub);
            window_->action.text = pick(window_->action);
            typed = window_->sub.text + " / " + window_->action.text;
            if (window_->executeEnabled) game_->execute();
        }
        const std::string where = "command " + std::to_string(index) + " (" +
                                  typed.substr(0, 80) + ") in " + before.caption;

        EXPECT_EQ(window_->logReplaced, 1) << where << ": only a new game may replace the log";
        EXPECT_GE(window_->log.size(), before.log.size()) << where;
        if (window_->log.size() < before.log.size()) return false;
        const std::string_view appended = std::string_view(window_->log).substr(before.log.size());

        bool ok = true;
        if (appended.empty()) {
            auto now = window_->state();
            now.sub.text = before.sub.text;
            now.action.text = before.action.text;
            now.place.text = before.place.text;
            EXPECT_EQ(now, before) << where << ": silence must change nothing";
            EXPECT_EQ(game_->flags, flagsBefore) << where << ": silence must change no flag";
            ok = now == before && game_->flags == flagsBefore;
        } else {
            const auto formed = wellFormed(appended);
            EXPECT_TRUE(formed) << where;
            ok = ok && formed;
        }

        bool known = false;
        for (const Place& place : places()) known = known || window_->caption == place.key;
        EXPECT_TRUE(known) << where << ": caption " << window_->caption;

        for (const auto flag : kOneWayFlags) {
            if (flagsBefore.*flag && !(game_->flags.*flag)) {
                ADD_FAILURE() << where << ": a flag went back to false";
                ok = false;
            }
        }

        if (lost && (window_->executeEnabled || window_->goEnabled)) {
            ADD_FAILURE() << where << ": a lost game came back to life";
            ok = false;
        }
        return ok && known;
    }

private:
    size_t roll(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    const Vocabulary& vocabulary_;
    std::mt19937 random_;
    bool guided_;
    size_t next_ = 0;
    std::unique_ptr<WatchedWindow> window_;
    std::unique_ptr<Game> game_;
};

TEST(Property, RandomGamesKeepTheInvariants) {
    const Vocabulary vocabulary;
    unsigned first = 1, last = kSeeds;
    if (const char* replay = std::getenv("VINTOBOLT_PROPERTY_SEED")) first = last = std::atoi(replay);
    long commands = 0, games = 0;
    for (unsigned seed = first; seed <= last; ++seed) {
        RandomGame game(vocabulary, seed);
        for (int i = 0; i < kCommandsPerGame; ++i, ++commands) {
            if (!game.step(i)) {
                ADD_FAILURE() << "game with seed " << seed << " failed; replay it with "
                              << "VINTOBOLT_PROPERTY_SEED=" << seed;
                return;
            }
        }
        games += game.gamesPlayed;
    }
    std::printf("[ property ] %ld random commands in %ld games from %u seeds\n", commands, games,
                last - first + 1);
}

}  // namespace
}  // namespace vintobolt
