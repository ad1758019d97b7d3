#include "sandbox/worldfile/WorldFile.h"

#include "sandbox/worldfile/Lexer.h"
#include "sandbox/worldfile/NearestWord.h"
#include "sandbox/worldfile/WorldStatements.h"

#include <ostream>
#include <string>

namespace sandbox {

bool LoadWorldFile(std::string_view text, std::string_view origin, World& world, TeamServer& server,
                   std::ostream& errors) {
    const auto fail = [&](int line, const std::string& reason) {
        errors << origin << ':' << line << ": " << reason << '\n';
        return false;
    };
    const LexResult lexed = Lex(text);
    if (lexed.error) {
        return fail(lexed.error->line, lexed.error->reason);
    }
    // The server has no module, host or screen: a step or a host statement means the file was
    // written for a scenario, and would be quietly meaningless here.
    for (const Statement& statement : lexed.statements) {
        if (FindWorldStatement(statement.keyword) == nullptr) {
            return fail(statement.line, "'" + statement.keyword + "' is not a world statement" +
                                            DidYouMean(statement.keyword, WorldKeywordList()) +
                                            "; a world file holds only " + WorldKeywords() + " and comments");
        }
    }
    for (const Statement& statement : lexed.statements) {
        if (const WorldFailure failure =
                FindWorldStatement(statement.keyword)->play(world, server, statement)) {
            return fail(statement.line, *failure);
        }
    }
    return true;
}

} // namespace sandbox
