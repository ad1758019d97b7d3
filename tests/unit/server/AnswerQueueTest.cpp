// The queue of the team server's answers: delivered oldest first, with what a delivery makes the
// server answer queued behind; a pump that never runs dry is cut off.

#include "sandbox/server/AnswerQueue.h"
#include "sandbox/trace/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

sandbox::ServerMessage Text(const std::string& text) {
    return sandbox::wire::inbound::ServerText{.text = text};
}

} // namespace

// "c" is pushed while "a" is being delivered, but "b" is already waiting and goes first. The count
// includes answers added during the pump, hence 3.
TEST(AnswerQueue, DeliversInOrderWithWhatDeliveriesAnswer) {
    sandbox::Trace trace;
    sandbox::AnswerQueue queue(trace);
    queue.Push(Text("a"));
    queue.Push(Text("b"));
    std::vector<std::string> delivered;
    const size_t count = queue.Pump([&](const sandbox::ServerMessage& m) {
        delivered.push_back(m.Line());
        // Answering only the first delivery lets the queue run dry.
        if (delivered.size() == 1) {
            queue.Push(Text("c"));
        }
    });
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(delivered, (std::vector<std::string>{"recv ServerText text=\"a\"", "recv ServerText text=\"b\"",
                                                   "recv ServerText text=\"c\""}));
    EXPECT_TRUE(queue.Empty());
    // A pump that stays under the limit leaves no trace line.
    EXPECT_TRUE(trace.TakeStep().empty());
}

// Each delivery takes one message and adds two, so the queue grows by one: after 64 deliveries 1 +
// 64 = 65 are left, which are dropped and reported.
TEST(AnswerQueue, AnswersThatAnswerEachOtherAreCutOff) {
    sandbox::Trace trace;
    sandbox::AnswerQueue queue(trace);
    queue.Push(Text("ping"));
    const size_t count = queue.Pump([&](const sandbox::ServerMessage&) {
        queue.Push(Text("pong"));
        queue.Push(Text("pong"));
    });
    EXPECT_EQ(count, sandbox::AnswerQueue::kMaxPerPump);
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(trace.TakeStep(), (std::vector<std::string>{"server overflow delivered=64 dropped=65"}));

    // The next step starts afresh.
    queue.Push(Text("again"));
    // The limit applies to each pump separately, so an earlier cut-off does not block this one.
    EXPECT_EQ(queue.Pump([](const sandbox::ServerMessage&) {}), 1u);
}
