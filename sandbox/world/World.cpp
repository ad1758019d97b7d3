/*
 * Holds the sandbox's player, the other characters and the lookup tables, and answers queries by
 * role id, name or object id. The player is kept apart from the map of the others, and each lookup
 * tests it first. Name lookups go through a separate index that Char starts and Rename keeps
 * current. Nothing here removes a character, so the pointers and references handed out last as
 * long as the World.
 */
#include "sandbox/world/World.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/wire/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace sandbox {

// A later call keeps the same object and changes its role id alone, so references taken earlier
// still point at the player.
SandboxCharacter& World::SetPlayer(int32_t roleId) {
    if (!m_pPlayer) {
        m_pPlayer = std::make_unique<SandboxCharacter>(roleId);
        m_pPlayer->m_pWorld = this;
    }
    m_pPlayer->m_nRoleId = roleId;
    return *m_pPlayer;
}

SandboxCharacter* World::Player() {
    return m_pPlayer.get();
}

// The player's own role id answers the player and adds no entry to m_Chars.
SandboxCharacter& World::Char(int32_t roleId) {
    if (SandboxCharacter* known = Find(roleId)) {
        return *known;
    }
    auto& slot = m_Chars[roleId];
    slot = std::make_unique<SandboxCharacter>(roleId);
    slot->m_pWorld = this;
    // The starting name is indexed too, and m_IndexedName remembers it, so the first Rename finds
    // the entry it has to remove.
    m_RolesByName[slot->m_strName].insert(roleId);
    m_IndexedName[roleId] = slot->m_strName;
    return *slot;
}

SandboxCharacter* World::Find(int32_t roleId) {
    if (m_pPlayer && m_pPlayer->m_nRoleId == roleId) {
        return m_pPlayer.get();
    }
    const auto it = m_Chars.find(roleId);
    return it == m_Chars.end() ? nullptr : it->second.get();
}

SandboxCharacter* World::FindByName(std::string_view gbkName) {
    if (m_pPlayer && m_PlayerName == gbkName) {
        return m_pPlayer.get();
    }
    const auto named = m_RolesByName.find(gbkName);
    if (named == m_RolesByName.end()) {
        return nullptr;
    }
    // The set is ordered, so its first element is the lowest role id.
    return named->second.empty() ? nullptr : Find(*named->second.begin());
}

void World::Rename(SandboxCharacter& character, std::string gbkName) {
    const int32_t role = character.m_nRoleId;
    character.m_strName = std::move(gbkName);
    if (&character == m_pPlayer.get()) {
        m_PlayerName = character.m_strName;
        return;
    }
    // The old name comes from m_IndexedName because m_strName may have been written without
    // Rename. With roles 5 and 9 both under "A", renaming 5 to "B" leaves {9} there, and
    // FindByName("A") now gives 9.
    std::string& indexed = m_IndexedName[role];
    if (const auto old = m_RolesByName.find(indexed); old != m_RolesByName.end()) {
        old->second.erase(role);
        if (old->second.empty()) {
            m_RolesByName.erase(old);
        }
    }
    indexed = character.m_strName;
    m_RolesByName[indexed].insert(role);
}

SandboxCharacter* World::FindInView(uint32_t low, uint32_t high) {
    const auto matches = [low, high](const SandboxCharacter& c) {
        return c.HasObject() && c.m_bInView != 0 && c.m_nObjLow == low && c.m_nObjHigh == high;
    };
    if (m_pPlayer && matches(*m_pPlayer)) {
        return m_pPlayer.get();
    }
    for (auto& [role, character] : m_Chars) {
        if (matches(*character)) {
            return character.get();
        }
    }
    return nullptr;
}

TeamMemberInfo World::MemberRecord(int32_t roleId) {
    TeamMemberInfo record{};
    record.nRoleId = roleId;
    record.nObjIdLow = 0xFFFFFFFFu;
    record.nObjIdHigh = 0xFFFFFFFFu;
    record.bOnline = 1;
    std::string name = "?";
    if (const SandboxCharacter* c = Find(roleId)) {
        record.nObjIdLow = c->m_nObjLow;
        record.nObjIdHigh = c->m_nObjHigh;
        record.nHeadKey = c->m_nHeadKey;
        record.bOnline = c->m_bOnline;
        name = c->m_strName;
    }
    // The copy stops at the size of the field; a shorter name is padded by the zeros the record
    // started with.
    std::memcpy(record.szName, name.data(), std::min(name.size(), sizeof(record.szName)));
    return record;
}

void World::SetLocation(int32_t id, std::string gbkName) {
    // The record: the id, zeros up to byte 12, then the NUL-terminated name.
    std::string record(12, '\0');
    // Id 5 with name "AB" gives 14 bytes: the id, zeros, then the name from byte 12.
    StoreLittleEndian(reinterpret_cast<uint8_t*>(record.data()), id);
    record += gbkName;
    m_LocationRecords[id] = std::move(record);
}

const char* World::ProfessionName(int32_t id) const {
    const auto it = m_Professions.find(id);
    return it == m_Professions.end() ? nullptr : it->second.c_str();
}

// The pointer is into the stored record and holds until SetLocation replaces that id. The record
// has zeros before the name, so a reader must step to byte 12.
const char* World::LocationRecord(int32_t id) const {
    const auto it = m_LocationRecords.find(id);
    return it == m_LocationRecords.end() ? nullptr : it->second.c_str();
}

void World::SetPortrait(int32_t key, int32_t variant, int32_t icon) {
    m_Portraits[{key, variant}] = icon;
}

int32_t World::PortraitIcon(int32_t key, int32_t variant) const {
    const auto it = m_Portraits.find({key, variant});
    return it == m_Portraits.end() ? 0 : it->second;
}

void World::Block(std::string gbkWord) {
    // An empty word would match at the first position of every non-empty text.
    if (!gbkWord.empty()) {
        m_BlockedWords.push_back(std::move(gbkWord));
    }
}

bool World::HoldsBlockedWord(std::string_view gbk) const {
    // Only character boundaries count: the trail byte of one double-byte character and the lead
    // byte of the next do not make a word.
    size_t i = 0;
    while (i < gbk.size()) {
        for (const std::string& word : m_BlockedWords) {
            // Near the end substr gives a shorter piece, which cannot equal a longer word.
            if (gbk.substr(i, word.size()) == word) {
                return true;
            }
        }
        i += GbkCharLength(gbk, i);
    }
    return false;
}

} // namespace sandbox
