// Random games: any texts in any order, and the game's invariants after every
// command. Seeded and deterministic. The seeds are dealt to shards, each a test
// of its own, so that CTest plays them in parallel; a failure names its seed
// and its shard, and setting VINTOBOLT_PROPERTY_SEED to the seed replays just
// that game in that shard.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <random>

#include "hostile_texts.h"
#include "log.h"
#include "log_reading.h"
#include "memory_window.h"
#include "winning_path.h"

namespace vintobolt {
namespace {

using testing::MemoryWindow;
using testing::kWinningPath;
using testing::split;

constexpr unsigned kShards = 16;
constexpr unsigned kSeedsPerShard = 25;
constexpr int kCommandsPerGame = 3000;  // 1,200,000 commands in all

// Every flag but tapOpen and poolFull, which toggle, stays true once set.
bool oneWay(const NamedFlag& named)
{
    return named.flag != &GameFlags::tapOpen && named.flag != &GameFlags::poolFull;
}


// A window that notices when the log is replaced, which only a new game may
// do, and keeps what each command appends apart: its log stays what the new
// game wrote, so that a command's check reads that command's text and not the
// whole log again. Appending is all the window offers besides replacing, so
// counting the replacements is what guards the text already written.
class WatchedWindow : public MemoryWindow {
public:
    int logReplaced = 0;
    std::string appended;  // by the command being checked
    void setLog(std::string_view text) override {
        ++logReplaced;
        MemoryWindow::setLog(text);
    }
    void appendLog(std::string_view text) override { appended += text; }
};

bool isBanner(std::string_view line) { return line == kLossBanner || line == kVictoryBanner; }

bool isMessageLine(std::string_view line) {
    return !line.empty() && line != kSeparator && !isBanner(line) &&
           line.find_first_of("\r\n") == std::string_view::npos;
}

// Strict UTF-8: no stray or missing continuation bytes, no overlong forms,
// no surrogates, nothing above U+10FFFF, no NUL.
bool validUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length;
        char32_t point;
        if (c == 0) return false;
        if (c < 0x80) { ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) { length = 2; point = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { length = 3; point = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { length = 4; point = c & 0x07; }
        else return false;
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        if ((length == 3 && point < 0x800) || (length == 4 && point < 0x10000) ||
            (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

// What one command appended: entries (CR LF, separator, CR LF, lines) and
// ending blocks (CR LF, CR LF, banner, CR LF, one line), nothing else, all of
// it the game's own UTF-8 text.
::testing::AssertionResult wellFormed(std::string_view appended) {
    if (!validUtf8(appended)) return ::testing::AssertionFailure() << "not clean UTF-8";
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

TEST(Property, TheLogCheckRejectsWhatTheGameNeverWrites) {
    const std::string entry = testing::entry("Кузя в мастерской.");
    EXPECT_TRUE(wellFormed(entry));
    EXPECT_TRUE(wellFormed(entry + bannerBlock(kLossBanner, "Провал.")));
    EXPECT_FALSE(wellFormed(entry.substr(2)));
    EXPECT_FALSE(wellFormed(entry + "\r\n"));
    EXPECT_FALSE(wellFormed(entry + "\r\n\r\n" + std::string(kLossBanner)));
    EXPECT_FALSE(wellFormed(entry + "\xd0"));
    EXPECT_FALSE(wellFormed(entry + "\xed\xa0\x80"));
    EXPECT_FALSE(wellFormed(entry + std::string(1, '\0')));
    EXPECT_FALSE(wellFormed(entry + "\rбаня"));
}

struct Vocabulary {
    std::vector<std::string> words;  // every key, object, action and placeholder
    std::vector<std::string> hostile;  // hostile texts; the huge ones are used rarely
    std::string huge[2] = {testing::hugeText(true), testing::hugeText(false)};

    Vocabulary() {
        for (const testing::HostileText& text : testing::hostileTexts())
            hostile.push_back(text.bytes);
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

// Whether the game knows this command: an exact pair of the current place's
// table, or one of the seven keys for Go. Every such command answers; any
// other is silence.
bool knownPair(std::string_view caption, std::string_view object, std::string_view action) {
    for (const Place& place : places()) {
        if (place.key != caption) continue;
        for (const Rule& rule : place.rules)
            if (rule.object == object && rule.action == action) return true;
    }
    return false;
}

bool knownKey(std::string_view key) {
    for (const Text k : placeList())
        if (k == key) return true;
    return false;
}

class RandomGame {
public:
    RandomGame(const Vocabulary& vocabulary, unsigned seed)
        : vocabulary_(vocabulary), random_(seed), guided_(seed % 3 == 0) {
        restart();
    }

    int gamesPlayed = 0, gamesLost = 0, gamesWon = 0;

    // New game: a new window with a new game in it, as the player gets it.
    void restart() {
        window_ = std::make_unique<WatchedWindow>();
        game_ = std::make_unique<Game>(*window_);
        game_->newGame();
        EXPECT_EQ(window_->log, openingText()) << "a new game starts the log anew";
        window_->appended.clear();
        next_ = 0;
        won_ = false;
        ++gamesPlayed;
    }

    // A text for one selector: mostly what it offers, often any word of the
    // game, sometimes something hostile, or a word with a hostile mark glued
    // to it, once in a while a megabyte.
    std::string pick(const testing::MemorySelector& selector) {
        const int dice = roll(1000);
        if (dice == 0) return vocabulary_.huge[roll(2)];
        if (dice < 500 && !selector.items.empty()) return selector.items[roll(selector.items.size())];
        if (dice < 800) return vocabulary_.words[roll(vocabulary_.words.size())];
        const std::string& odd = vocabulary_.hostile[roll(vocabulary_.hostile.size())];
        if (dice < 900) return odd;
        const std::string& word = vocabulary_.words[roll(vocabulary_.words.size())];
        return roll(2) ? word + odd : odd + word;
    }

    // One command, then every invariant. Returns false after the first failure.
    bool step(int index) {
        const bool lost = !window_->executeEnabled;
        // A lost game can only be started anew, which the player does sooner
        // or later; now and then he starts any other game anew too.
        if ((lost && roll(20) == 0) || roll(2000) == 0) return restart(), true;
        const GameFlags flagsBefore = game_->flags;
        const std::string caption = window_->caption;
        window_->appended.clear();

        // Types the texts of a Go or of an Execute, and notes whether the game
        // knows the command.
        std::string typed;  // its start, for a failure's message
        bool going = false, known = false;
        auto typeGo = [&](std::string text) {
            going = true;
            window_->placeSel.text = std::move(text);
            typed = window_->placeSel.text.substr(0, 80);
            known = knownKey(window_->placeSel.text);
        };
        auto typeExecute = [&](std::string object, std::string action) {
            window_->sub.text = std::move(object);
            window_->action.text = std::move(action);
            typed = window_->sub.text.substr(0, 40) + " / " + window_->action.text.substr(0, 40);
            known = knownPair(caption, window_->sub.text, window_->action.text);
        };
        if (guided_ && roll(3) == 0) {
            // Every third seed mostly plays the way to win, with noise between
            // the steps, so that the endgame is reached too.
            const testing::Move& move = kWinningPath[next_++ % std::size(kWinningPath)];
            if (move.isGo()) typeGo(std::string(move.object));
            else typeExecute(std::string(move.object), std::string(move.action));
        } else if (roll(4) == 0) {
            typeGo(pick(window_->placeSel));
        } else {
            std::string object = pick(window_->sub);
            typeExecute(std::move(object), pick(window_->action));
        }

        // Then presses the button, if it can be pressed. A button that cannot
        // be pressed, or a command no rule knows, must leave everything as it
        // is now, the typed texts included; only then is there a state to keep.
        const bool pressed = going ? window_->goEnabled : window_->executeEnabled;
        std::optional<MemoryWindow::State> typedState;
        if (!pressed || !known) typedState = window_->state();
        if (pressed) going ? game_->go() : game_->execute();

        // Written out only for a failure: most commands pass.
        auto where = [&] {
            return "command " + std::to_string(index) + " (" + typed + ") in " + caption;
        };

        if (window_->logReplaced != 1) {
            ADD_FAILURE() << where() << ": only a new game may replace the log";
            return false;
        }
        const std::string_view appended = window_->appended;

        bool ok = true;
        if (typedState) {
            const bool same = window_->state() == *typedState && game_->flags == flagsBefore;
            EXPECT_TRUE(appended.empty()) << where() << ": silence expected, got " << appended;
            EXPECT_TRUE(same) << where() << ": silence must change nothing";
            ok = same;
        } else {
            const auto formed = wellFormed(appended);
            EXPECT_FALSE(appended.empty()) << where() << ": a known command must answer";
            EXPECT_TRUE(formed) << where();
            ok = formed && !appended.empty();
        }

        bool keyed = false;
        for (const Place& place : places()) keyed = keyed || window_->caption == place.key;
        EXPECT_TRUE(keyed) << where() << ": caption " << window_->caption;

        for (const NamedFlag& named : kFlags) {
            if (oneWay(named) && flagsBefore.*named.flag && !(game_->flags.*named.flag)) {
                ADD_FAILURE() << where() << ": a flag went back to false";
                ok = false;
            }
        }

        const bool losing = appended.find(kLossBanner) != std::string_view::npos;
        if ((lost || losing) && (window_->executeEnabled || window_->goEnabled)) {
            ADD_FAILURE() << where() << ": a lost game came back to life";
            ok = false;
        }
        if (losing && !lost) ++gamesLost;
        if (!won_ && appended.find(kVictoryBanner) != std::string_view::npos) won_ = true, ++gamesWon;
        return ok && keyed;
    }

private:
    size_t roll(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    const Vocabulary& vocabulary_;
    std::mt19937 random_;
    bool guided_;
    size_t next_ = 0;
    bool won_ = false;
    std::unique_ptr<WatchedWindow> window_;
    std::unique_ptr<Game> game_;
};

// One shard of the seeds: kSeedsPerShard games of kCommandsPerGame commands.
class PropertyShard : public ::testing::TestWithParam<unsigned> {};

TEST_P(PropertyShard, RandomGamesKeepTheInvariants) {
    static const Vocabulary vocabulary;
    unsigned first = GetParam() * kSeedsPerShard + 1, last = first + kSeedsPerShard - 1;
    if (const char* replay = std::getenv("VINTOBOLT_PROPERTY_SEED")) {
        const auto seed = static_cast<unsigned>(std::strtoul(replay, nullptr, 10));
        if (seed < first || seed > last) GTEST_SKIP() << "seed " << seed << " is another shard's";
        first = last = seed;
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    long commands = 0, games = 0, lost = 0, won = 0;
    for (unsigned seed = first; seed <= last; ++seed) {
        RandomGame game(vocabulary, seed);
        for (int i = 0; i < kCommandsPerGame; ++i, ++commands) {
            if (!game.step(i)) {
                ADD_FAILURE() << "game with seed " << seed << " failed; replay it with "
                              << "VINTOBOLT_PROPERTY_SEED=" << seed << " core_tests --gtest_filter="
                              << test->test_suite_name() << "." << test->name();
                return;
            }
        }
        games += game.gamesPlayed;
        lost += game.gamesLost;
        won += game.gamesWon;
    }
    std::printf("[ property ] %ld random commands in %ld games from seeds %u to %u: "
                "%ld lost, %ld won\n",
                commands, games, first, last, lost, won);
    // The random games must reach both endings, or the checks after them test nothing.
    if (first != last) {
        EXPECT_GT(lost, 0);
        EXPECT_GT(won, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Property, PropertyShard, ::testing::Range(0u, kShards),
                         [](const ::testing::TestParamInfo<unsigned>& shard) {
                             const unsigned first = shard.param * kSeedsPerShard + 1;
                             return "seeds" + std::to_string(first) + "to" +
                                    std::to_string(first + kSeedsPerShard - 1);
                         });

}  // namespace
}  // namespace vintobolt
