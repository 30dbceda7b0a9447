// The fixed passages compared whole, letter for letter, against their one
// list (tests/support/passages.h): the opening paragraph by paragraph, and
// every narrative answer with what brings it.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "log_reading.h"
#include "memory_window.h"
#include "passages.h"

namespace vintobolt {
namespace {

using testing::kOpeningParagraphs;
using testing::kPassages;
using testing::Passage;
using testing::Session;

// The flags named, each set; a name that is no flag fails the test.
GameFlags flagsNamed(const std::string& names) {
    GameFlags f;
    std::istringstream in(names);
    for (std::string name; in >> name;) {
        const auto named = std::find_if(kFlags.begin(), kFlags.end(),
                                        [&](const NamedFlag& flag) { return flag.name == name; });
        bool* flag = named == kFlags.end() ? nullptr : &(f.*(named->flag));
        if (flag)
            *flag = true;
        else
            ADD_FAILURE() << "no flag " << name;
    }
    return f;
}

TEST(Passages, TheOpeningParagraphByParagraph) {
    Session s;
    const std::vector<std::string> shown = testing::split(s.window.log, "\r\n");
    ASSERT_EQ(shown.size(), kOpeningParagraphs.size()) << s.window.log;
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], kOpeningParagraphs[i]) << "paragraph " << i + 1;
}

TEST(Passages, EachPressAppendsItsPassageWhole) {
    for (const Passage& p : kPassages) {
        const std::string press = p.object ? std::string(p.object) + " / " + p.action : "Go";
        SCOPED_TRACE(std::string(p.place) + ": " + press + (*p.flags ? ", " : "") + p.flags);
        Session s;
        s.game.flags = flagsNamed(p.flags);
        std::string appended;
        if (!p.object) {
            appended = s.go(p.place);
        } else {
            const Place* ordinary = nullptr;
            for (const Place& candidate : places())
                if (candidate.key == p.place && !candidate.arrival.empty()) ordinary = &candidate;
            if (ordinary)
                s.go(p.place);
            else
                s.window.caption = p.place;
            appended = s.execute(p.object, p.action);
        }
        std::string expected;
        for (const char* line : p.lines) expected += std::string(kCrLf) + line;
        EXPECT_EQ(appended, expected);
    }
}

}  // namespace
}  // namespace vintobolt
