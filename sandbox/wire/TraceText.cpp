/*
 * Turns outgoing messages and team snapshots into one line of text each. DescribeSend tells team
 * messages from location queries and hands each to its own formatter, which reads at the offsets
 * of the schema. Bytes that fit no layout are written as length and hex. While a formatter writes
 * values it also collects the offsets of bytes that should be 0 and are not, and puts them at the
 * end of the line. RequestName cuts its answer out of the finished line, so the two agree.
 */
#include "sandbox/wire/TraceText.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/wire/Schema.h"

#include <algorithm>
#include <span>
#include <vector>

namespace sandbox {

namespace {

using wire::Kind;

// Both ends are included, and a first above last checks nothing, which callers rely on when a
// field is full. The offsets count from the data pointer that the caller passes.
void CheckZero(const uint8_t* data, size_t first, size_t last, std::vector<size_t>& dirty) {
    for (size_t i = first; i <= last; ++i) {
        if (data[i] != 0) {
            dirty.push_back(i);
        }
    }
}

std::string JoinOffsets(std::vector<size_t> offsets) {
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

// The count is read from the message; at 0 or below the loop does not run and the result is "-".
// Items stand 12 bytes apart, and one with profession 3 and levels 10 to 20 reads "3:10-20".
std::string Conditions(const wire::Reader& body, const wire::Field& list, int64_t count) {
    using C = wire::ConditionRecord;
    std::string text;
    for (int64_t i = 0; i < count; ++i) {
        const size_t at = list.nOffset + C::kSize * static_cast<size_t>(i);
        text += text.empty() ? "" : ",";
        text += std::to_string(body.I32(at + C::kProf)) + ":" + std::to_string(body.I32(at + C::kMinLevel)) +
                "-" + std::to_string(body.I32(at + C::kMaxLevel));
    }
    return text.empty() ? "-" : text;
}

std::string DescribeTeamMessage(const uint8_t* data, size_t length) {
    const std::span<const uint8_t> bytes(data, length);
    const wire::Message* layout = length == 0 ? nullptr : wire::Find(wire::Dir::Out, data[0]);
    // The length has to be checked before the loop below, which reads at the layout's offsets
    // without looking at it again.
    if (layout == nullptr || !wire::Fits(*layout, bytes)) {
        return Unknown("send", data, length);
    }

    const wire::Reader body(bytes);
    std::string line = std::string("send ") + std::string(layout->name);
    std::vector<size_t> dirty;
    for (const wire::Field& field : layout->fields) {
        const size_t at = field.nOffset;
        switch (field.kind) {
        case Kind::I32:
            line += " " + std::string(field.key) + "=" + std::to_string(body.I32(at));
            break;
        case Kind::U8:
            line += " " + std::string(field.key) + "=" + std::to_string(body.U8(at));
            break;
        case Kind::Object:
            line += " " + std::string(field.key) + "=" + FormatObjectId(body.U32(at), body.U32(at + 4));
            break;
        case Kind::Name:
        case Kind::Name31: {
            const std::string_view name = body.Name(at);
            line += " " + std::string(field.key) + "=" + QuoteGbk(name);
            // A shorter name ends at a NUL, so the check starts one byte past it: a 5-byte name at
            // offset 4 checks 10 to 35. With 31 bytes the range is empty.
            if (name.size() < wire::kNameWidth) {
                CheckZero(data, at + name.size() + 1, at + wire::kNameWidth - 1, dirty);
            }
            if (field.kind == Kind::Name31 && name.size() == wire::kNameWidth) {
                dirty.push_back(at + wire::kNameWidth - 1);
            }
            break;
        }
        case Kind::Conditions:
            line +=
                " " + std::string(field.key) + "=" + Conditions(body, field, wire::ItemCount(*layout, body));
            break;
        case Kind::Zero:
            CheckZero(data, at, at + field.nWidth - 1, dirty);
            break;
        default:
            // No request carries the other kinds; a count is written with its list.
            break;
        }
    }
    if (!dirty.empty()) {
        line += " dirty=" + JoinOffsets(std::move(dirty));
    }
    return line;
}

std::string DescribeLocationQuery(const uint8_t* data) {
    using Q = wire::LocationQuery;
    const wire::Reader message(std::span<const uint8_t>(data, Q::kSize));
    std::string ids;
    size_t count = 0;
    while (count < Q::kMaxIds && message.I32(Q::kIds + 4 * count) != 0) {
        ids += ids.empty() ? "" : ",";
        ids += std::to_string(message.I32(Q::kIds + 4 * count));
        ++count;
    }
    std::string line = "send LocationQuery ids=" + (ids.empty() ? std::string("-") : ids);
    std::vector<size_t> dirty;
    // All bytes behind the counted ids have to be 0: after two ids that is 14 to 261. An id behind
    // a gap, or a sixth one, therefore shows up as dirty offsets. They count from the start of the
    // message, while those of a team message count from behind its type word.
    CheckZero(data, Q::kIds + 4 * count, Q::kSize - 1, dirty);
    if (!dirty.empty()) {
        line += " dirty=" + JoinOffsets(std::move(dirty));
    }
    return line;
}

} // namespace

std::string RequestName(const uint8_t* data, size_t length) {
    const std::string line = DescribeSend(data, length);
    // The line starts with "send ", so begin is 5. When nothing follows the name, the second find
    // gives npos and substr runs to the end of the line.
    const size_t begin = line.find(' ') + 1;
    return line.substr(begin, line.find(' ', begin) - begin);
}

bool IsRequestName(std::string_view name) {
    if (name == "?" || name == "LocationQuery") {
        return true;
    }
    return wire::Find(wire::Dir::Out, name) != nullptr;
}

std::string DescribeSend(const uint8_t* data, size_t length) {
    // With length 0 the hex loop never reads through the null pointer.
    if (data == nullptr) {
        return Unknown("send", data, 0);
    }
    if (length >= 2 && wire::Reader(std::span<const uint8_t>(data, 2)).U16(0) == wire::kTeamMessageType) {
        return DescribeTeamMessage(data + 2, length - 2);
    }
    if (wire::IsLocationQuery(std::span<const uint8_t>(data, length))) {
        return DescribeLocationQuery(data);
    }
    return Unknown("send", data, length);
}

std::string DescribeSnapshot(const uint8_t* data, size_t length) {
    using S = wire::Snapshot;
    // Null and length are ruled out before the count bytes at 0 and 41 are read. A count above 5
    // would take the slot loop below out of its half.
    if (data == nullptr || length != S::kSize || data[0] > S::kSlots || data[S::kHalfSize] > S::kSlots) {
        return Unknown("snapshot", data, data == nullptr ? 0 : length);
    }
    const wire::Reader snapshot(std::span<const uint8_t>(data, length));
    std::string line = "snapshot";
    std::vector<size_t> dirty;
    for (size_t half = 0; half < 2; ++half) {
        const size_t countOffset = S::kHalfSize * half;
        const size_t count = data[countOffset];
        std::string ids;
        for (size_t i = 0; i < count; ++i) {
            const size_t slot = countOffset + 1 + S::kSlotSize * i;
            ids += ids.empty() ? "" : ",";
            ids += FormatObjectId(snapshot.U32(slot), snapshot.U32(slot + 4));
        }
        // The unused slots of this half: 2 members in the second half leave 58 to 81 to check, and
        // 5 members leave nothing.
        CheckZero(data, countOffset + 1 + S::kSlotSize * count, countOffset + S::kSlotSize * S::kSlots,
                  dirty);
        line += half == 0 ? " before=" : " after=";
        line += ids.empty() ? "-" : ids;
    }
    if (!dirty.empty()) {
        line += " dirty=" + JoinOffsets(std::move(dirty));
    }
    return line;
}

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
