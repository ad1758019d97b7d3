#pragma once

#include <string>
#include <vector>

namespace sandbox {

// Reads whole lines from a file descriptor without waiting: what has arrived is taken, a bounded
// amount at a time, split at line ends (a CR before one is dropped) and handed out; a line still
// being written waits for its end. At the end of the input its last, unterminated line is handed
// out as well.
class LineFeed {
public:
    // A negative descriptor is an input that has ended.
    explicit LineFeed(int fd) : m_nFd(fd), m_bEnded(fd < 0) {}

    // The lines complete since the last call, oldest first; nothing when none arrived.
    std::vector<std::string> Take();
    // The input ended (or failed); Take gives nothing more.
    bool Ended() const { return m_bEnded; }
    // The descriptor to wait on for more lines; -1 once the input has ended, which would never wait.
    int WaitableFd() const { return m_bEnded ? -1 : m_nFd; }

private:
    void Split(std::vector<std::string>& lines);

    int m_nFd;
    std::string m_Pending;
    bool m_bEnded;
};

} // namespace sandbox
