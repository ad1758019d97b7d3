/*
 * Checks a team roster through its public methods: what adding, removing and updating members does
 * to the records, the id array and the locations kept by role. TeamOf builds the usual starting
 * team with the same setters and Add that the tests go on to use, and ExpectIds reads the whole id
 * array back, so a stale id left behind the last member fails too. Every test makes its own
 * rosters, so none depends on another having run.
 */
#include "team/CTeamRoster.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The fields not set here are zero. The name must be shorter than szName, since strncpy adds no
// ending null when the text fills the array.
TeamMemberInfo Member(int32_t role, const char* name = "m") {
    TeamMemberInfo m{};
    m.nRoleId = role;
    m.nObjIdLow = static_cast<uint32_t>(role) * 10;
    std::strncpy(m.szName, name, sizeof(m.szName));
    m.bOnline = 1;
    return m;
}

// The first role becomes the leader, so the list must not be empty: {100, 200} gives team 501 led
// by 100.
CTeamRoster TeamOf(std::initializer_list<int32_t> roles) {
    CTeamRoster roster;
    roster.SetTeamId(501);
    roster.SetLeaderId(*roles.begin());
    roster.SetLootRule(2);
    for (int32_t role : roles) {
        roster.Add(Member(role));
    }
    return roster;
}

void ExpectIds(const CTeamRoster& roster, std::initializer_list<int32_t> ids) {
    const int32_t* actual = roster.MemberIds();
    int i = 0;
    for (int32_t id : ids) {
        EXPECT_EQ(actual[i], id) << "place " << i;
        ++i;
    }
    // The id array has five places, and those past the last member must read 0; an empty list
    // therefore checks all five.
    for (; i < 5; ++i) {
        EXPECT_EQ(actual[i], 0) << "place " << i;
    }
}

} // namespace

TEST(Roster, AddKeepsOrderAndTheIdArray) {
    CTeamRoster roster = TeamOf({100, 200, 300});
    EXPECT_EQ(roster.Count(), 3);
    ExpectIds(roster, {100, 200, 300});
}

TEST(Roster, AddIgnoresASixthMemberAndADuplicate) {
    CTeamRoster roster = TeamOf({1, 2, 3, 4, 5});
    roster.Add(Member(6));
    EXPECT_EQ(roster.Count(), 5);
    EXPECT_EQ(roster.Contains(6), 0);

    CTeamRoster two = TeamOf({1, 2});
    // Same role, different name: the name tells afterwards which of the two records was kept.
    two.Add(Member(2, "other"));
    EXPECT_EQ(two.Count(), 2);
    TeamMemberInfo got{};
    ASSERT_EQ(two.Get(2, &got), 1);
    EXPECT_STREQ(got.szName, "m") << "the first record stays";
}

TEST(Roster, RemovingOneOfTwoClearsEverything) {
    CTeamRoster roster = TeamOf({100, 200});
    // Stored first to show that dropping to one member wipes the locations along with the ids and
    // settings.
    roster.SetLocation(100, 7);
    roster.Remove(200);
    EXPECT_EQ(roster.Count(), 0);
    EXPECT_EQ(roster.GetTeamId(), 0);
    EXPECT_EQ(roster.GetLeaderId(), 0);
    EXPECT_EQ(roster.GetLootRule(), 0);
    EXPECT_EQ(roster.GetLocation(100), -1);
    ExpectIds(roster, {});
}

TEST(Roster, RemovingAnAbsentRoleChangesNothingInATeamOfThree) {
    CTeamRoster roster = TeamOf({100, 200, 300});
    roster.Remove(999);
    EXPECT_EQ(roster.Count(), 3);
    EXPECT_EQ(roster.GetTeamId(), 501);
    ExpectIds(roster, {100, 200, 300});

    // Taking out the middle member closes the gap, so 300 moves from place 2 to place 1.
    roster.Remove(200);
    ExpectIds(roster, {100, 300});
}

TEST(Roster, RemovingAnAbsentRoleFromATeamOfOneClearsIt) {
    CTeamRoster roster;
    roster.SetTeamId(9);
    roster.Add(Member(1));
    roster.Remove(2);
    EXPECT_EQ(roster.Count(), 0);
    EXPECT_EQ(roster.GetTeamId(), 0);
}

TEST(Roster, UpdateOverwritesTheWholeRecordOnlyForAMember) {
    CTeamRoster roster = TeamOf({100, 200});
    TeamMemberInfo changed = Member(200, "renamed");
    changed.bOnline = 0;
    roster.Update(changed);
    roster.Update(Member(999, "stranger"));

    TeamMemberInfo got{};
    ASSERT_EQ(roster.Get(200, &got), 1);
    // Compares every byte, so a field that Update left behind would show; the name and the online
    // flag both differ from the first record.
    EXPECT_EQ(std::memcmp(&got, &changed, sizeof(got)), 0);
    EXPECT_EQ(roster.Contains(999), 0);
    EXPECT_EQ(roster.Count(), 2);
}

TEST(Roster, GetLeavesOutUntouchedForAnAbsentRole) {
    CTeamRoster roster = TeamOf({100, 200});
    TeamMemberInfo out = Member(42, "keep");
    EXPECT_EQ(roster.Get(300, &out), 0);
    EXPECT_EQ(out.nRoleId, 42);
}

TEST(Roster, LocationsKeepOneEntryPerRoleMemberOrNot) {
    CTeamRoster roster = TeamOf({100, 200, 300});
    EXPECT_EQ(roster.GetLocation(100), -1);
    roster.SetLocation(100, 4);
    roster.SetLocation(100, 8);
    roster.SetLocation(777, 3);
    EXPECT_EQ(roster.GetLocation(100), 8) << "the later answer replaces the earlier";
    EXPECT_EQ(roster.GetLocation(777), 3) << "an answer about a non-member is kept";
    roster.Add(Member(777));
    EXPECT_EQ(roster.GetLocation(777), 3) << "and tells where the newcomer was";
}

TEST(Roster, LocationsSurviveMemberChangesUntilClear) {
    CTeamRoster roster = TeamOf({100, 200, 300});
    roster.SetLocation(300, 5);
    // Three members become two here, which keeps the team. Starting from two, the same call would
    // clear the roster and its locations.
    roster.Remove(300);
    EXPECT_EQ(roster.GetLocation(300), 5) << "a member who left is still known";
    roster.Add(Member(300));
    EXPECT_EQ(roster.GetLocation(300), 5) << "and shown where last seen when back";
    TeamMemberInfo renamed = Member(300, "renamed");
    roster.Update(renamed);
    EXPECT_EQ(roster.GetLocation(300), 5);

    roster.Clear();
    EXPECT_EQ(roster.GetLocation(300), -1);
}

TEST(Roster, IsLeaderComparesWithTheStoredLeader) {
    CTeamRoster roster = TeamOf({100, 200});
    EXPECT_EQ(roster.IsLeader(100), 1);
    EXPECT_EQ(roster.IsLeader(200), 0);
}
