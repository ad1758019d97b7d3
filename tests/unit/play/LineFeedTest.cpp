// Standard input's statements for `play`, read as they arrive through a pipe.

#include "sandbox/play/LineFeed.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe(m_Fds), 0); }
    ~Pipe() {
        CloseWriter();
        close(m_Fds[0]);
    }
    int Reader() const { return m_Fds[0]; }
    void Write(const std::string& text) const {
        EXPECT_EQ(write(m_Fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseWriter() {
        if (m_Fds[1] >= 0) {
            close(m_Fds[1]);
            m_Fds[1] = -1;
        }
    }

private:
    int m_Fds[2] = {-1, -1};
};

} // namespace

TEST(LineFeed, HandsOutWholeLinesAsTheyArriveAndTheLastOneAtTheEnd) {
    Pipe input;
    sandbox::LineFeed feed(input.Reader());

    EXPECT_EQ(feed.Take(), Lines{}) << "nothing has arrived; Take does not wait";
    input.Write("tick 500\r\ncall Invite");
    EXPECT_EQ(feed.Take(), Lines{"tick 500"});
    input.Write("ByName 白雪\n\nset role=2 hp=1/2\nshot a");
    EXPECT_EQ(feed.Take(), (Lines{"call InviteByName 白雪", "", "set role=2 hp=1/2"}));
    EXPECT_FALSE(feed.Ended());
    input.Write(".png\r");
    input.CloseWriter();
    EXPECT_EQ(feed.Take(), Lines{"shot a.png"});
    EXPECT_TRUE(feed.Ended());
    EXPECT_EQ(feed.Take(), Lines{});
}

TEST(LineFeed, ALongInputArrivesWhole) {
    Pipe input;
    sandbox::LineFeed feed(input.Reader());
    const std::string line(10000, 'x');
    input.Write(line + "\n" + line + "\n");
    input.CloseWriter();
    const Lines lines = feed.Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0] == line && lines[1] == line);
}

// An input that never stops coming (a program that writes without end) must not hold the window:
// Take hands back after a bounded read, the rest waiting for the next call.
TEST(LineFeed, AnEndlessInputDoesNotHoldTake) {
    const int endless = open("/dev/zero", O_RDONLY);
    ASSERT_GE(endless, 0);
    sandbox::LineFeed feed(endless);
    EXPECT_EQ(feed.Take(), Lines{});
    EXPECT_EQ(feed.Take(), Lines{});
    EXPECT_FALSE(feed.Ended());
    close(endless);
}

TEST(LineFeed, AClosedDescriptorEndsTheFeed) {
    sandbox::LineFeed feed(-1);
    EXPECT_EQ(feed.Take(), Lines{});
    EXPECT_TRUE(feed.Ended());
}
