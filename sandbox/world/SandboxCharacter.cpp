/*
 * Answers the host's questions about a character from plain state fields, and hands out its lists
 * by number. Renaming and showing work skills go through the world when the character has one.
 */
#include "sandbox/world/SandboxCharacter.h"

#include "sandbox/world/World.h"

namespace sandbox {

SandboxCharacter::SandboxCharacter(int32_t roleId) {
    m_nRoleId = roleId;
}

std::vector<std::optional<BuffState>> SandboxCharacter::Buffs() const {
    return m_BuffList.States();
}

uint64_t SandboxCharacter::GetObjectId() {
    return MakeObjectId(m_nObjLow, m_nObjHigh);
}

CellPos* SandboxCharacter::GetCellPos(CellPos* out) {
    if (out != nullptr) {
        *out = m_Pos;
    }
    return out;
}

ITypeInfo* SandboxCharacter::GetTypeInfo() {
    return &m_TypeInfo;
}

// The pointer leads into m_strName, so it must not be used after a rename.
const char* SandboxCharacter::GetName() {
    return m_strName.c_str();
}

int32_t SandboxCharacter::GetAttribute(int32_t index) {
    // Looks up with find, since operator[] would add an entry just by reading.
    const auto it = m_Attributes.find(index);
    return it == m_Attributes.end() ? 0 : it->second;
}

IGameList* SandboxCharacter::GetList(int32_t number) {
    switch (number) {
    case kListBuffs:
        return &m_BuffList;
    case kListWorkSkills:
        return m_bWorkSkills ? &m_WorkSkillList : nullptr;
    case kListBattleTeam:
        // A battle team of 0 still has a list; only a negative value means none.
        return m_nBattleTeam < 0 ? nullptr : &m_BattleTeamList;
    default:
        return nullptr;
    }
}

int32_t SandboxCharacter::GetRoleId() {
    return m_nRoleId;
}

IBuffEntry* SandboxCharacter::BuffList::GetItem(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size()) {
        return nullptr;
    }
    return m_Entries[static_cast<size_t>(index)].get();
}

std::vector<std::optional<BuffState>> SandboxCharacter::BuffList::States() const {
    std::vector<std::optional<BuffState>> states;
    for (const std::unique_ptr<BuffEntry>& entry : m_Entries) {
        // Empty slots are kept as nullopt, so positions match the indexes GetItem takes.
        states.push_back(entry ? std::optional<BuffState>(entry->State()) : std::nullopt);
    }
    return states;
}

void SandboxCharacter::BuffList::Add(Buff buff) {
    // Each entry has its own allocation, so pointers from GetItem survive growth of the vector.
    m_Entries.push_back(std::make_unique<BuffEntry>(std::move(buff)));
}

void SandboxCharacter::WorkSkills::ShowFor(uint32_t objIdLow, uint32_t objIdHigh) {
    if (m_Owner.m_pWorld != nullptr) {
        m_Owner.m_pWorld->ShowWorkSkills(objIdLow, objIdHigh);
    }
}

void SandboxCharacter::Rename(std::string gbkName) {
    // Without a world, the name is simply set here.
    if (m_pWorld != nullptr) {
        m_pWorld->Rename(*this, std::move(gbkName));
    } else {
        m_strName = std::move(gbkName);
    }
}

} // namespace sandbox
