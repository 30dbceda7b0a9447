// The log's blocks, byte for byte.

#include <gtest/gtest.h>

#include "log.h"
#include "memory_window.h"

namespace vintobolt {
namespace {

using testing::Session;

TEST(Log, EntryIsCrLfSeparatorCrLfAndLinesJoinedByCrLf) {
    // No CR LF follows the last line, so the next entry's leading one is what ends it.
    EXPECT_EQ(logEntry({"Это невозможно."}),
              "\r\n-------------------\r\nЭто невозможно.");
    EXPECT_EQ(logEntry({"- Раз?", "- Два!", "Три."}),
              "\r\n-------------------\r\n- Раз?\r\n- Два!\r\nТри.");
}

TEST(Log, SeparatorIsNineteenHyphenMinusSigns) {
    // The hyphen is one byte, so a longer dash in UTF-8 would fail here even if nineteen were
    // shown.
    EXPECT_EQ(kSeparator, std::string(19, '-'));
}

// The one place the tests spell the banners; the others read them from log.h.
TEST(Log, BannersAreTheEndingsWordsBetweenTwoSeparators) {
    EXPECT_EQ(kLossBanner, std::string(kSeparator) + "[!провал!]" + std::string(kSeparator));
    EXPECT_EQ(kVictoryBanner, std::string(kSeparator) + "[!игра пройдена!]" + std::string(kSeparator));
}

// The first CR LF ends the log's last line, the second leaves the blank one.
TEST(Log, BannerBlockHasBlankLineBannerAndMessageButNoSeparator) {
    EXPECT_EQ(bannerBlock("[!]", "Всё."), "\r\n\r\n[!]\r\nВсё.");
}

TEST(Log, LosingBlockFollowsTheCallersEntry) {
    Session s;
    // The log already holds the opening text, so its length marks where the new text starts.
    const std::string before = s.window.log;
    s.game.say({"Первая строка.", "Вторая строка."});
    s.game.gameOver();
    const std::string appended = s.window.log.substr(before.size());
    const std::string entry = "\r\n-------------------\r\nПервая строка.\r\nВторая строка.";
    // Must stop the test on a mismatch: substr below throws if appended is shorter than entry.
    ASSERT_EQ(appended.substr(0, entry.size()), entry);
    const std::string block = appended.substr(entry.size());
    const std::string head =
        "\r\n\r\n-------------------[!провал!]-------------------\r\n"
        "Тебе так и не удалось провести Кузю через все ловушки...";
    // Only the message's start is compared; its remaining words are free, but the next check
    // allows no further line break.
    EXPECT_EQ(block.substr(0, head.size()), head);
    EXPECT_EQ(block.find("\r\n", head.size()), std::string::npos)
        << "the message is one line";
}

TEST(Log, SeveralEntriesOfOnePressFollowEachOther) {
    Session s;
    s.go("баня");
    // Washing with an empty pool and nothing to wash with: two replies.
    const std::string appended = s.execute("бассейн", "помыться");
    // Two entries, each with its own separator; one entry of two lines would have a single
    // separator and fail.
    EXPECT_EQ(appended,
              logEntry({"Ну, ты сам-то пробовал купаться в бассейне без воды?"}) +
                  logEntry({"Неплохо бы для начала было найти чем мыться! Так Кузя помыться не сможет."}));
}

}  // namespace
}  // namespace vintobolt
