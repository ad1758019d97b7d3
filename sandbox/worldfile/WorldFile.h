#pragma once

#include <iosfwd>
#include <string_view>

namespace sandbox {

class TeamServer;
class World;

// Reads the team server's world file: world statements (WorldStatements.h) and comments, nothing
// else, played in order on the world and the server. The file is lexed and every keyword checked
// before the first statement plays. False at the first line that is not a world statement or
// cannot be played, with ORIGIN:LINE: REASON written to `errors`.
bool LoadWorldFile(std::string_view text, std::string_view origin, World& world, TeamServer& server,
                   std::ostream& errors);

} // namespace sandbox
