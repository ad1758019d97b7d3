#include "sandbox/net/CharacterRecord.h"

#include "sandbox/net/Payload.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/world/SandboxCharacter.h"

#include <algorithm>
#include <string_view>

namespace sandbox::net {

namespace {

std::string_view Safe(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view();
}

// A flag byte is 0 or 1; anything else fails the reader.
bool ReadFlag(PayloadReader& r, bool& ok) {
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

    const size_t attributes = std::min(c.m_Attributes.size(), kMaxAttributes);
    w.U8(static_cast<uint8_t>(attributes));
    auto it = c.m_Attributes.begin();
    for (size_t i = 0; i < attributes; ++i, ++it) {
        w.I32(it->first).I32(it->second);
    }
    w.I32(c.m_nBattleTeam).U8(c.m_bWorkSkills ? 1 : 0);

    auto* buffs = static_cast<IBuffList*>(c.GetList(kListBuffs));
    const int32_t count = buffs != nullptr ? std::max(buffs->GetCount(), 0) : 0;
    const auto written = static_cast<int32_t>(std::min(static_cast<size_t>(count), kMaxBuffs));
    w.U8(static_cast<uint8_t>(written));
    for (int32_t i = 0; i < written; ++i) {
        IBuffEntry* entry = buffs->GetItem(i);
        if (entry == nullptr) {
            w.U8(0);
            continue;
        }
        w.U8(1)
            .I32(entry->GetIconKey())
            .I32(entry->GetIndex())
            .I32(entry->GetRemainingMs())
            .Text(CutGbk(Safe(entry->GetName()), kMaxBuffNameBytes))
            .Text(CutGbk(Safe(entry->GetDescription()), kMaxBuffDescBytes));
    }
    return w.Take();
}

std::optional<CharacterState> ReadCharacter(std::span<const uint8_t> payload) {
    PayloadReader r(payload);
    bool ok = true;
    CharacterState s;
    s.role = r.I32();
    s.name = r.Text(kMaxCharacterNameBytes);
    s.objLow = r.U32();
    s.objHigh = r.U32();
    s.headKey = r.I32();
    s.online = r.I32();
    s.inView = r.I32();
    s.x = static_cast<int16_t>(r.U16());
    s.y = static_cast<int16_t>(r.U16());
    s.locationId = r.I32();

    const uint8_t attributes = r.U8();
    ok = ok && attributes <= kMaxAttributes;
    for (uint8_t i = 0; ok && r.Ok() && i < attributes; ++i) {
        const int32_t key = r.I32();
        const int32_t value = r.I32();
        // A key given twice would make the map hold fewer than the count says.
        ok = s.attributes.emplace(key, value).second;
    }
    s.battleTeam = r.I32();
    s.workSkills = ReadFlag(r, ok);

    const uint8_t buffs = r.U8();
    ok = ok && buffs <= kMaxBuffs;
    for (uint8_t i = 0; ok && r.Ok() && i < buffs; ++i) {
        if (!ReadFlag(r, ok)) {
            s.buffs.emplace_back();
            continue;
        }
        BuffState buff;
        buff.iconKey = r.I32();
        buff.index = r.I32();
        buff.remainingMs = r.I32();
        buff.name = r.Text(kMaxBuffNameBytes);
        buff.desc = r.Text(kMaxBuffDescBytes);
        s.buffs.emplace_back(std::move(buff));
    }

    if (!ok || !r.Done() || s.role <= 0 || s.name.empty()) {
        return std::nullopt;
    }
    return s;
}

void ApplyCharacter(const CharacterState& state, SandboxCharacter& c) {
    c.m_strName = state.name;
    c.m_nObjLow = state.objLow;
    c.m_nObjHigh = state.objHigh;
    c.m_nHeadKey = state.headKey;
    c.m_bOnline = state.online;
    c.m_bInView = state.inView;
    c.m_Pos = CellPos{state.x, state.y};
    c.m_nLocationId = state.locationId;
    c.m_Attributes = state.attributes;
    c.m_nBattleTeam = state.battleTeam;
    c.m_bWorkSkills = state.workSkills;
    c.ClearBuffs();
    for (const std::optional<BuffState>& buff : state.buffs) {
        if (!buff) {
            c.AddBuffGap();
            continue;
        }
        c.AddBuff({buff->iconKey, buff->index, buff->remainingMs, buff->name, buff->desc});
    }
}

} // namespace sandbox::net
