/*
 * Turns raw request and snapshot bytes into one line of text. DescribeSend picks the reading:
 * messages of type 9 go through the Layouts table, the location query has a reader of its own, and
 * what fits neither is printed as hex under the name ?. Bytes that should be 0 and are not do not
 * stop the reading; their offsets are gathered and printed as dirty= at the end of the line.
 * RequestName cuts its answer out of that same line, so code depends on the line's first two
 * words.
 */
#include "sandbox/host/WireText.h"

#include "sandbox/host/Gbk.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The layouts below are the server's reading of the team messages. They are kept apart from the
// module's own declarations on purpose: a request the module builds wrongly must show up here.

namespace sandbox {

namespace {

constexpr uint16_t kTeamMessageType = 9;
constexpr size_t kNameWidth = 32;

// Puts the bytes together low byte first, whatever the host's byte order or the address's
// alignment. Each byte is widened to unsigned before the shift, since shifting a byte of 0x80 or
// more by 24 as an int would overflow.
uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
int32_t LoadI32(const uint8_t* p) {
    return static_cast<int32_t>(LoadU32(p));
}
uint16_t LoadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

enum class Kind {
    I32,    // signed 32-bit number
    U8,     // unsigned byte
    Obj,    // scene object id: two uint32, low half first
    Name,   // char[32], NUL-padded after the name
    Name31, // char[32] holding at most 31 bytes: its last byte is always 0
};

struct Field {
    const char* pszKey;
    Kind kind;
    size_t nOffset;
};

// Inclusive range of body bytes that must be 0.
struct ZeroRange {
    size_t nFirst;
    size_t nLast;
};

// The length and the offsets count from the sub-type, which is byte 0 of the body. Fields are
// printed in the order they are listed.
struct Layout {
    uint8_t nSubType;
    const char* pszName;
    size_t nLength; // 0: computed by the message (RecruitPublish)
    std::vector<Field> fields;
    std::vector<ZeroRange> zeros;
};

// Sub-type, fields and zero ranges together cover each body byte once; an entry with a gap would
// let stray bytes go unreported. Kick has the sub-type at 0, team at 1 to 4, target at 5 to 8 and
// zeros at 9 to 12, which makes 13. In RecruitPublish the bytes from 49 on are left to
// RecruitConditions.
const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> layouts = {
        {0, "Invite", 45, {{"target", Kind::I32, 41}}, {{1, 40}}},
        {1,
         "InviteAnswer",
         106,
         {{"inviter", Kind::I32, 1},
          {"obj", Kind::Obj, 5},
          {"head", Kind::I32, 13},
          {"name", Kind::Name, 17},
          {"online", Kind::I32, 49},
          {"accept", Kind::U8, 105}},
         {{53, 104}}},
        {2,
         "Apply",
         45,
         {{"applicant", Kind::I32, 1}, {"name", Kind::Name, 9}, {"target", Kind::I32, 41}},
         {{5, 8}}},
        {3,
         "ApplyAnswer",
         58,
         {{"team", Kind::I32, 1},
          {"applicant", Kind::I32, 5},
          {"head", Kind::I32, 17},
          {"name", Kind::Name, 21},
          {"accept", Kind::U8, 57}},
         {{9, 16}, {53, 56}}},
        {33,
         "ApplyDetailAnswer",
         66,
         {{"team", Kind::I32, 1},
          {"applicant", Kind::I32, 5},
          {"head", Kind::I32, 17},
          {"name", Kind::Name, 21},
          {"accept", Kind::U8, 57},
          {"prof", Kind::I32, 58},
          {"level", Kind::I32, 62}},
         {{9, 16}, {53, 56}}},
        {4, "Kick", 13, {{"team", Kind::I32, 1}, {"target", Kind::I32, 5}}, {{9, 12}}},
        {11, "ChangeLeader", 13, {{"team", Kind::I32, 1}, {"target", Kind::I32, 5}}, {{9, 12}}},
        {6, "Leave", 9, {{"team", Kind::I32, 1}, {"role", Kind::I32, 5}}, {}},
        {8, "LootRuleProposal", 10, {{"team", Kind::I32, 1}, {"rule", Kind::U8, 5}}, {{6, 9}}},
        {9,
         "LootRuleVote",
         11,
         {{"team", Kind::I32, 1}, {"role", Kind::I32, 5}, {"rule", Kind::U8, 9}, {"agree", Kind::U8, 10}},
         {}},
        {15, "TeamStateQuery", 9, {{"role", Kind::I32, 5}}, {{1, 4}}},
        {24, "InviteByName", 73, {{"name", Kind::Name31, 41}}, {{1, 40}}},
        {25, "RecruitPublish", 0, {{"name", Kind::Name, 17}}, {{1, 16}}},
        {29, "RecruitPageRequest", 21, {{"page", Kind::I32, 17}}, {{1, 16}}},
        {31, "RecruitWithdraw", 17, {{"team", Kind::I32, 5}}, {{1, 4}, {9, 16}}},
        {32, "RecruitApply", 53, {{"team", Kind::I32, 49}}, {{1, 48}}},
    };
    return layouts;
}

const Layout* FindLayout(uint8_t subType) {
    for (const Layout& layout : Layouts()) {
        if (layout.nSubType == subType) {
            return &layout;
        }
    }
    return nullptr;
}

// With first above last nothing is checked, which the callers rely on when a name or a list of
// slots leaves no padding.
void CheckZero(const uint8_t* data, size_t first, size_t last, std::vector<size_t>& dirty) {
    for (size_t i = first; i <= last; ++i) {
        if (data[i] != 0) {
            dirty.push_back(i);
        }
    }
}

std::string JoinOffsets(std::vector<size_t> offsets) {
    // Name padding is checked before the zero ranges, so offsets arrive out of order: in an
    // ApplyAnswer with stray bytes at 52 and 9, 52 is found first, yet the line says dirty=9,52.
    std::sort(offsets.begin(), offsets.end());
    std::string text;
    for (size_t offset : offsets) {
        text += text.empty() ? "" : ",";
        text += std::to_string(offset);
    }
    return text;
}

std::string Unknown(const char* word, const uint8_t* data, size_t length) {
    return std::string(word) + " ? len=" + std::to_string(length) + " hex=" + Hex(data, length);
}

// The RecruitPublish conditions, or nullopt when the length does not match their count.
std::optional<std::string> RecruitConditions(const uint8_t* body, size_t length) {
    constexpr size_t kHead = 53;
    constexpr size_t kCondition = 12;
    if (length < kHead) {
        return std::nullopt;
    }
    const int64_t count = LoadI32(body + 49);
    // The length must fit the count exactly: 2 conditions need 53 + 12 * 2 = 77 bytes. The sum is
    // done in 64 bits, so a huge count cannot wrap round to a matching length.
    if (count < 0 || static_cast<int64_t>(kHead) + static_cast<int64_t>(kCondition) * count !=
                         static_cast<int64_t>(length)) {
        return std::nullopt;
    }
    std::string text;
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        const uint8_t* c = body + kHead + kCondition * i;
        text += text.empty() ? "" : ",";
        text += std::to_string(LoadI32(c)) + ":" + std::to_string(LoadI32(c + 4)) + "-" +
                std::to_string(LoadI32(c + 8));
    }
    return text.empty() ? "-" : text;
}

