#pragma once
// The replies that are the same whatever the game has done: each pair answers
// with its one line, word for word, and changes nothing else.

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>

#include "log.h"
#include "memory_window.h"

namespace vintobolt::testing {

struct FixedReply {
    const char* object;
    const char* action;
    const char* reply;
};

// Plays every pair in the session's current place once with each set of
// flags, the texts typed as the player types them: each press appends the
// reply as one entry, and leaves the flags, the caption, the picture, the
// selectors (their texts and lists) and the buttons as they were.
inline void expectFixedReplies(Session& s, std::span<const FixedReply> replies,
                               std::initializer_list<GameFlags> flagSets = {GameFlags{}})
{
    for (const GameFlags& flags : flagSets) {
        for (const FixedReply& r : replies) {
            SCOPED_TRACE(std::string(r.object) + " / " + r.action +
                         (flags == GameFlags{} ? "" : ", later in the game"));
            s.game.flags = flags;
            s.window.sub.text = r.object;
            s.window.action.text = r.action;
            const MemoryWindow::State before = s.window.state();
            EXPECT_EQ(s.execute(r.object, r.action), logEntry({r.reply}));
            MemoryWindow::State after = s.window.state();
            after.log = before.log;
            EXPECT_EQ(after, before);
            EXPECT_EQ(s.game.flags, flags);
        }
    }
}

}  // namespace vintobolt::testing
