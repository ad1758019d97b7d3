#pragma once

#include "sandbox/worldfile/Lexer.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sandbox {

// Values as scenarios write them. Each answers nullopt when the text is not such a value.

// Decimal or 0x hex, with an optional leading '-'.
std::optional<int64_t> ParseInteger(std::string_view text);

struct ObjectId {
    uint32_t low = 0xFFFFFFFFu;
    uint32_t high = 0xFFFFFFFFu;
};
// LOW:HIGH, or none for all ones.
std::optional<ObjectId> ParseObjectId(std::string_view text);

// Pairs of hex digits; empty text is an empty body.
std::optional<std::vector<uint8_t>> ParseHex(std::string_view text);

// Splits at every occurrence of the separator; an empty text gives no parts.
std::vector<std::string_view> Split(std::string_view text, char separator);

// The arguments of one statement: key=value pairs in any order and the bare words in order. The
// first problem is kept and later reads answer nothing, so a statement reads all it needs and
// then looks once at Ok(); Finish() adds the words and keys nobody read.
class Arguments {
public:
    Arguments(const std::vector<Word>& words, size_t first);

    // The one value of the key (a key given twice is a failure); marks the key as read.
    std::optional<std::string_view> Take(std::string_view key);
    // Every value of a key that may repeat, in order.
    std::vector<std::string_view> TakeAll(std::string_view key);
    // The next bare word; a failure naming what was wanted when there is none.
    std::optional<std::string_view> NextWord(std::string_view what);
    // True when the bare word is there; it is then read.
    bool Flag(std::string_view word);

    // Numbers within the range of the type; int32 also takes 2^31 to 2^32-1, as their bits.
    std::optional<int32_t> Int32(std::string_view key, bool required = true);
    std::optional<uint8_t> UInt8(std::string_view key, bool required = true);
    std::optional<uint16_t> UInt16(std::string_view key, bool required = true);
    std::optional<ObjectId> Object(std::string_view key, bool required = true);
    // A text converted to GBK.
    std::optional<std::string> Text(std::string_view key, bool required = true);
    // Pairs of hex digits; optional.
    std::optional<std::vector<uint8_t>> Hex(std::string_view key);

    // The same conversions for a value already in hand; `what` names it in a failure.
    std::optional<int32_t> ToInt32(std::string_view value, std::string_view what);
    std::optional<int32_t> ToRange(std::string_view value, std::string_view what, int64_t min, int64_t max);
    std::optional<std::string> ToGbk(std::string_view value, std::string_view what);

    void Fail(std::string reason);
    bool Ok() const { return m_Failure.empty(); }
    const std::string& Failure() const { return m_Failure; }
    // Ok(), after failing for the first bare word or key that was never read, with the nearest key
    // the statement asked for. A key that was never read takes the place of a missing key as the
    // failure.
    bool Finish();
    // Marks keys the statement takes as asked for and read, when it stops before it comes to them,
    // so that Finish tells a misspelt key from one that is merely not used yet.
    void Skip(std::initializer_list<std::string_view> keys);

private:
    struct Entry {
        const Word* word;
        bool read = false;
    };
    std::optional<std::string_view> Required(std::string_view key, bool required);
    std::string UnknownKey(std::string_view key) const;

    std::vector<Entry> m_Entries;
    std::vector<std::string> m_Asked; // every key the statement asked for, given or not
    std::string m_Failure;
    bool m_bMissingKey = false; // the failure is a required key that is not there
};

// The next bare word as a 32-bit number; 0 with a failure naming `what` when it is missing or
// not one.
int32_t NextInt32(Arguments& a, std::string_view what);

// A value of two numbers within [min, max] separated by `separator`, as in key=X,Y; nullopt with
// a failure naming the key when it is not.
std::optional<std::pair<int32_t, int32_t>> ToPair(Arguments& a, std::string_view value, std::string_view key,
                                                  char separator, int64_t min, int64_t max);

// A recruit condition as scenarios write it: P:MIN-MAX.
struct ConditionValue {
    int32_t prof = 0;
    int32_t minLevel = 0;
    int32_t maxLevel = 0;
};
// The condition of the text; a failure in the arguments when it is not one.
ConditionValue ToCondition(Arguments& a, std::string_view text);

} // namespace sandbox
