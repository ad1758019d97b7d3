#pragma once

#include "sandbox/wire/Schema.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox::wire {

// What a member record holds.
struct MemberFields {
    int32_t role = 0;
    uint32_t objLow = 0;
    uint32_t objHigh = 0;
    int32_t head = 0;
    std::string name; // GBK
    int32_t online = 0;
};

// A recruit condition: a profession and its level range.
struct ConditionFields {
    int32_t prof = 0;
    int32_t minLevel = 0;
    int32_t maxLevel = 0;
};

// Little-endian writes into bytes that are already there.
class ByteWriter {
public:
    explicit ByteWriter(size_t size) : m_Bytes(size, 0) {}

    void U8(size_t at, uint8_t v) { m_Bytes.at(at) = v; }
    void U16(size_t at, uint16_t v);
    void U32(size_t at, uint32_t v);
    void I32(size_t at, int32_t v) { U32(at, static_cast<uint32_t>(v)); }
    // A fixed text field: NUL-padded when shorter, all of the field without a NUL when exactly as
    // long, cut when longer.
    void Text(size_t at, std::string_view bytes, size_t width);
    void Member(size_t at, const MemberFields& m);
    void Conditions(size_t at, const std::vector<ConditionFields>& conditions);
    // Appends n zero bytes and answers where they start.
    size_t Grow(size_t n);

    std::vector<uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<uint8_t> m_Bytes;
};

// The body of one message, written field by field under the names the schema gives them: its
// head first, then the items of its list appended one after the other. A key or a kind the
// message does not have is a fault of the caller's code, and ends the program.
class BodyWriter {
public:
    explicit BodyWriter(const Message& layout);

    void U8(std::string_view key, uint8_t v) { m_Bytes.U8(At(key, Kind::U8), v); }
    void I32(std::string_view key, int32_t v) { m_Bytes.I32(At(key, Kind::I32), v); }
    void Object(std::string_view key, uint32_t low, uint32_t high);
    void Name(std::string_view key, std::string_view gbk) {
        m_Bytes.Text(At(key, Kind::Name), gbk, kNameWidth);
    }
    void Member(std::string_view key, const MemberFields& m) { m_Bytes.Member(At(key, Kind::Member), m); }
    // The number of items of the list, in the width of the message's count field.
    void Count(size_t n);

    void AppendMember(const MemberFields& m);
    void AppendConditions(const std::vector<ConditionFields>& conditions);
    void AppendText(std::string_view bytes);
    void AppendTeamRecord(int32_t teamId, std::string_view gbk, int32_t members,
                          const std::vector<ConditionFields>& conditions);

    std::vector<uint8_t> Take() { return m_Bytes.Take(); }

private:
    size_t At(std::string_view key, Kind kind) const;
    void Expect(Kind list) const;
    [[noreturn]] void Misread(std::string_view what) const;

    const Message& m_Layout;
    ByteWriter m_Bytes;
};

} // namespace sandbox::wire
