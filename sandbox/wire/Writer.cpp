/*
 * Builds message bodies from the schema's layouts. BodyWriter starts with a zeroed head that holds
 * the sub-type, looks up each key's offset, and grows the buffer by one piece for each append;
 * ByteWriter below it knows only offsets and bytes. Count and the appends do not know of each
 * other, so the caller has to give the number of items it appends.
 */
#include "sandbox/wire/Writer.h"

#include "sandbox/wire/LittleEndian.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace sandbox::wire {

namespace {

// A message with a list starts as its head; the others have their one length.
size_t HeadSize(const Message& layout) {
    const Field* list = layout.List();
    return list != nullptr ? list->nOffset : layout.length.nBytes;
}

} // namespace

void ByteWriter::U16(size_t at, uint16_t v) {
    StoreLittleEndian(m_Bytes.data() + at, v);
}

// The four bytes from this offset have to exist already; only Grow makes the buffer longer.
void ByteWriter::U32(size_t at, uint32_t v) {
    StoreLittleEndian(m_Bytes.data() + at, v);
}

void ByteWriter::Text(size_t at, std::string_view bytes, size_t width) {
    // Nothing is written behind a short text. Its padding is the zeros the buffer was created or
    // grown with, so a 3-byte name leaves 29 of them in a 32-byte field.
    std::copy_n(bytes.begin(), std::min(bytes.size(), width), m_Bytes.begin() + static_cast<ptrdiff_t>(at));
}

void ByteWriter::Member(size_t at, const MemberFields& m) {
    using M = MemberRecord;
    I32(at + M::kRole, m.role);
    U32(at + M::kObject, m.objLow);
    U32(at + M::kObject + 4, m.objHigh);
    I32(at + M::kHead, m.head);
    Text(at + M::kName, m.name, kNameWidth);
    I32(at + M::kOnline, m.online);
}

void ByteWriter::Conditions(size_t at, const std::vector<ConditionFields>& conditions) {
    using C = ConditionRecord;
    for (const ConditionFields& c : conditions) {
        I32(at + C::kProf, c.prof);
        I32(at + C::kMinLevel, c.minLevel);
        I32(at + C::kMaxLevel, c.maxLevel);
        at += C::kSize;
    }
}

// The answer is the old size, an offset and not a pointer, so it stays good when a later resize
// moves the bytes.
size_t ByteWriter::Grow(size_t n) {
    const size_t at = m_Bytes.size();
    m_Bytes.resize(at + n, 0);
    return at;
}

// The layout is kept by reference and has to outlive the writer.
BodyWriter::BodyWriter(const Message& layout) : m_Layout(layout), m_Bytes(HeadSize(layout)) {
    m_Bytes.U8(0, layout.subType);
}

void BodyWriter::Object(std::string_view key, uint32_t low, uint32_t high) {
    const size_t at = At(key, Kind::Object);
    m_Bytes.U32(at, low);
    m_Bytes.U32(at + 4, high);
}

void BodyWriter::Count(size_t n) {
    const Field* counter = m_Layout.Counter();
    if (counter == nullptr) {
        Misread("its count");
    }
    // The schema picks the width, and the cast keeps only the low bits, so n has to fit: 300 in a
    // Count8 would be stored as 44.
    switch (counter->kind) {
    case Kind::Count8:
        m_Bytes.U8(counter->nOffset, static_cast<uint8_t>(n));
        break;
    case Kind::Count16:
        m_Bytes.U16(counter->nOffset, static_cast<uint16_t>(n));
        break;
    case Kind::Count32:
        m_Bytes.I32(counter->nOffset, static_cast<int32_t>(n));
        break;
    default:
        Misread("count");
    }
}

void BodyWriter::AppendMember(const MemberFields& m) {
    Expect(Kind::Members);
    m_Bytes.Member(m_Bytes.Grow(MemberRecord::kSize), m);
}

void BodyWriter::AppendConditions(const std::vector<ConditionFields>& conditions) {
    Expect(Kind::Conditions);
    m_Bytes.Conditions(m_Bytes.Grow(ConditionRecord::kSize * conditions.size()), conditions);
}

void BodyWriter::AppendText(std::string_view bytes) {
    Expect(Kind::Text);
    m_Bytes.Text(m_Bytes.Grow(bytes.size()), bytes, bytes.size());
}

void BodyWriter::AppendTeamRecord(int32_t teamId, std::string_view gbk, int32_t members,
                                  const std::vector<ConditionFields>& conditions) {
    using T = TeamRecord;
    Expect(Kind::TeamRecords);
    // Head and conditions are grown in one step, as the writes below need the whole record to
    // exist: with two conditions that is 44 + 24 = 68 bytes.
    const size_t at = m_Bytes.Grow(T::kHeadSize + ConditionRecord::kSize * conditions.size());
    m_Bytes.I32(at + T::kTeam, teamId);
    m_Bytes.Text(at + T::kName, gbk, kNameWidth);
    m_Bytes.I32(at + T::kConditions, static_cast<int32_t>(conditions.size()));
    m_Bytes.I32(at + T::kMembers, members);
    m_Bytes.Conditions(at + T::kHeadSize, conditions);
}

size_t BodyWriter::At(std::string_view key, Kind kind) const {
    const Field& field = m_Layout.At(key);
    // The kinds have to match exactly, so Name() does not accept a Name31 field.
    if (field.kind != kind) {
        Misread(key);
    }
    return field.nOffset;
}

void BodyWriter::Expect(Kind list) const {
    if (m_Layout.List() == nullptr || m_Layout.List()->kind != list) {
        Misread("its list");
    }
}

void BodyWriter::Misread(std::string_view what) const {
    // A string_view need not end in a NUL, hence the explicit lengths.
    std::fprintf(stderr, "wire: %.*s is written with another kind for %.*s\n",
                 static_cast<int>(m_Layout.name.size()), m_Layout.name.data(), static_cast<int>(what.size()),
                 what.data());
    std::abort();
}

} // namespace sandbox::wire
