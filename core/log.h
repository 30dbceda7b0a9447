#pragma once
// The log's two kinds of blocks, byte for byte.

#include <string>
#include <string_view>

#include "rule.h"

namespace vintobolt {

inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kSeparator = "-------------------";  // 19 hyphens

// The endings' banners, each after a blank line and before its message.
inline constexpr std::string_view kLossBanner = "-------------------[!провал!]-------------------";
inline constexpr std::string_view kVictoryBanner = "-------------------[!игра пройдена!]-------------------";

// CR LF, the separator, CR LF, then the lines joined by CR LF.
std::string logEntry(const Lines& lines);

// An ending's block: CR LF, CR LF, the banner, CR LF, the message. No separator.
std::string bannerBlock(std::string_view banner, std::string_view message);

// The lines joined by CR LF, with nothing before or after.
std::string joinLines(const Lines& lines);

}  // namespace vintobolt
