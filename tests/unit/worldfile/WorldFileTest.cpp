// The team server's world file: world statements and comments build the world and the server's
// teams; anything else is refused with its line before a statement plays.

#include "sandbox/worldfile/WorldFile.h"
#include "sandbox/server/TeamServer.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/world/World.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Loads world-file text into a new World and TeamServer and checks both what it builds and what it
// refuses. ServerWorld owns the two together with the trace the server needs, and Load returns the
// loader's result while handing back its printed messages as a string. The world and trace stand
// before the server because members are constructed in order and the server is given both. Each
// test, and each refused case, makes its own ServerWorld, so nothing loaded earlier can change a
// later result.
struct ServerWorld {
    sandbox::World world;
    sandbox::Trace trace;
    sandbox::TeamServer server{world, trace};

    bool Load(const std::string& text, std::string& errors) {
        std::ostringstream out;
        const bool loaded = sandbox::LoadWorldFile(text, "w.scn", world, server, out);
        errors = out.str();
        return loaded;
    }
};

} // namespace

TEST(WorldFile, EveryWorldStatementPlaysOnTheWorldAndTheServer) {
    ServerWorld w;
    std::string errors;
    // The order of the lines matters: the two characters come before the set, buff and team lines
    // that name their roles, and the team comes before the recruit line that names team 600. A
    // role not yet in the world would be refused.
    ASSERT_TRUE(w.Load("# a world\n"
                       "player role=1000 name=me\n"
                       "char role=1001 name=a obj=11:0\n"
                       "char role=1002 name=b obj=12:0 answer=refuse\n"
                       "set role=1002 online=0\n"
                       "buff role=1001 key=7 name=x\n"
                       "profession 3 warrior\n"
                       "location 9 town\n"
                       "portrait 4 variant=1 icon=44\n"
                       "blocked bad\n"
                       "team id=600 leader=1001 members=1001,1002 rule=1\n"
                       "recruit team=600 name=go cond=3:10-20\n"
                       "ballot ms=5000\n",
                       errors))
        << errors;
    EXPECT_EQ(errors, "");
    // The ASSERT checks stop the test before a null pointer is used by the line that follows.
    ASSERT_NE(w.world.Player(), nullptr);
    EXPECT_EQ(w.world.Player()->m_nRoleId, 1000);
    ASSERT_NE(w.world.Find(1002), nullptr);
    EXPECT_EQ(w.world.Find(1002)->m_bOnline, 0);
    EXPECT_EQ(w.world.Find(1001)->BuffCount(), 1);
    EXPECT_STREQ(w.world.ProfessionName(3), "warrior");
    EXPECT_NE(w.world.LocationRecord(9), nullptr);
    EXPECT_EQ(w.world.PortraitIcon(4, 1), 44);
    // The blocked word is "bad"; finding it inside "so bad" shows that part of a text is enough to
    // match.
    EXPECT_TRUE(w.world.HoldsBlockedWord("so bad"));
    const sandbox::ServerTeam* team = w.server.Teams().Find(600);
    ASSERT_NE(team, nullptr);
    // Role 1002 was set offline before the team line, and still counts as a member of team 600.
    EXPECT_EQ(w.server.Teams().TeamOf(1002), team);
    const sandbox::BoardEntry* entry = w.server.Board().Find(600);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->strName, "go");
    ASSERT_EQ(entry->conditions.size(), 1u);
    EXPECT_EQ(w.server.VoteTime(), 5000);
}

TEST(WorldFile, RefusesWhatIsNoWorldStatementOrCannotPlayAtItsLine) {
    struct Case {
        const char* text;
        const char* error; // after "w.scn:"
    };
    const std::string onlyWorld =
        " is not a world statement; a world file holds only player, char, set, buff, "
        "profession, location, portrait, blocked, team, recruit, ballot and comments\n";
    const Case cases[] = {
        {"char role=1 name=a\nstart\n", "2: 'start'"},
        {"char role=1 name=a\n# the picture\nicon key=5\n", "3: 'icon'"},
        {"server on\n", "1: 'server'"},
        {"char role=1 name=a\nexpect line \"x\"\n", "2: 'expect'"},
        {"char role=1 name=\"a\n", "1: a quote is not closed\n"},
        {"char role=1 name=a\n\nteam id=5 leader=1 members=1,9\n",
         "3: no character with role 9 in the world\n"},
        {"set role=7 hp=1/2\n", "1: no character with role 7 in the world\n"},
        {"char role=1 name=a colour=red\n", "1: unknown key 'colour'\n"},
        {"plyer role=1 name=a\n",
         "1: 'plyer' is not a world statement (did you mean 'player'?); a world file "
         "holds only player, char, set, buff, profession, location, portrait, blocked, "
         "team, recruit, ballot and comments\n"},
        {"char rol=1 name=a\n", "1: unknown key 'rol' (did you mean 'role'?)\n"},
        {"ballot ms=0\n", "1: ms is 1 to 86400000 (a day)\n"},
        {"ballot ms=86400001\n", "1: ms is 1 to 86400000 (a day)\n"},
        {"ballot\n", "1: missing ms=\n"},
    };
    for (const Case& c : cases) {
        ServerWorld w;
        std::string errors;
        EXPECT_FALSE(w.Load(c.text, errors)) << c.text;
        std::string expected = std::string("w.scn:") + c.error;
        // An error without a closing newline is only the start of the message, so the shared
        // ending is added. "2: 'start'" becomes "w.scn:2: 'start' is not a world statement; ..."
        // and so on.
        if (expected.back() != '\n') {
            expected += onlyWorld;
        }
        EXPECT_EQ(errors, expected) << c.text;
    }
}

TEST(WorldFile, NothingPlaysWhenALaterLineIsNoWorldStatement) {
    ServerWorld w;
    std::string errors;
    // The first two lines are valid alone, so finding neither role 1001 nor team 600 afterwards
    // shows that the third line was refused before they played.
    EXPECT_FALSE(w.Load("char role=1001 name=a\nteam id=600 leader=1001 members=1001\nshot x\n", errors));
    EXPECT_EQ(w.world.Find(1001), nullptr);
    EXPECT_EQ(w.server.Teams().Find(600), nullptr);
}