// The body starts after the two type bytes, so the dirty offsets, and the len and hex of an
// unknown message, leave those two out.
std::string DescribeTeamMessage(const uint8_t* body, size_t length) {
    const Layout* layout = length == 0 ? nullptr : FindLayout(body[0]);
    if (layout == nullptr) {
        return Unknown("send", body, length);
    }
    std::optional<std::string> conditions;
    // Only RecruitPublish has length 0 in the table. The others must match to the byte before a
    // field is read, which keeps the field offsets inside the body.
    if (layout->nLength == 0) {
        conditions = RecruitConditions(body, length);
        if (!conditions) {
            return Unknown("send", body, length);
        }
    } else if (length != layout->nLength) {
        return Unknown("send", body, length);
    }

    std::string line = std::string("send ") + layout->pszName;
    std::vector<size_t> dirty;
    for (const Field& field : layout->fields) {
        const uint8_t* p = body + field.nOffset;
        line += std::string(" ") + field.pszKey + "=";
        switch (field.kind) {
        case Kind::I32:
            line += std::to_string(LoadI32(p));
            break;
        case Kind::U8:
            line += std::to_string(*p);
            break;
        case Kind::Obj:
            line += FormatObjectId(LoadU32(p), LoadU32(p + 4));
            break;
        case Kind::Name:
        case Kind::Name31: {
            const std::string_view name = FixedField(reinterpret_cast<const char*>(p), kNameWidth);
            line += QuoteGbk(name);
            // The byte after the name ends it, and the rest of the 32 must be 0. For a name of 5
            // bytes at offset 17, bytes 23 to 48 are checked; one of 31 bytes leaves nothing to
            // check.
            if (name.size() < kNameWidth) {
                CheckZero(body, field.nOffset + name.size() + 1, field.nOffset + kNameWidth - 1, dirty);
            }
            // A Name31 that fills all 32 bytes has no terminator, so its last byte counts as
            // dirty: 72 in InviteByName.
            if (field.kind == Kind::Name31 && name.size() == kNameWidth) {
                dirty.push_back(field.nOffset + kNameWidth - 1);
            }
            break;
        }
        }
    }
    if (conditions) {
        line += " conds=" + *conditions;
    }
    for (const ZeroRange& range : layout->zeros) {
        CheckZero(body, range.nFirst, range.nLast, dirty);
    }
    if (!dirty.empty()) {
        line += " dirty=" + JoinOffsets(std::move(dirty));
    }
    return line;
}

