#pragma once
// Reading what the game wrote to the log: its entries, their lines, the
// passages' lengths, and the endings' blocks.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "log.h"
#include "memory_window.h"

namespace vintobolt::testing {

// How every entry starts: CR LF, the separator, CR LF.
inline const std::string kEntryStart =
    std::string(kCrLf) + std::string(kSeparator) + std::string(kCrLf);

// The entry the game writes for one line.
inline std::string entry(Text line) { return logEntry({line}); }

// The parts of the text between the occurrences of by; one part if by is absent.
inline std::vector<std::string> split(std::string_view text, std::string_view by) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(by, from)) != std::string_view::npos; from = at + by.size())
        parts.emplace_back(text.substr(from, at - from));
    parts.emplace_back(text.substr(from));
    return parts;
}

// What one press appended, as entries of lines. Anything before the first
// separator (there must be nothing) comes back as an entry of its own.
inline std::vector<std::vector<std::string>> entries(const std::string& appended) {
    std::vector<std::vector<std::string>> result;
    if (appended.empty()) return result;
    std::vector<std::string> blocks = split(appended, kEntryStart);
    if (blocks.front().empty()) blocks.erase(blocks.begin());
    for (const std::string& block : blocks) result.push_back(split(block, kCrLf));
    return result;
}

// The lines of a single entry, or nothing if the text is not exactly one entry.
inline std::vector<std::string> entryLines(const std::string& appended) {
    if (appended.rfind(kEntryStart, 0) != 0) return {};
    const std::string message = appended.substr(kEntryStart.size());
    if (message.find(kEntryStart) != std::string::npos) return {};
    return split(message, kCrLf);
}

// The one line of a press that appended one entry of one line; empty if it
// appended anything else.
inline std::string oneLine(const std::string& appended) {
    const std::vector<std::string> lines = entryLines(appended);
    return lines.size() == 1 ? lines[0] : "";
}

// The number of code points in the UTF-8 text.
inline size_t characters(std::string_view utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// Expects a passage written to "about N characters" to keep within a fifth of N.
inline void expectAbout(const std::string& line, size_t about) {
    const size_t n = characters(line);
    EXPECT_GE(n * 5, about * 4) << n << " characters: " << line;
    EXPECT_LE(n * 5, about * 6) << n << " characters: " << line;
}

// What an ending (&Game::gameOver or &Game::victory) appends, taken from a
// game of its own.
inline std::string endingBlock(void (Game::*ending)()) {
    Session other;
    const size_t before = other.window.log.size();
    (other.game.*ending)();
    return other.window.log.substr(before);
}

}  // namespace vintobolt::testing
