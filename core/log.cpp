/*
 * Builds the log's blocks by plain appending; both kinds begin with a line break, so they can
 * follow earlier text directly.
 */
#include "log.h"

namespace vintobolt {

std::string joinLines(const Lines& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Breaks go only between lines: three lines get two, one line or none gets none.
        if (i > 0) text += kCrLf;
        text += lines[i];
    }
    return text;
}

std::string logEntry(const Lines& lines) {
    std::string entry;
    entry += kCrLf;
    entry += kSeparator;
    entry += kCrLf;
    entry += joinLines(lines);
    return entry;
}

std::string bannerBlock(std::string_view banner, std::string_view message) {
    std::string block;
    block += kCrLf;
    block += kCrLf;
    block += banner;
    block += kCrLf;
    block += message;
    return block;
}

}  // namespace vintobolt
