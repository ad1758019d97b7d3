/*
 * Converts text between GBK and UTF-8 one character at a time, with a Unicode code point as the
 * middle step. Towards GBK, NextCodePoint reads and checks a UTF-8 sequence and EncodeCodePoint
 * supplies its bytes; the other way, DecodePair gives the code point and AppendUtf8 writes it. The
 * first character that fails ends the conversion with nullopt, so no partial text is returned.
 */
#include "platform/gbk/GbkString.h"

#include "platform/gbk/GbkChar.h"

#include <cstdint>

namespace gbk {
namespace {

// Plain char may be signed, in which case a byte such as 0x81 would be negative and pass the tests
// for ASCII.
uint8_t ByteAt(std::string_view text, size_t at) {
    return static_cast<uint8_t>(text[at]);
}

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// Three bytes are the longest form here, enough for the 16-bit codes of DecodePair: 0x20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::optional<uint32_t> NextCodePoint(std::string_view text, size_t& at) {
    const uint8_t first = ByteAt(text, at);
    if (first < 0x80) {
        ++at;
        return first;
    }
    size_t length = 0;
    uint32_t code = 0;
    uint32_t lowest = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        code = first & 0x1Fu;
        lowest = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        code = first & 0x0Fu;
        lowest = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        code = first & 0x07u;
        lowest = 0x10000;
    } else {
        return std::nullopt;
    }
    // Subtracting keeps the test free of overflow, since at is below the size.
    if (text.size() - at < length) {
        return std::nullopt;
    }
    for (size_t i = 1; i < length; ++i) {
        const uint8_t byte = ByteAt(text, at + i);
        if (!IsContinuation(byte)) {
            return std::nullopt;
        }
        code = code << 6 | (byte & 0x3Fu);
    }
    // The lowest value for each length catches overlong forms: C1 81 yields 0x41, below 0x80.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    at += length;
    return code;
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size()) {
        const std::optional<uint32_t> code = NextCodePoint(utf8, at);
        if (!code) {
            return std::nullopt;
        }
        const std::optional<EncodedChar> encoded = EncodeCodePoint(*code);
        if (!encoded) {
            return std::nullopt;
        }
        out.append(reinterpret_cast<const char*>(encoded->bytes), encoded->size);
    }
    return out;
}

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
    std::string out;
    // A pair grows to three bytes at most; a text of many single-byte euro signs outgrows this and
    // the string reallocates.
    out.reserve(gbk.size() * 3 / 2);
    size_t at = 0;
    while (at < gbk.size()) {
        const uint8_t byte = ByteAt(gbk, at);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        if (byte == kEuroByte) {
            AppendUtf8(out, kEuroSign);
            ++at;
            continue;
        }
        if (at + 1 == gbk.size()) {
            return std::nullopt;
        }
        const uint16_t code = DecodePair(byte, ByteAt(gbk, at + 1));
        if (code == 0) {
            return std::nullopt;
        }
        AppendUtf8(out, code);
        at += 2;
    }
    return out;
}

} // namespace gbk
