// Both ways the sandbox starts a child: a program with its input and output piped, and a function
// in a copy of this process with its errors piped.

#include "sandbox/net/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <string>

using sandbox::net::ChildProcess;
using sandbox::net::ChildStream;

namespace {

TEST(ChildProcess, AProgramAnswersLinesUntilItsInputEnds) {
    ChildProcess cat({"/bin/cat"});
    ASSERT_TRUE(cat.Running());
    ASSERT_TRUE(cat.WriteLine("one"));
    ASSERT_TRUE(cat.WriteLine("two"));
    EXPECT_EQ(cat.ReadLine(5000), "one");
    EXPECT_EQ(cat.ReadLine(5000), "two");
    EXPECT_EQ(cat.EndInput(5000), 0);
    EXPECT_TRUE(cat.Ended());
}

TEST(ChildProcess, AProgramThatCannotRunEndsWith127) {
    ChildProcess missing({"/nonexistent/program"});
    ASSERT_TRUE(missing.Running());
    EXPECT_EQ(missing.EndInput(5000), 127);
}

TEST(ChildProcess, AFunctionsErrorsArePipedItsOutputDiscardedAndItsResultIsTheExitCode) {
    ChildProcess child(
        [] {
            std::fputs("to nowhere\n", stdout);
            std::fputs("first\nsecond", stderr);
            return 3;
        },
        {ChildStream::Kept, ChildStream::Discarded, ChildStream::Piped});
    ASSERT_TRUE(child.Running());
    EXPECT_EQ(child.ReadToEnd(), "first\nsecond");
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_FALSE(child.Running());
}

TEST(ChildProcess, AFunctionEndedByASignalSaysWhich) {
    ChildProcess child(
        [] {
            std::raise(SIGABRT);
            return 0;
        },
        {ChildStream::Kept, ChildStream::Discarded, ChildStream::Piped});
    ASSERT_TRUE(child.Running());
    EXPECT_EQ(child.ReadToEnd(), "");
    const int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
}

} // namespace
