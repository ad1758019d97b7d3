// The world statements, played by the world file's language on the session's world and team
// server; `icon` too, which gives the host's resources a picture.
#include "sandbox/scenario/Session.h"

#include "sandbox/host/SandboxHost.h"
#include "sandbox/worldfile/WorldStatements.h"

#include <string>
#include <utility>

namespace sandbox {

namespace {

Outcome Played(WorldFailure failure) {
    return failure ? Unplayable(std::move(*failure)) : Outcome();
}

} // namespace

Outcome Session::Player(const Statement& s) {
    return Played(PlayPlayer(m_World, m_Server, s));
}

Outcome Session::Char(const Statement& s) {
    return Played(PlayChar(m_World, m_Server, s));
}

Outcome Session::Set(const Statement& s) {
    if (Outcome stop = Played(PlaySet(m_World, m_Server, s))) {
        return stop;
    }
    // What the server queued for the player's team makes a step.
    if (m_Rig.Started() && !m_Server.Answers().Empty()) {
        EndStep(s.line, {});
    }
    return std::nullopt;
}

Outcome Session::Profession(const Statement& s) {
    return Played(PlayProfession(m_World, m_Server, s));
}

Outcome Session::Location(const Statement& s) {
    return Played(PlayLocation(m_World, m_Server, s));
}

Outcome Session::Icon(const Statement& s) {
    Arguments a(s.words, 0);
    // The key is read as a signed number and cast to unsigned when the icon is added, so `key=-1`
    // registers 4294967295. Without `image` the host's default icon image is used.
    const auto key = a.Int32("key");
    const std::string image(a.Take("image").value_or(SandboxHost::kDefaultIconImage));
    if (!a.Finish()) {
        return Unplayable(a);
    }
    m_Host.AddIcon(static_cast<uint32_t>(*key), image);
    return std::nullopt;
}

Outcome Session::Blocked(const Statement& s) {
    return Played(PlayBlocked(m_World, m_Server, s));
}

Outcome Session::Buff(const Statement& s) {
    return Played(PlayBuff(m_World, m_Server, s));
}

Outcome Session::Portrait(const Statement& s) {
    return Played(PlayPortrait(m_World, m_Server, s));
}

} // namespace sandbox
