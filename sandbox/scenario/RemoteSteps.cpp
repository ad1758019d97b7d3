// A run connected to a team server over the network: what the server's world stands for, and
// the `sync` step.
#include "sandbox/scenario/Session.h"

#include <array>
#include <string>

namespace sandbox {

// Play asks this before it runs any handler; an empty outcome lets the statement through. Without
// a remote server only `sync` is refused.
Outcome Session::RemoteOnly(const Statement& s) const {
    IRemoteTeam* remote = m_Rig.Remote();
    if (remote == nullptr) {
        return s.keyword == "sync" ? Unplayable("'sync' needs a run connected to a team server (--connect)")
                                   : std::nullopt;
    }
    constexpr std::array kServersWorld = {"player", "char", "server", "team", "recruit", "ballot"};
    for (const char* keyword : kServersWorld) {
        // `server board` is the one form let through; `server on`, for example, is refused.
        if (s.keyword == keyword && !(s.keyword == "server" && s.rest == "board")) {
            return Unplayable("'" + s.keyword +
                              "' is the team server's in a connected run: its world file says it");
        }
    }
    if (s.keyword == "set" || s.keyword == "buff") {
        const std::string own = std::to_string(remote->OwnRole());
        for (const Word& word : s.words) {
            // Roles are compared as text, so with own role 7 "role=07" is refused. A statement
            // that names no role passes here.
            if (word.key == "role" && word.value != own) {
                return Unplayable("a connected run changes its own player only (role=" + own + ")");
            }
        }
    }
    return std::nullopt;
}

// Does nothing to the module itself: it closes a step with an empty list of lines.
Outcome Session::Sync(const Statement& s) {
    if (auto stop = RemoteOnly(s)) {
        return stop;
    }
    Arguments a(s.words, 0);
    if (!a.Finish()) {
        return Unplayable(a);
    }
    EndStep(s.line, {});
    return std::nullopt;
}

} // namespace sandbox