// The teammate-location query: 5, 5, 4185, then a 256-byte block of role ids.
constexpr size_t kLocationQueryLength = 262;
constexpr size_t kLocationIdsOffset = 6;
constexpr size_t kLocationMaxIds = 5;

bool IsLocationQuery(const uint8_t* data, size_t length) {
    return length == kLocationQueryLength && LoadU16(data) == 5 && LoadU16(data + 2) == 5 &&
           LoadU16(data + 4) == 4185;
}

std::string DescribeLocationQuery(const uint8_t* data) {
    std::string ids;
    size_t count = 0;
    // The first id of 0 ends the list, and whatever follows must be 0 too. With ids 7, 0, 9 the
    // line gives ids=7 and dirty=14, the 9 lying at 6 + 4 * 2.
    while (count < kLocationMaxIds && LoadI32(data + kLocationIdsOffset + 4 * count) != 0) {
        ids += ids.empty() ? "" : ",";
        ids += std::to_string(LoadI32(data + kLocationIdsOffset + 4 * count));
        ++count;
    }
    std::string line = "send LocationQuery ids=" + (ids.empty() ? std::string("-") : ids);
    std::vector<size_t> dirty;
    CheckZero(data, kLocationIdsOffset + 4 * count, kLocationQueryLength - 1, dirty);
    if (!dirty.empty()) {
        line += " dirty=" + JoinOffsets(std::move(dirty));
    }
    return line;
}

} // namespace

// Gives the second word of the line, which is ? for a request that DescribeSend cannot read.
std::string RequestName(const uint8_t* data, size_t length) {
    const std::string line = DescribeSend(data, length);
    const size_t begin = line.find(' ') + 1;
    return line.substr(begin, line.find(' ', begin) - begin);
}

bool IsRequestName(std::string_view name) {
    if (name == "?" || name == "LocationQuery") {
        return true;
    }
    const auto& layouts = Layouts();
    return std::any_of(layouts.begin(), layouts.end(), [name](const Layout& l) { return l.pszName == name; });
}

std::string DescribeSend(const uint8_t* data, size_t length) {
    if (data == nullptr) {
        return Unknown("send", data, 0);
    }
    if (length >= 2 && LoadU16(data) == kTeamMessageType) {
        return DescribeTeamMessage(data + 2, length - 2);
    }
    if (IsLocationQuery(data, length)) {
        return DescribeLocationQuery(data);
    }
    return Unknown("send", data, length);
}

std::string DescribeSnapshot(const uint8_t* data, size_t length) {
    constexpr size_t kLength = 82;
    constexpr size_t kSlots = 5;
    constexpr size_t kSlotSize = 8;
    constexpr size_t kHalves[2] = {0, 41};
    // The data is two halves of 41 bytes, each a count byte and 5 slots of 8. A count above 5 is
    // refused, since its slots would run into the next half or past the end.
    if (data == nullptr || length != kLength || data[kHalves[0]] > kSlots || data[kHalves[1]] > kSlots) {
        return Unknown("snapshot", data, data == nullptr ? 0 : length);
    }
    std::string line = "snapshot";
    std::vector<size_t> dirty;
    for (size_t half = 0; half < 2; ++half) {
        const size_t countOffset = kHalves[half];
        const size_t count = data[countOffset];
        std::string ids;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* slot = data + countOffset + 1 + kSlotSize * i;
            ids += ids.empty() ? "" : ",";
            ids += FormatObjectId(LoadU32(slot), LoadU32(slot + 4));
        }
        // Unused slots must be 0: with 2 ids in the second half, bytes 58 to 81 are checked.
        CheckZero(data, countOffset + 1 + kSlotSize * count, countOffset + kSlotSize * kSlots, dirty);
        line += half == 0 ? " before=" : " after=";
        line += ids.empty() ? "-" : ids;
    }
    if (!dirty.empty()) {
        line += " dirty=" + JoinOffsets(std::move(dirty));
    }
    return line;
}

// Nothing is read at length 0, which lets the callers above pass null data with it.
std::string Hex(const uint8_t* data, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (size_t i = 0; i < length; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0x0F];
    }
    return text;
}

} // namespace sandbox
