// The team server's indexes (teams by member, board entries by team and place, what waits for an
// answer, characters by name) against plain walks of what they index, through long runs of
// changes; and a name lookup that a character's own record of itself cannot redirect.

#include "sandbox/server/AskedPairs.h"
#include "sandbox/server/RecruitBoard.h"
#include "sandbox/server/TeamDirectory.h"
#include "sandbox/server/TeamServer.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/wire/Schema.h"
#include "sandbox/world/World.h"
#include "sandbox/worldfile/WorldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using sandbox::ServerTeam;
using sandbox::TeamDirectory;

// Every member's team, found by walking the teams the directory holds.
int32_t WalkedTeamOf(TeamDirectory& teams, const std::set<int32_t>& ids, int32_t role) {
    // The ids go up from the lowest, and a team that is gone gives a null Find and is passed over.
    // A role found in no team gives 0, the same value the test uses for a null TeamOf, so "no
    // team" compares equal on both sides.
    for (int32_t id : ids) {
        if (const ServerTeam* team = teams.Find(id); team != nullptr && team->Has(role)) {
            return id;
        }
    }
    return 0;
}

TEST(TeamDirectoryIndex, FindsEveryMembersTeamAsAWalkDoesThroughFormJoinPutRemoveAndDissolve) {
    TeamDirectory teams;
    std::set<int32_t> ids; // every id ever used, so that the walk sees stale ones too
    // A fixed seed makes each run draw the same changes, so the step named in a failure can be
    // reached again.
    std::mt19937 random(7);
    // Forty roles, 1000 to 1039, are few enough that draws keep meeting roles already in teams.
    // The comparison at the end of the step walks the same range; widen both together.
    const auto role = [&] { return 1000 + static_cast<int32_t>(random() % 40); };
    for (int step = 0; step < 4000; ++step) {
        const int32_t a = role();
        const int32_t b = role();
        switch (random() % 5) {
        case 0:
            if (a != b && teams.TeamOf(a) == nullptr && teams.TeamOf(b) == nullptr) {
                ids.insert(teams.Form(a, {a, b}, 0).nId);
            }
            break;
        case 1:
            // No check for a != b is needed: a is in a team here and b must be in none, so they
            // differ.
            if (ServerTeam* team = teams.TeamOf(a); team != nullptr && teams.TeamOf(b) == nullptr) {
                teams.Join(*team, b);
            }
            break;
        case 2: {
            // A team given whole takes its members out of the teams they were in.
            const int32_t id = 700 + static_cast<int32_t>(random() % 6);
            // Only six ids, 700 to 705, are drawn, so Put often names a team that still stands and
            // replaces it, besides pulling a and b out of other teams.
            if (a != b) {
                teams.Put(id, a, {a, b}, 1);
                ids.insert(id);
            }
            break;
        }
        case 3:
            if (const ServerTeam* team = teams.TeamOf(a)) {
                teams.Remove(team->nId, a);
            }
            break;
        default:
            // One draw in five comes here and one in four of those dissolves, at most a twentieth
            // of the steps. Teams so live long enough to be joined, robbed by Put and left.
            if (const ServerTeam* team = teams.TeamOf(a); team != nullptr && random() % 4 == 0) {
                teams.Dissolve(team->nId);
            }
            break;
        }
        // All forty roles are compared, not just a and b, because a Put or a Dissolve also changes
        // the team of members that were not drawn.
        for (int32_t r = 1000; r < 1040; ++r) {
            const ServerTeam* indexed = teams.TeamOf(r);
            ASSERT_EQ(indexed != nullptr ? indexed->nId : 0, WalkedTeamOf(teams, ids, r))
                << "role " << r << " after step " << step;
        }
    }
}

