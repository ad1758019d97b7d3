// Both ways the sandbox starts a child: a program with its streams piped or not, and (POSIX) a
// function in a copy of this process with its errors piped. Where a test needs a program that
// every system has, this test program plays it (ChildRole below).

#include "sandbox/net/ChildProcess.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using sandbox::net::ChildEnd;
using sandbox::net::ChildProcess;
using sandbox::net::ChildStream;
using sandbox::net::StopHow;

namespace {

// ChildRole puts this flag in front of the role as the first argument after the program's own
// path, and kPlayedNoRole looks for it at that same place.
constexpr std::string_view kRoleFlag = "--child-process-role=";

// This program's arguments, as it was started.
std::vector<std::string> OwnArguments() {
    std::vector<std::string> arguments;
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; i < count; ++i) {
        // A length of -1 makes the conversion run to the terminating NUL and count it, so the
        // buffer has room for it and the pop_back below takes it off again.
        const int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), length, nullptr, nullptr);
        argument.pop_back();
        arguments.push_back(argument);
    }
    LocalFree(wide);
#else
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string argument;
    // Each argument in this file ends with a NUL byte, so reading up to NUL gives empty arguments
    // too and no extra one after the last.
    while (std::getline(in, argument, '\0')) {
        arguments.push_back(argument);
    }
#endif
    return arguments;
}

// Started with --child-process-role=ROLE, this program is the child of a test and ends as it:
//   echo       writes back each line of its input until it ends, and exits with 0
//   arguments  writes each of its further arguments, each followed by a NUL byte
//   exit3      writes a line to its output and two to its errors, and exits with 3
//   silent     writes nothing and does not end by itself
int PlayRole(const std::string& role, const std::vector<std::string>& rest) {
    if (role == "echo") {
        std::string line;
        while (std::getline(std::cin, line)) {
            // The flush matters: output to a pipe is otherwise held in a buffer, and the parent
            // would wait in ReadLine while this loop waits for more input.
            std::cout << line << std::endl;
        }
        return 0;
    }
    if (role == "arguments") {
#ifdef _WIN32
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        for (const std::string& argument : rest) {
            // One byte more than the size takes in the string's own NUL, so an empty argument
            // still shows up as a single byte.
            std::fwrite(argument.c_str(), 1, argument.size() + 1, stdout);
        }
        return 0;
    }
    if (role == "exit3") {
        std::fputs("to nowhere\n", stdout);
        std::fputs("first\nsecond", stderr);
        return 3;
    }
    if (role == "silent") {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }
    return 125;
}

// Runs while this file's globals are initialized, which is why the arguments come from the system
// and not from main. A program started with a role plays it here and exits, so the test run in
// main is not reached; with no role the value is just true.
[[maybe_unused]] const bool kPlayedNoRole = [] {
    const std::vector<std::string> arguments = OwnArguments();
    if (arguments.size() < 2 || !arguments[1].starts_with(kRoleFlag)) {
        return true;
    }
    // std::exit flushes the C streams, which hold the output PlayRole wrote with fwrite and fputs.
    // The two arguments skipped are the program and the flag; the size check above keeps begin() +
    // 2 within the vector.
    std::exit(PlayRole(arguments[1].substr(kRoleFlag.size()), {arguments.begin() + 2, arguments.end()}));
}();

std::vector<std::string> ChildRole(const std::string& role, std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), {sandbox::net::ThisProgram(), std::string(kRoleFlag) + role});
    return arguments;
}

