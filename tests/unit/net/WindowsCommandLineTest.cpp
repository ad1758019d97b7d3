// The quoting of a Windows command line, which the child splits again by the rules of
// CommandLineToArgvW: on Windows each case also goes through that function and must come back whole.

#include "sandbox/net/WindowsCommandLine.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

#include <string>
#include <vector>

using sandbox::net::QuoteWindowsArgument;
using sandbox::net::WindowsCommandLine;

namespace {

struct QuotingCase {
    std::string argument;
    std::string quoted;
};

const std::vector<QuotingCase> kCases = {
    {"plain", "plain"},
    {"", R"("")"},
    {"two words", R"("two words")"},
    {"tab\there", "\"tab\there\""},
    {"line\nbreak", "\"line\nbreak\""},
    // Backslashes stand for themselves unless a quote follows.
    {R"(C:\folder\)", R"(C:\folder\)"},
    {R"(\\server\share)", R"(\\server\share)"},
    // ... and the closing quote follows the last ones of a quoted argument.
    {R"(C:\my folder\)", R"("C:\my folder\\")"},
    {R"(C:\my folder\\)", R"("C:\my folder\\\\")"},
    {R"(say "hi")", R"("say \"hi\"")"},
    {R"(")", R"("\"")"},
    {R"(a\"b)", R"("a\\\"b")"},
    {R"(a\\"b)", R"("a\\\\\"b")"},
    {R"(a\b c)", R"("a\b c")"},
    {"林风 的队伍", "\"林风 的队伍\""},
};

#ifdef _WIN32
// The arguments CommandLineToArgvW finds in the line, in UTF-8.
std::vector<std::string> Split(const std::string& line) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide.data(), length);
    int count = 0;
    wchar_t** split = CommandLineToArgvW(wide.c_str(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, split[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, split[i], -1, argument.data(), size, nullptr, nullptr);
        argument.pop_back();
        arguments.push_back(argument);
    }
    LocalFree(split);
    return arguments;
}
#endif

TEST(WindowsArgumentQuoting, QuotesWhatTheSplitWouldCutOrChange) {
    for (const QuotingCase& c : kCases) {
        EXPECT_EQ(QuoteWindowsArgument(c.argument), c.quoted) << "argument: " << c.argument;
#ifdef _WIN32
        const std::vector<std::string> split = Split("program.exe " + c.quoted);
        EXPECT_EQ(split, (std::vector<std::string>{"program.exe", c.argument})) << "line: " << c.quoted;
#endif
    }
}

TEST(WindowsArgumentQuoting, ACommandLineJoinsTheQuotedArgumentsWithBlanks) {
    std::vector<std::string> arguments = {R"(C:\Program Files\tavrel\tavrel-sandbox.exe)", "run", ""};
    for (const QuotingCase& c : kCases) {
        arguments.push_back(c.argument);
    }
    const std::string line = WindowsCommandLine(arguments);
    EXPECT_TRUE(
        line.starts_with(R"("C:\Program Files\tavrel\tavrel-sandbox.exe" run "" plain "" "two words")"))
        << line;
#ifdef _WIN32
    EXPECT_EQ(Split(line), arguments);
#endif
}

} // namespace