TEST(RecruitBoardIndex, PagesAreThoseOfTheEntriesInOrderOfFirstPublicationThroughWithdrawals) {
    sandbox::RecruitBoard board;
    std::vector<std::pair<int32_t, std::string>> model; // in order of first publication
    std::mt19937 random(11);
    for (int step = 0; step < 3000; ++step) {
        const int32_t team = 500 + static_cast<int32_t>(random() % 60);
        // Looked up before the change, since both branches need to know whether the team was on
        // the board. Erasing or appending can invalidate it, which is why the model is searched
        // again further down.
        const auto held =
            std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == team; });
        if (random() % 3 == 0) {
            EXPECT_EQ(board.Withdraw(team), held != model.end());
            if (held != model.end()) {
                model.erase(held);
            }
        } else {
            // The step makes each name new, so an entry still showing an earlier publication's
            // name is told apart.
            const std::string name = "t" + std::to_string(step);
            board.Publish({team, name, {}});
            // Publishing again changes the name and keeps the place. A team withdrawn in between
            // is appended at the end like a new one.
            if (held != model.end()) {
                held->second = name;
            } else {
                model.emplace_back(team, name);
            }
        }
        // Step 0 counts too, so the size is one of 1 to 7 from the first check on, and changes
        // while entries are held.
        if (step % 50 == 0) {
            ASSERT_TRUE(board.SetPageSize(1 + static_cast<int32_t>(random() % 7)));
        }
        const size_t size = static_cast<size_t>(board.PageSize());
        // Division rounded up: 8 entries at size 3 give (8 + 2) / 3 = 3 pages. An empty board
        // gives 0 pages and the loop below does not run.
        ASSERT_EQ(board.PageCount(), static_cast<int32_t>((model.size() + size - 1) / size)) << step;
        for (int32_t page = 1; page <= board.PageCount(); ++page) {
            const std::vector<sandbox::BoardEntry> entries = board.Page(page);
            // Pages count from 1. With 8 entries at size 3, page 3 starts at index 6 and holds
            // min(3, 2) = 2 entries.
            const size_t first = static_cast<size_t>(page - 1) * size;
            ASSERT_EQ(entries.size(), std::min(size, model.size() - first)) << step;
            for (size_t i = 0; i < entries.size(); ++i) {
                ASSERT_EQ(entries[i].nTeamId, model[first + i].first) << step;
                ASSERT_EQ(entries[i].strName, model[first + i].second) << step;
            }
        }
        // One page past the last is asked for; on an empty board that is page 1.
        EXPECT_TRUE(board.Page(board.PageCount() + 1).empty());
        const sandbox::BoardEntry* found = board.Find(team);
        const auto now =
            std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == team; });
        ASSERT_EQ(found != nullptr, now != model.end());
        if (found != nullptr) {
            EXPECT_EQ(found->strName, now->second);
        }
    }
}

TEST(AskedPairsIndex, ForgetsByEitherSideOnlyThePairsOfThatSide) {
    sandbox::AskedPairs pairs;
    for (int32_t asked : {1, 2, 3}) {
        for (int32_t about : {10, 20, 30}) {
            pairs.Insert(asked, about);
        }
    }
    // Of the nine pairs this takes the three asked of 2, and the next call takes (1, 30) and (3,
    // 30), as (2, 30) is already gone. Four are left.
    pairs.EraseAsked(2);
    pairs.EraseAbout(30);
    std::set<std::pair<int32_t, int32_t>> left;
    for (int32_t asked : {1, 2, 3}) {
        for (int32_t about : {10, 20, 30}) {
            if (pairs.Contains(asked, about)) {
                left.insert({asked, about});
            }
        }
    }
    EXPECT_EQ(left, (std::set<std::pair<int32_t, int32_t>>{{1, 10}, {1, 20}, {3, 10}, {3, 20}}));
    EXPECT_EQ(pairs.Size(), 4u);
    EXPECT_TRUE(pairs.Erase(3, 20));
    EXPECT_FALSE(pairs.Erase(3, 20));
    // Forgetting one side after a pair was erased leaves nothing behind on the other.
    pairs.EraseAbout(20);
    // EraseAbout(20) found only (1, 20), since (3, 20) was erased singly. This takes (1, 10),
    // which leaves one pair of the four.
    pairs.EraseAsked(1);
    EXPECT_EQ(pairs.Size(), 1u);
    EXPECT_TRUE(pairs.Contains(3, 10));
}

