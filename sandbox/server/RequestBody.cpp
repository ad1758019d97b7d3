/*
 * Reads a request's fields by key, taking their offsets from the layout and their values from the
 * bytes. Each reader names the kinds it accepts, and Expect ends the process on any other kind, so
 * a mismatch between handler and layout cannot pass as a wrong value.
 */
#include "sandbox/server/RequestBody.h"

#include "sandbox/server/RecruitBoard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace sandbox {

const wire::Field& RequestBody::Expect(std::string_view key, std::initializer_list<wire::Kind> kinds) const {
    const wire::Field& field = m_Layout.At(key);
    if (std::find(kinds.begin(), kinds.end(), field.kind) == kinds.end()) {
        std::fprintf(stderr, "server: %.*s.%.*s is read as a field of another kind\n",
                     static_cast<int>(m_Layout.name.size()), m_Layout.name.data(),
                     static_cast<int>(key.size()), key.data());
        std::abort();
    }
    return field;
}

uint8_t RequestBody::U8(std::string_view key) const {
    return m_Bytes.U8(Expect(key, {wire::Kind::U8}).nOffset);
}

int32_t RequestBody::I32(std::string_view key) const {
    return m_Bytes.I32(Expect(key, {wire::Kind::I32}).nOffset);
}

std::string RequestBody::Name(std::string_view key) const {
    return std::string(m_Bytes.Name(Expect(key, {wire::Kind::Name, wire::Kind::Name31}).nOffset));
}

int32_t RequestBody::MemberRole(std::string_view key, size_t item) const {
    const wire::Field& field = Expect(key, {wire::Kind::Member, wire::Kind::Members});
    // Record item starts item record sizes after the field, and the role lies at a fixed offset in
    // it. The item is not compared with a count here, so the caller keeps it in range.
    return m_Bytes.I32(field.nOffset + wire::MemberRecord::kSize * item + wire::MemberRecord::kRole);
}

// Finds the lowest offset of a non-zero byte in the places meant to be zero: zero fields and what
// follows a name's end.
std::optional<size_t> RequestBody::FirstDirtyByte() const {
    const std::span<const uint8_t> bytes = m_Bytes.Bytes();
    std::optional<size_t> first;
    const auto check = [&](size_t from, size_t end) {
        for (size_t at = from; at < end && at < bytes.size(); ++at) {
            // Keeps the lowest offset whatever order the layout lists its fields in.
            if (bytes[at] != 0 && (!first || at < *first)) {
                first = at;
                return;
            }
        }
    };
    for (const wire::Field& field : m_Layout.fields) {
        switch (field.kind) {
        case wire::Kind::Zero:
            check(field.nOffset, field.nOffset + field.nWidth);
            break;
        case wire::Kind::Name:
        case wire::Kind::Name31: {
            const size_t length = m_Bytes.Name(field.nOffset).size();
            const size_t end = field.nOffset + wire::kNameWidth;
            if (length < wire::kNameWidth) {
                // A name of length 5 at offset 10 ends with the byte at 15, so the search starts
                // at 16.
                check(field.nOffset + length + 1, end);
            } else if (field.kind == wire::Kind::Name31) {
                // A Name31 that fills the whole width has a non-zero last byte, which is reported.
                check(end - 1, end);
            }
            break;
        }
        default:
            break;
        }
    }
    return first;
}

std::vector<BoardCondition> RequestBody::Conditions(std::string_view key) const {
    using C = wire::ConditionRecord;
    const wire::Field& field = Expect(key, {wire::Kind::Conditions});
    std::vector<BoardCondition> conditions;
    for (int64_t i = 0; i < Count(); ++i) {
        const size_t at = field.nOffset + C::kSize * static_cast<size_t>(i);
        conditions.push_back(
            {m_Bytes.I32(at + C::kProf), m_Bytes.I32(at + C::kMinLevel), m_Bytes.I32(at + C::kMaxLevel)});
    }
    return conditions;
}

} // namespace sandbox
