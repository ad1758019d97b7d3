/*
 * Gathers raw bytes from a descriptor and cuts them into lines for a caller that must not block.
 * Take appends what poll reports as ready to m_Pending, then Split moves the finished lines out
 * and leaves the unfinished tail there for the next call.
 */
#include "sandbox/play/LineFeed.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace sandbox {

namespace {

// What one call reads at most, so that an input that never pauses still leaves the caller its
// frames; what remains is read by the next calls.
constexpr size_t kReadPerTake = 64 * 1024;

} // namespace

std::vector<std::string> LineFeed::Take() {
    std::vector<std::string> lines;
    for (size_t taken = 0; !m_bEnded && taken < kReadPerTake;) {
        pollfd ready{m_nFd, POLLIN, 0};
        const int polled = poll(&ready, 1, 0);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        // A hang-up or an error goes on to read as well, because it is read's result of 0 or less
        // that marks the input as ended.
        if (polled <= 0 || (ready.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) {
            break;
        }
        char chunk[4096];
        const ssize_t count = read(m_nFd, chunk, sizeof chunk);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (count <= 0) {
            m_bEnded = true;
            break;
        }
        m_Pending.append(chunk, static_cast<size_t>(count));
        taken += static_cast<size_t>(count);
    }
    Split(lines);
    if (m_bEnded && !m_Pending.empty()) {
        if (m_Pending.back() == '\r') {
            m_Pending.pop_back();
        }
        lines.push_back(std::move(m_Pending));
        m_Pending.clear();
    }
    return lines;
}

// With "a\r\nb\nc" pending, this hands out "a" and "b" and keeps "c". A CR whose line feed has not
// arrived yet stays pending with its text.
void LineFeed::Split(std::vector<std::string>& lines) {
    size_t start = 0;
    for (size_t end = m_Pending.find('\n'); end != std::string::npos; end = m_Pending.find('\n', start)) {
        size_t length = end - start;
        if (length > 0 && m_Pending[end - 1] == '\r') {
            --length;
        }
        lines.emplace_back(m_Pending, start, length);
        start = end + 1;
    }
    m_Pending.erase(0, start);
}

} // namespace sandbox