TEST(WorldNameIndex, FindsTheCharacterANameWasGivenToAndTheLowestRoleOfAShared) {
    sandbox::World world;
    world.Rename(world.Char(1003), "bai");
    // 1003 got the name first, yet the lookup must give 1002: a shared name goes to the lowest
    // role, not to the earliest holder.
    world.Rename(world.Char(1002), "bai");
    world.Rename(world.Char(1001), "lin");
    EXPECT_EQ(world.FindByName("bai")->m_nRoleId, 1002);
    // The rename must take 1002 out from under its old name, or "bai" would go on finding it
    // instead of 1003.
    world.Rename(*world.Find(1002), "xue");
    EXPECT_EQ(world.FindByName("bai")->m_nRoleId, 1003);
    EXPECT_EQ(world.FindByName("xue")->m_nRoleId, 1002);
    world.Rename(*world.Find(1003), "shi");
    EXPECT_EQ(world.FindByName("bai"), nullptr);
    // The player is found by its name before any other character.
    world.Rename(world.SetPlayer(1000), "shi");
    EXPECT_EQ(world.FindByName("shi")->m_nRoleId, 1000);
    // A name written into a character's state (as a client's record of itself would) moves no
    // lookup: each name still finds the character it was given to.
    world.Find(1001)->m_strName = "xue";
    // The player's preference goes by the given name as well: its state now says "lin", but "lin"
    // must still find 1001.
    world.Player()->m_strName = "lin";
    EXPECT_EQ(world.FindByName("xue")->m_nRoleId, 1002);
    EXPECT_EQ(world.FindByName("lin")->m_nRoleId, 1001);
    EXPECT_EQ(world.FindByName("shi")->m_nRoleId, 1000);
}

TEST(WorldNameIndex, AnInvitationByNameReachesTheCharacterOfThatNameWhateverAnotherCallsItself) {
    sandbox::World world;
    sandbox::Trace trace;
    sandbox::TeamServer server(world, trace);
    std::ostringstream errors;
    ASSERT_TRUE(sandbox::LoadWorldFile("char role=1001 name=lin\nchar role=1002 name=bai\n"
                                       "char role=1004 name=qiang\n",
                                       "w", world, server, errors))
        << errors.str();
    server.SetOn(true);
    server.SetSeats([](int32_t) { return true; });
    // lin's record of itself says it is qiang.
    world.Find(1001)->m_strName = "qiang";
    std::vector<uint8_t> invite = {9, 0, sandbox::wire::kInviteByName};
    // Two bytes stand before the body, whose first byte is the sub-type, so both the length and
    // the field offset from the schema are moved on by 2. The resize fills the rest with 0.
    invite.resize(2 +
                  sandbox::wire::Get(sandbox::wire::Dir::Out, sandbox::wire::kInviteByName).length.nBytes);
    const size_t name =
        2 + sandbox::wire::Get(sandbox::wire::Dir::Out, sandbox::wire::kInviteByName).At("name").nOffset;
    for (const char* asked : {"qiang", "lin"}) {
        // The field is cleared before each name: "lin" written over "qiang" would otherwise read
        // "linng". The zeros also end the name, as the copy leaves out the terminator.
        std::fill(invite.begin() + static_cast<std::ptrdiff_t>(name), invite.end(), 0);
        std::copy(asked, asked + std::char_traits<char>::length(asked),
                  invite.begin() + static_cast<std::ptrdiff_t>(name));
        server.OnSentFrom(1002, invite);
    }
    // Both lines print "qiang", because the text comes from the character's record. The role
    // number shows whom the lookup reached: 1004 for "qiang", 1001 for "lin".
    EXPECT_EQ(trace.TakeStep(), (std::vector<std::string>{"server invite 1004 \"qiang\" asked",
                                                          "server invite 1001 \"qiang\" asked"}));
}

} // namespace
