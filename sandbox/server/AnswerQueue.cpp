/*
 * Drains the queued answers through a callback, up to a cap per pump, and puts answers that were
 * set aside back in front.
 */
#include "sandbox/server/AnswerQueue.h"

#include "sandbox/trace/Trace.h"

#include <iterator>
#include <string>

namespace sandbox {

size_t AnswerQueue::Pump(const std::function<void(const ServerMessage&)>& deliver) {
    size_t delivered = 0;
    while (!m_Messages.empty()) {
        // Reached only with answers still waiting, so exactly 64 answers are no overflow.
        if (delivered == kMaxPerPump) {
            m_Trace.Add("server overflow delivered=" + std::to_string(delivered) +
                        " dropped=" + std::to_string(m_Messages.size()));
            m_Messages.clear();
            break;
        }
        // Taken off the queue before the callback, which may itself change the queue.
        const ServerMessage message = std::move(m_Messages.front());
        m_Messages.pop_front();
        deliver(message);
        ++delivered;
    }
    return delivered;
}

void AnswerQueue::Resume(std::deque<ServerMessage> held) {
    held.insert(held.end(), std::make_move_iterator(m_Messages.begin()),
                std::make_move_iterator(m_Messages.end()));
    m_Messages = std::move(held);
}

} // namespace sandbox
