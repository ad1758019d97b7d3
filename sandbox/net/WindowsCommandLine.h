#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sandbox::net {

// A program on Windows gets one command line and splits it itself (CommandLineToArgvW and the C
// runtime agree on the rules): an argument with a blank or a quote goes in quotes, a quote in it
// takes a backslash, and the backslashes before a quote, or before the closing one, are doubled.
// Every other backslash stands for itself.
std::string QuoteWindowsArgument(std::string_view argument);

// The arguments quoted and joined by blanks, as CreateProcessW takes them.
std::string WindowsCommandLine(const std::vector<std::string>& arguments);

} // namespace sandbox::net
