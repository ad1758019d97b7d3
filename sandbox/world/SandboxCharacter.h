#pragma once

#include "host/Character.h"
#include "sandbox/world/CharacterState.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// What a character does with an invitation or a vote when the team server is on.
enum class Answer { Accept, Refuse, Ignore };

// A character of the world: the local player or another one, as the module sees it through the
// host's interfaces.
class SandboxCharacter final : public ICharacter, public CharacterState {
public:
    explicit SandboxCharacter(int32_t roleId);

    // ISceneObject / ICharacter
    uint64_t GetObjectId() override;
    CellPos* GetCellPos(CellPos* out) override;
    ITypeInfo* GetTypeInfo() override;
    const char* GetName() override;
    int32_t GetAttribute(int32_t index) override;
    IGameList* GetList(int32_t number) override;
    int32_t GetRoleId() override;

    // The simulator's rule for this character; not part of what hosts show.
    Answer m_Answer = Answer::Accept;

    // List 10: buff entries in order, with gaps (indices that hold no entry).
    using Buff = BuffState;
    // The list as it stands: nullopt for a gap.
    std::vector<std::optional<BuffState>> Buffs() const;
    int32_t BuffCount() { return m_BuffList.GetCount(); }
    void AddBuff(Buff buff) { m_BuffList.Add(std::move(buff)); }
    void AddBuffGap() { m_BuffList.AddGap(); }
    void ClearBuffs() { m_BuffList.Clear(); }
    // A new name, through the world's index of names when the character is one of a world's.
    void Rename(std::string gbkName);

private:
    class TypeInfo final : public ITypeInfo {
    public:
        int32_t GetKind() override { return 1; }
    };
    class CountList final : public IGameList {
    public:
        explicit CountList(const int32_t& count) : m_Count(count) {}
        int32_t GetCount() override { return m_Count; }

    private:
        const int32_t& m_Count;
    };
    class WorkSkills final : public IWorkSkillList {
    public:
        explicit WorkSkills(SandboxCharacter& owner) : m_Owner(owner) {}
        int32_t GetCount() override { return 0; }
        void ShowFor(uint32_t objIdLow, uint32_t objIdHigh) override;

    private:
        SandboxCharacter& m_Owner;
    };

    class BuffEntry final : public IBuffEntry {
    public:
        explicit BuffEntry(Buff buff) : m_Buff(std::move(buff)) {}
        const Buff& State() const { return m_Buff; }
        int32_t GetRemainingMs() override { return m_Buff.nRemainingMs; }
        int32_t GetIconKey() override { return m_Buff.nIconKey; }
        int32_t GetIndex() override { return m_Buff.nIndex; }
        const char* GetName() override { return m_Buff.strName.c_str(); }
        const char* GetDescription() override { return m_Buff.strDesc.c_str(); }

    private:
        Buff m_Buff;
    };
    class BuffList final : public IBuffList {
    public:
        std::vector<std::optional<BuffState>> States() const;
        int32_t GetCount() override { return static_cast<int32_t>(m_Entries.size()); }
        IBuffEntry* GetItem(int32_t index) override;
        void Add(Buff buff);
        void AddGap() { m_Entries.emplace_back(); }
        void Clear() { m_Entries.clear(); }

    private:
        // Null for a gap. Entries keep their addresses while the list grows.
        std::vector<std::unique_ptr<BuffEntry>> m_Entries;
    };

    TypeInfo m_TypeInfo;
    BuffList m_BuffList;
    CountList m_BattleTeamList{m_nBattleTeam};
    WorkSkills m_WorkSkillList{*this};

    friend class World;
    class World* m_pWorld = nullptr;
};

} // namespace sandbox
