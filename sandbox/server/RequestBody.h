#pragma once

#include "sandbox/wire/Schema.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

struct BoardCondition;

// A team message body as the server reads it: its fields by their names in the wire schema. The
// server checks the body's length against the schema before it reads a field; asking for a field
// the message does not have, or of another kind, is a fault of the server's code and ends the
// program.
class RequestBody {
public:
    RequestBody(std::span<const uint8_t> bytes, const wire::Message& layout)
        : m_Bytes(bytes), m_Layout(layout) {}

    const wire::Message& Layout() const { return m_Layout; }
    size_t Size() const { return m_Bytes.Size(); }
    uint8_t U8(std::string_view key) const;
    int32_t I32(std::string_view key) const;
    // A name field up to its first NUL: the GBK bytes.
    std::string Name(std::string_view key) const;
    // The role id of a member record, or of the member records' item-th record.
    int32_t MemberRole(std::string_view key, size_t item = 0) const;
    // Every item of the message's list of conditions.
    std::vector<BoardCondition> Conditions(std::string_view key) const;
    // The number of items of the message's list.
    int64_t Count() const { return wire::ItemCount(m_Layout, m_Bytes); }
    // The first byte that the schema says is 0 and is not: a reserved field's, a name's padding
    // after its end, the last byte of a name that holds at most 31; nothing for a clean body.
    std::optional<size_t> FirstDirtyByte() const;

private:
    const wire::Field& Expect(std::string_view key, std::initializer_list<wire::Kind> kinds) const;

    wire::Reader m_Bytes;
    const wire::Message& m_Layout;
};

} // namespace sandbox
