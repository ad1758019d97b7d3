#pragma once

#include <string>
#include <string_view>

namespace sandbox {

// A reason of the host's own (UTF-8) in double quotes, with the trace's escapes for quotes and
// backslashes.
std::string QuoteReason(std::string_view reason);

} // namespace sandbox
