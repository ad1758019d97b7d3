#pragma once

#include "sandbox/world/SandboxCharacter.h"
#include "tavrel/TeamMemberInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sandbox {

// The game world the sandbox host answers from: the local player, other characters, and the data
// center's tables.
class World {
public:
    // Creates the local player on first use; a later call with another role id re-keys it.
    SandboxCharacter& SetPlayer(int32_t roleId);
    SandboxCharacter* Player();
    // Creates the character on first use.
    SandboxCharacter& Char(int32_t roleId);
    // The player or another character; null when unknown.
    SandboxCharacter* Find(int32_t roleId);
    // The player, or else the character of the lowest role id, with that GBK name; null for none.
    // Names are indexed as Rename gives them: a name written into a character otherwise (a client's
    // record of itself) changes no lookup.
    SandboxCharacter* FindByName(std::string_view gbkName);
    // Gives the character (the player or another) its GBK name.
    void Rename(SandboxCharacter& character, std::string gbkName);
    // Every character but the player, by role id.
    const std::map<int32_t, std::unique_ptr<SandboxCharacter>>& Characters() const { return m_Chars; }
    // A character with that object id that is in view; null otherwise.
    SandboxCharacter* FindInView(uint32_t low, uint32_t high);

    // The 52-byte member record of a character as it stands: role, object id, head, name, online.
    // A role id the world does not know gives a record with that id, no object and name "?".
    TeamMemberInfo MemberRecord(int32_t roleId);

    void SetProfession(int32_t id, std::string gbkName) { m_Professions[id] = std::move(gbkName); }
    void SetLocation(int32_t id, std::string gbkName);
    const char* ProfessionName(int32_t id) const;
    // The location record (name at byte 12), or null.
    const char* LocationRecord(int32_t id) const;
    // The data center's portrait icons: the icon key of (portrait key, variant), 0 for none.
    void SetPortrait(int32_t key, int32_t variant, int32_t icon);
    int32_t PortraitIcon(int32_t key, int32_t variant) const;

    // The word filter's list: a text that holds one of these GBK words is refused.
    void Block(std::string gbkWord);
    bool HoldsBlockedWord(std::string_view gbk) const;

    // What a character's work skill list does when the module asks it to show the skills of an
    // object: the host's service, which traces the call. Nothing without a host.
    using WorkSkillsCall = std::function<void(uint32_t objIdLow, uint32_t objIdHigh)>;
    void SetWorkSkillsCall(WorkSkillsCall call) { m_WorkSkillsCall = std::move(call); }
    void ShowWorkSkills(uint32_t objIdLow, uint32_t objIdHigh) {
        if (m_WorkSkillsCall) {
            m_WorkSkillsCall(objIdLow, objIdHigh);
        }
    }

private:
    WorkSkillsCall m_WorkSkillsCall;
    std::unique_ptr<SandboxCharacter> m_pPlayer;
    std::map<int32_t, std::unique_ptr<SandboxCharacter>> m_Chars;
    // The characters by name, and the name each is indexed under.
    std::string m_PlayerName;
    std::map<std::string, std::set<int32_t>, std::less<>> m_RolesByName;
    std::unordered_map<int32_t, std::string> m_IndexedName;
    std::map<int32_t, std::string> m_Professions;
    std::map<int32_t, std::string> m_LocationRecords;
    std::map<std::pair<int32_t, int32_t>, int32_t> m_Portraits;
    std::vector<std::string> m_BlockedWords;
};

} // namespace sandbox
