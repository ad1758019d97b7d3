#pragma once

#include "host/HostTypes.h"

#include <cstdint>
#include <map>
#include <string>

// Cells compare by their coordinates; the host's record declares no comparison of its own.
inline bool operator==(const CellPos& a, const CellPos& b) {
    return a.x == b.x && a.y == b.y;
}

namespace sandbox {

// An entry of a character's buff list (list 10). Texts are GBK.
struct BuffState {
    int32_t nIconKey = 0;
    int32_t nIndex = 0; // what the entry reports as its own index
    int32_t nRemainingMs = -1;
    std::string strName;
    std::string strDesc;

    bool operator==(const BuffState&) const = default;
};

// What every host shows of a character, the local player or another one: the state the world
// keeps and the team server shares with its clients. Its buff list is kept apart, as entries the
// module may hold on to. Texts are GBK.
struct CharacterState {
    int32_t m_nRoleId = 0;
    std::string m_strName;
    uint32_t m_nObjLow = 0xFFFFFFFFu;
    uint32_t m_nObjHigh = 0xFFFFFFFFu;
    int32_t m_nHeadKey = 0;
    int32_t m_bOnline = 1;
    int32_t m_bInView = 1;
    CellPos m_Pos{0, 0};
    int32_t m_nLocationId = 0;               // what the team server answers for this character's whereabouts
    std::map<int32_t, int32_t> m_Attributes; // level is kept as attribute 4 = level - 1
    int32_t m_nBattleTeam = 0;               // entries of list 31; -1: no list
    bool m_bWorkSkills = true;               // list 14 present

    bool HasObject() const { return !(m_nObjLow == 0xFFFFFFFFu && m_nObjHigh == 0xFFFFFFFFu); }
    bool operator==(const CharacterState&) const = default;
};

} // namespace sandbox
