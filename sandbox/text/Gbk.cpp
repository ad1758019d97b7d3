/*
 * Converts between GBK bytes and UTF-8 and finds where GBK characters end. The plain conversions
 * hand the whole text to the platform library and give nullopt when it cannot be converted.
 * GbkToTrace, GbkToText and GbkToLine instead share Decode, which goes character by character and
 * prints bytes it cannot convert as \xNN, so one bad byte does not lose the rest.
 */
#include "sandbox/text/Gbk.h"

#include "platform/gbk/GbkString.h"

#include <cstring>

namespace sandbox {

namespace {

// The high half of the byte comes first, always as two lowercase digits: 0xA5 gives \xa5 and 0x07
// gives \x07.
void AppendHexEscape(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

} // namespace

// The last byte of a text counts as one character even when it is a lead byte, because nothing
// follows it to form a pair.
size_t GbkCharLength(std::string_view text, size_t at) {
    const bool pair = at + 1 < text.size() && IsGbkLead(static_cast<uint8_t>(text[at])) &&
                      IsGbkTrail(static_cast<uint8_t>(text[at + 1]));
    return pair ? 2 : 1;
}

// Steps by whole characters from the start, since a trail byte cannot be told from its value
// alone. With one ASCII letter before a two-byte character and maxBytes 2, end stops at 1: the
// next border, 3, is too far.
std::string_view CutGbk(std::string_view text, size_t maxBytes) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t next = end + GbkCharLength(text, end);
        if (next > maxBytes) {
            break;
        }
        end = next;
    }
    return text.substr(0, end);
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    return gbk::Utf8ToGbk(utf8);
}

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
    return gbk::GbkToUtf8(gbk);
}

namespace {

// How much of the ASCII range Decode escapes.
enum class Escapes {
    None,     // bytes that are not GBK only
    Controls, // also \r \n and \xNN for the other control bytes
    Quoted,   // also \" and \\, as the trace writes texts between quotes
};

// GBK bytes to UTF-8; bytes that are not GBK print as \xNN, ASCII bytes as the escapes say.
std::string Decode(std::string_view gbk, Escapes escapes) {
    std::string out;
    out.reserve(gbk.size());
    size_t i = 0;
    while (i < gbk.size()) {
        const auto byte = static_cast<unsigned char>(gbk[i]);
        if (byte < 0x80 &&
            (escapes == Escapes::None || (escapes == Escapes::Controls && (byte == '"' || byte == '\\')))) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (byte < 0x80) {
            switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (byte < 0x20) {
                    AppendHexEscape(out, byte);
                } else {
                    out += static_cast<char>(byte);
                }
            }
            ++i;
            continue;
        }
        // A lead byte without a trail byte is escaped alone, so that the next byte is read afresh.
        if (GbkCharLength(gbk, i) == 1) {
            AppendHexEscape(out, byte);
            ++i;
            continue;
        }
        // Both bytes can be in range and still have no character in the table; then the two are
        // escaped together and skipped as a pair.
        const std::optional<std::string> decoded = gbk::GbkToUtf8(gbk.substr(i, 2));
        if (decoded) {
            out += *decoded;
        } else {
            AppendHexEscape(out, byte);
            AppendHexEscape(out, static_cast<unsigned char>(gbk[i + 1]));
        }
        i += 2;
    }
    return out;
}

} // namespace

std::string GbkToTrace(std::string_view gbk) {
    return Decode(gbk, Escapes::Quoted);
}

std::string GbkToText(std::string_view gbk) {
    return Decode(gbk, Escapes::None);
}

std::string GbkToLine(std::string_view gbk) {
    return Decode(gbk, Escapes::Controls);
}

// Looking at single bytes is enough here: in UTF-8 the bytes of a longer character are all 0x80 or
// above, so none can equal a quote or a backslash. A GBK trail byte can be a backslash, which is
// why QuoteGbk goes through Decode.
std::string QuoteText(std::string_view utf8) {
    std::string quoted = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + '"';
}

std::string QuoteGbk(std::string_view gbk) {
    return "\"" + GbkToTrace(gbk) + "\"";
}

// The result points into the field, so the field must outlive it. The search stops at width, so a
// full field needs no NUL.
std::string_view FixedField(const char* field, size_t width) {
    if (field == nullptr) {
        return {};
    }
    const void* nul = std::memchr(field, '\0', width);
    return {field, nul == nullptr ? width : static_cast<size_t>(static_cast<const char*>(nul) - field)};
}

// Only both halves together mean none: low 0xFFFFFFFF with high 0 prints as 4294967295:0.
std::string FormatObjectId(uint32_t low, uint32_t high) {
    if (low == 0xFFFFFFFFu && high == 0xFFFFFFFFu) {
        return "none";
    }
    return std::to_string(low) + ":" + std::to_string(high);
}

} // namespace sandbox
