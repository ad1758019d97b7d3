#pragma once

#include "sandbox/worldfile/Lexer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

class TeamServer;
class World;

// The statements that make the world the host and the team server answer from: its characters,
// tables and teams. Each plays on the world and the team server alone, so that a scenario's
// session and the team server's program read them alike.
//
//   player, char, set, buff      the characters (set may make the server tell the player's team)
//   profession, location         the data center's names
//   portrait, blocked            the portrait icons and the word filter's list
//   team, recruit                the teams of other characters and their board entries
//   ballot                       how long the server keeps a loot-rule vote open
//
// The reason a statement cannot be played; nothing when it was.
using WorldFailure = std::optional<std::string>;

struct WorldStatement {
    std::string_view keyword;
    WorldFailure (*play)(World& world, TeamServer& server, const Statement& s);
};

// The world statement of the keyword; null for any other.
const WorldStatement* FindWorldStatement(std::string_view keyword);

// The words of every world statement, for a reason that names them: "player, char, ...".
std::string WorldKeywords();
std::vector<std::string_view> WorldKeywordList();

WorldFailure PlayPlayer(World& world, TeamServer& server, const Statement& s);
WorldFailure PlayChar(World& world, TeamServer& server, const Statement& s);
// A member of the player's team whose object id or online state changes makes the server queue
// what the team hears.
WorldFailure PlaySet(World& world, TeamServer& server, const Statement& s);
WorldFailure PlayBuff(World& world, TeamServer& server, const Statement& s);
WorldFailure PlayProfession(World& world, TeamServer& server, const Statement& s);
WorldFailure PlayLocation(World& world, TeamServer& server, const Statement& s);
WorldFailure PlayPortrait(World& world, TeamServer& server, const Statement& s);
WorldFailure PlayBlocked(World& world, TeamServer& server, const Statement& s);
WorldFailure PlayTeam(World& world, TeamServer& server, const Statement& s);
WorldFailure PlayRecruit(World& world, TeamServer& server, const Statement& s);
WorldFailure PlayBallot(World& world, TeamServer& server, const Statement& s);

} // namespace sandbox