// Elapsed milliseconds of the call.
template <typename Call> long long TimeOf(Call call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

TEST(ChildProcess, AProgramAnswersLinesUntilItsInputEnds) {
#ifdef _WIN32
    ChildProcess cat(ChildRole("echo"));
#else
    ChildProcess cat({"/bin/cat"});
#endif
    ASSERT_TRUE(cat.Running()) << cat.StartError();
    ASSERT_TRUE(cat.WriteLine("one"));
    ASSERT_TRUE(cat.WriteLine("two"));
    EXPECT_EQ(cat.ReadLine(5000), "one");
    EXPECT_EQ(cat.ReadLine(5000), "two");
    const ChildEnd end = cat.EndInput(5000);
    EXPECT_TRUE(end.Exited());
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_TRUE(cat.Ended());
    EXPECT_FALSE(cat.Running());
}

TEST(ChildProcess, AProgramThatCannotRunDoesNotStartAndSaysWhy) {
    const std::string missing =
        (std::filesystem::temp_directory_path() / "no-such-dir" / "program.exe").string();
    ChildProcess child({missing});
    EXPECT_FALSE(child.Running());
#ifdef _WIN32
    EXPECT_FALSE(child.StartError().empty());
#else
    EXPECT_EQ(child.StartError(), std::strerror(ENOENT));
#endif
    EXPECT_FALSE(child.WriteLine("anyone?"));
    EXPECT_EQ(child.ReadLine(0), std::nullopt);
}

TEST(ChildProcess, ArgumentsReachTheProgramAsGiven) {
    // Blanks, quotes and backslashes before a quote or at the end are what a Windows command line,
    // being one single string, has to quote and escape; the empty argument would vanish without
    // quotes.
    const std::vector<std::string> arguments = {"plain",
                                                "",
                                                "two words",
                                                "tab\there",
                                                "say \"hi\"",
                                                "\"",
                                                "C:\\folder\\",
                                                "C:\\my folder\\",
                                                "a\\\\\"b",
                                                "\\\\server\\share",
                                                "ends in a blank ",
                                                "林风 的队伍"};
    // The three streams stand for input, output and errors, in that order: here the output is
    // piped, and ReadToEnd reads it.
    ChildProcess child(ChildRole("arguments", arguments),
                       {ChildStream::Discarded, ChildStream::Piped, ChildStream::Kept});
    ASSERT_TRUE(child.Running()) << child.StartError();
    const std::string written = child.ReadToEnd();
    std::vector<std::string> received;
    // Splits at the NUL after each argument: "plain\0\0two words\0" gives "plain", an empty string
    // and "two words". Bytes after the last NUL would be left out.
    for (size_t at = 0, end; (end = written.find('\0', at)) != std::string::npos; at = end + 1) {
        received.push_back(written.substr(at, end - at));
    }
    EXPECT_EQ(received, arguments);
    EXPECT_EQ(child.Wait().exitCode, 0);
}

TEST(ChildProcess, AProgramsErrorsArePipedItsOutputDiscardedAndItsExitCodeComesBack) {
    ChildProcess child(ChildRole("exit3"), {ChildStream::Kept, ChildStream::Discarded, ChildStream::Piped});
    ASSERT_TRUE(child.Running()) << child.StartError();
#ifdef _WIN32
    // Text mode: the C runtime writes each line break as "\r\n".
    EXPECT_EQ(child.ReadToEnd(), "first\r\nsecond");
#else
    EXPECT_EQ(child.ReadToEnd(), "first\nsecond");
#endif
    const ChildEnd end = child.Wait();
    EXPECT_TRUE(end.Exited());
    EXPECT_EQ(end.exitCode, 3);
    EXPECT_FALSE(child.Running());
}

TEST(ChildProcess, ReadingGivesUpInTimeAndTerminateEndsTheChild) {
    ChildProcess child(ChildRole("silent"));
    ASSERT_TRUE(child.Running()) << child.StartError();
    // Starts out filled, so that the nullopt checked below can only have come from ReadLine.
    std::optional<std::string> line = "unread";
    const long long waited = TimeOf([&] { line = child.ReadLine(150); });
    EXPECT_EQ(line, std::nullopt);
    // 10 ms less than asked for leaves room for clock rounding; the upper limit is far below the
    // child's 60 s, so a read that waited for its end would show.
    EXPECT_GE(waited, 140);
    EXPECT_LT(waited, 5000);
    EXPECT_FALSE(child.Ended());
    // SIGTERM on POSIX; at once, with the shell's code for it, on Windows.
    EXPECT_EQ(child.Stop(StopHow::Terminate).ShellCode(), 128 + 15);
    EXPECT_FALSE(child.Running());
}

TEST(ChildProcess, EndingTheInputKillsAChildThatDoesNotEndInTime) {
    ChildProcess child(ChildRole("silent"));
    ASSERT_TRUE(child.Running()) << child.StartError();
    ChildEnd end;
    // The silent child does not read its input, so ending it changes nothing there and the full
    // 200 ms pass before the kill. The shell's code is then 128 + 9 = 137, 9 being SIGKILL.
    const long long waited = TimeOf([&] { end = child.EndInput(200); });
    EXPECT_GE(waited, 190);
    EXPECT_LT(waited, 5000);
    EXPECT_EQ(end.ShellCode(), 128 + 9);
    EXPECT_FALSE(child.Running());
}

#ifdef _WIN32

TEST(ChildProcess, AFunctionInACopyOfThisProcess) {
    GTEST_SKIP() << "Windows makes no copy of a process (no fork): the sandbox starts itself again";
}

TEST(ChildProcess, ACrashsCodeReadsInHexadecimal) {
    // 0xC0000005 is the Windows status for an access violation; as an int it is negative, and
    // Describe is expected to show it in hexadecimal, while a small code such as 3 stays decimal.
    EXPECT_EQ((ChildEnd{static_cast<int>(0xC0000005u), 0}.Describe()), "ended with exit code 0xC0000005");
    EXPECT_EQ((ChildEnd{3, 0}.Describe()), "ended with exit code 3");
}

#else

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
    const ChildEnd end = child.Wait();
    ASSERT_TRUE(end.Exited());
    EXPECT_EQ(end.exitCode, 3);
    EXPECT_FALSE(child.Running());
}

TEST(ChildProcess, AFunctionEndedByASignalSaysWhich) {
    ChildProcess child(
        [] {
            // The default action of SIGABRT ends the child here, so the 0 below is not returned
            // and the end carries a signal in place of an exit code. Where SIGABRT is 6, the
            // shell's code is 134.
            std::raise(SIGABRT);
            return 0;
        },
        {ChildStream::Kept, ChildStream::Discarded, ChildStream::Piped});
    ASSERT_TRUE(child.Running());
    EXPECT_EQ(child.ReadToEnd(), "");
    const ChildEnd end = child.Wait();
    ASSERT_FALSE(end.Exited());
    EXPECT_EQ(end.signal, SIGABRT);
    EXPECT_EQ(end.ShellCode(), 128 + SIGABRT);
    EXPECT_EQ(end.Describe(), "ended by signal " + std::to_string(SIGABRT) + " (" + strsignal(SIGABRT) + ")");
}

#endif

} // namespace
