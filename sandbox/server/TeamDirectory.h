#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace sandbox {

// A team as the server keeps it.
struct ServerTeam {
    int32_t nId = 0;
    int32_t nLeader = 0;
    uint8_t nRule = 0;
    std::vector<int32_t> members; // in the order they joined; the leader is one of them

    bool Has(int32_t roleId) const;
    bool Full() const;
};

// Every team the server knows: the player's and those of other characters. A character is in one
// team at most, and a team has two to five members; one that falls below two is dissolved. Teams
// are found by id and by member without walking the others, so that a request costs the same
// with forty teams or four thousand.
class TeamDirectory {
public:
    static constexpr size_t kMaxMembers = 5;

    ServerTeam* Find(int32_t teamId);
    ServerTeam* TeamOf(int32_t roleId);
    size_t Count() const { return m_Teams.size(); }

    // A new team under a fresh id.
    ServerTeam& Form(int32_t leader, std::vector<int32_t> members, uint8_t rule);
    // The team under that id as given, in place of any team kept under it; its members leave
    // the other teams they were in.
    ServerTeam& Put(int32_t teamId, int32_t leader, std::vector<int32_t> members, uint8_t rule);

    // Appends a member; false when the team is full or already holds it.
    bool Join(ServerTeam& team, int32_t roleId);

    struct Removal {
        bool bRemoved = false;
        bool bDissolved = false; // the team fell below two and is gone
        int32_t nLastMember = 0; // who was left alone when it dissolved; 0 for nobody
    };
    // Takes the member out; a leader who goes hands the team to the first member left.
    Removal Remove(int32_t teamId, int32_t roleId);
    void Dissolve(int32_t teamId);

private:
    void Erase(int32_t teamId);

    std::map<int32_t, ServerTeam> m_Teams;
    std::unordered_map<int32_t, int32_t> m_TeamOfRole;
    int32_t m_nNextId = 501;
};

} // namespace sandbox
