#pragma once

#include "sandbox/server/ServerMessage.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

namespace sandbox {

class Trace;

// What the team server answered and has not delivered yet. The server answers while the module is
// inside a send, so it only queues here; the runner delivers once the module has returned.
class AnswerQueue {
public:
    // More answers than this in one step can only come from requests that answer each other.
    static constexpr size_t kMaxPerPump = 64;

    explicit AnswerQueue(Trace& trace) : m_Trace(trace) {}

    void Push(ServerMessage message) { m_Messages.push_back(std::move(message)); }
    bool Empty() const { return m_Messages.empty(); }
    size_t Size() const { return m_Messages.size(); }

    // Delivers the oldest answer, one at a time, until none is left; what a delivery makes the
    // server answer is delivered in the same pump. After kMaxPerPump deliveries the rest is
    // dropped with the trace line "server overflow delivered=N dropped=M". Returns how many were
    // delivered.
    size_t Pump(const std::function<void(const ServerMessage&)>& deliver);

    // Takes the waiting answers aside, and puts them back before any answer queued since. A step
    // that plays inside a module call delivers only the answers it caused: the rest wait until the
    // module has returned.
    std::deque<ServerMessage> Hold() { return std::exchange(m_Messages, {}); }
    void Resume(std::deque<ServerMessage> held);

private:
    Trace& m_Trace;
    std::deque<ServerMessage> m_Messages;
};

} // namespace sandbox
