#pragma once

#include "host/Character.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sandbox {

// What a character does with an invitation or a vote when the team server is on.
enum class Answer { Accept, Refuse, Ignore };

// A character of the world: the local player or another one. Texts are GBK.
class SandboxCharacter final : public ICharacter {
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

    int32_t m_nRoleId;
    std::string m_strName; // GBK
    uint32_t m_nObjLow = 0xFFFFFFFFu;
    uint32_t m_nObjHigh = 0xFFFFFFFFu;
    int32_t m_nHeadKey = 0;
    int32_t m_bOnline = 1;
    int32_t m_bInView = 1;
    Answer m_Answer = Answer::Accept;
    CellPos m_Pos{0, 0};
    int32_t m_nLocationId = 0;               // what the team server answers for this character's whereabouts
    std::map<int32_t, int32_t> m_Attributes; // level is kept as attribute 4 = level - 1
    int32_t m_nBattleTeam = 0;               // entries of list 31; -1: no list
    bool m_bWorkSkills = true;               // list 14 present

    bool HasObject() const { return !(m_nObjLow == 0xFFFFFFFFu && m_nObjHigh == 0xFFFFFFFFu); }

    // List 10: buff entries in order, with gaps (indices that hold no entry).
    struct Buff {
        int32_t nIconKey = 0;
        int32_t nIndex = 0; // what the entry reports as its own index
        int32_t nRemainingMs = -1;
        std::string strName; // GBK
        std::string strDesc; // GBK
    };
    int32_t BuffCount() { return m_BuffList.GetCount(); }
    void AddBuff(Buff buff) { m_BuffList.Add(std::move(buff)); }
    void AddBuffGap() { m_BuffList.AddGap(); }
    void ClearBuffs() { m_BuffList.Clear(); }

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
