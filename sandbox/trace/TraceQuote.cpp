/*
 * Wraps a text in double quotes with a backslash before each quote or backslash, so a"b becomes
 * "a\"b".
 */
#include "sandbox/trace/TraceQuote.h"

namespace sandbox {

std::string QuoteReason(std::string_view reason) {
    std::string quoted = "\"";
    for (const char c : reason) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace sandbox
