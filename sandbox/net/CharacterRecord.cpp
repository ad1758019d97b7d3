/*
 * Turns a character into payload bytes and back, and lays a decoded record over a live character.
 * EncodeCharacter and ReadCharacter must handle the same fields in the same order and widths,
 * since the bytes carry no field tags. They share limits too: the writer cuts texts and lists to
 * the maximums the reader is given. ReadCharacter fills only its own record, so a refused payload
 * leaves live characters as they were.
 */
#include "sandbox/net/CharacterRecord.h"

#include "sandbox/net/Payload.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/world/SandboxCharacter.h"

#include <algorithm>
#include <string_view>

namespace sandbox::net {

namespace {

// A flag byte is 0 or 1; anything else fails the reader.
bool ReadFlag(PayloadReader& r, bool& ok) {
    // ok is cleared here but not set, so a good flag cannot hide an earlier failure. A byte of 2
    // clears it and reads as false.
    const uint8_t value = r.U8();
    if (value > 1) {
        ok = false;
    }
    return value == 1;
}

} // namespace

std::vector<uint8_t> EncodeCharacter(SandboxCharacter& c) {
    PayloadWriter w;
    w.I32(c.m_nRoleId)
        .Text(CutGbk(c.m_strName, kMaxCharacterNameBytes))
        .U32(c.m_nObjLow)
        .U32(c.m_nObjHigh)
        .I32(c.m_nHeadKey)
        .I32(c.m_bOnline)
        .I32(c.m_bInView)
        .U16(static_cast<uint16_t>(c.m_Pos.x))
        .U16(static_cast<uint16_t>(c.m_Pos.y))
        .I32(c.m_nLocationId);

    // The cut count is both written and used for the loop, so it matches the pairs that follow.
    const size_t attributes = std::min(c.m_Attributes.size(), kMaxAttributes);
    w.U8(static_cast<uint8_t>(attributes));
    auto it = c.m_Attributes.begin();
    for (size_t i = 0; i < attributes; ++i, ++it) {
        w.I32(it->first).I32(it->second);
    }
    w.I32(c.m_nBattleTeam).U8(c.m_bWorkSkills ? 1 : 0);

    const std::vector<std::optional<BuffState>> buffs = c.Buffs();
    const size_t written = std::min(buffs.size(), kMaxBuffs);
    w.U8(static_cast<uint8_t>(written));
    for (size_t i = 0; i < written; ++i) {
        const std::optional<BuffState>& buff = buffs[i];
        // An empty slot is a lone 0 byte, which keeps later buffs in their places: buff, gap, buff
        // gives a count of 3 and flags 1, 0, 1.
        if (!buff) {
            w.U8(0);
            continue;
        }
        w.U8(1)
            .I32(buff->nIconKey)
            .I32(buff->nIndex)
            .I32(buff->nRemainingMs)
            .Text(CutGbk(buff->strName, kMaxBuffNameBytes))
            .Text(CutGbk(buff->strDesc, kMaxBuffDescBytes));
    }
    return w.Take();
}

std::optional<CharacterRecord> ReadCharacter(std::span<const uint8_t> payload) {
    PayloadReader r(payload);
    bool ok = true;
    CharacterRecord record;
    CharacterState& s = record.state;
    s.m_nRoleId = r.I32();
    s.m_strName = r.Text(kMaxCharacterNameBytes);
    s.m_nObjLow = r.U32();
    s.m_nObjHigh = r.U32();
    s.m_nHeadKey = r.I32();
    s.m_bOnline = r.I32();
    s.m_bInView = r.I32();
    // The cast to int16_t brings the sign back: -1 is written as 65535 and reads as -1 again.
    s.m_Pos.x = static_cast<int16_t>(r.U16());
    s.m_Pos.y = static_cast<int16_t>(r.U16());
    s.m_nLocationId = r.I32();

    const uint8_t attributes = r.U8();
    ok = ok && attributes <= kMaxAttributes;
    for (uint8_t i = 0; ok && r.Ok() && i < attributes; ++i) {
        const int32_t key = r.I32();
        const int32_t value = r.I32();
        // A key given twice would make the map hold fewer than the count says.
        ok = s.m_Attributes.emplace(key, value).second;
    }
    s.m_nBattleTeam = r.I32();
    s.m_bWorkSkills = ReadFlag(r, ok);

    const uint8_t buffs = r.U8();
    ok = ok && buffs <= kMaxBuffs;
    for (uint8_t i = 0; ok && r.Ok() && i < buffs; ++i) {
        if (!ReadFlag(r, ok)) {
            record.buffs.emplace_back();
            continue;
        }
        BuffState buff;
        buff.nIconKey = r.I32();
        buff.nIndex = r.I32();
        buff.nRemainingMs = r.I32();
        buff.strName = r.Text(kMaxBuffNameBytes);
        buff.strDesc = r.Text(kMaxBuffDescBytes);
        record.buffs.emplace_back(std::move(buff));
    }

    if (!ok || !r.Done() || s.m_nRoleId <= 0 || s.m_strName.empty()) {
        return std::nullopt;
    }
    return record;
}

void ApplyCharacter(const CharacterRecord& record, SandboxCharacter& c) {
    // The state copy below overwrites the role id as well, so the target's own is kept and put
    // back.
    const int32_t role = c.m_nRoleId;
    std::string name = c.m_strName;
    static_cast<CharacterState&>(c) = record.state;
    c.m_nRoleId = role;
    // The world finds characters by an index of their names: a new name goes through it.
    if (c.m_strName != name) {
        // After the swap c holds its old name again, and Rename gets the new one while the old is
        // still in place.
        std::swap(name, c.m_strName);
        c.Rename(std::move(name));
    }
    c.ClearBuffs();
    for (const std::optional<BuffState>& buff : record.buffs) {
        if (buff) {
            c.AddBuff(*buff);
        } else {
            c.AddBuffGap();
        }
    }
}

} // namespace sandbox::net
