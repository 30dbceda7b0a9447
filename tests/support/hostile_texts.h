#pragma once
// Texts no rule expects, for the random games of the core and for the
// selectors of the real window: blanks, look-alikes, invalid UTF-8, NUL and
// control characters, direction marks, combining marks, emoji, line breaks.

#include <string>
#include <vector>

#include "log.h"

namespace vintobolt::testing {

struct HostileText {
    std::string bytes;  // as the selector would hand them over; not always UTF-8
    // Whether a player can type it key by key; the others arrive only by
    // pasting (control characters, line breaks, broken UTF-8).
    bool typeable;
};

inline std::vector<HostileText> hostileTexts()
{
    using namespace std::string_literals;
    constexpr bool typed = true, pasted = false;
    return {
        {"", typed}, {" ", typed}, {"объект ", typed}, {" баня", typed}, {"Баня", typed},
        {"БАНЯ", typed}, {"бaня" /* Latin a */, typed}, {"баня\u00a0", typed}, {"\u00a0", typed},
        {"ба\u200bня", typed}, {"\ufeffбаня", typed}, {"ба\u00adня", typed},    // invisible
        {"\xff\xfe\xfd", pasted}, {"\xd0", pasted}, {"ба\xd0", pasted}, {"\xc0\x80", pasted},
        {"\xed\xa0\x80", pasted}, {"\xf4\x90\x80\x80", pasted},
        {"\xf8\x88\x80\x80\x80", pasted}, {"ба\xd1\xff", pasted},       // invalid UTF-8
        {"\xef\xbf\xbd", typed},                                        // the replacement mark
        {"\0"s, pasted}, {"баня\0"s, pasted}, {"ры\0чаг"s, pasted}, {"\0мастерская"s, pasted},
        {"\t", pasted}, {"\x01\x02\x1b[0m", pasted}, {"\x7f", pasted}, {"\u0085", pasted},
        {"\b\b\b", pasted},                                             // controls
        {"\u2028", typed}, {"\u2029", typed},                           // line and paragraph
        {"\u200fбаня", typed}, {"баня\u200e", typed}, {"\u202eгнуп", typed},
        {"\u2067баня\u2069", typed}, {"\u061c", typed}, {"баня\u202c", typed},
        {"שלום", typed}, {"مرحبا", typed},                                  // direction
        {"ба\u0301ня", typed}, {"и\u0306", typed}, {"й", typed}, {"рычаг\u0308", typed},
        {"\u0301", typed},                                              // combining marks
        {"😀", typed}, {"🧼 мыло", typed}, {"\U0010FFFD", typed}, {"👨‍👩‍👧", typed},
        {"🇷🇺", typed}, {"👍🏽", typed}, {"\U0010FFFF", pasted},           // emoji, private use
        {"баня\r\n", pasted}, {"\r\n", pasted}, {"рычаг\r", pasted}, {"\r", pasted},
        {"\n", pasted}, {"нажать\n", pasted}, {"\r\r\n", pasted}, {"\n\r", pasted},
        {std::string(kSeparator), typed}, {std::string(kLossBanner), typed},   // the log's own lines
        {"%s%n%x", typed}, {"'; DROP TABLE", typed}, {"<b>", typed}, {"\\", typed},
        {"..", typed}, {"{}", typed}, {"&amp;", typed},
    };
}

// A megabyte and more, with a key at one end: a lookup that compares only a
// prefix or a suffix takes it for the key.
inline std::string hugeText(bool keyFirst)
{
    const std::string filler(1 << 20, keyFirst ? ' ' : 'z');
    return keyFirst ? "мастерская" + filler : filler + "баня";
}

}  // namespace vintobolt::testing
