// A run connected to a team server over the network: what the server's world stands for, the
// `sync` step and the delivery of what the server sent.
#include "sandbox/scenario/Session.h"

#include "sandbox/host/SandboxHost.h"
#include "sandbox/server/AnswerQueue.h"

#include <array>
#include <string>

namespace sandbox {

Outcome Session::RemoteOnly(const Statement& s) const {
    if (m_pRemote == nullptr) {
        return s.keyword == "sync" ? Unplayable("'sync' needs a run connected to a team server (--connect)")
                                   : std::nullopt;
    }
    constexpr std::array kServersWorld = {"player", "char", "server", "team", "recruit"};
    for (const char* keyword : kServersWorld) {
        if (s.keyword == keyword && !(s.keyword == "server" && s.rest == "board")) {
            return Unplayable("'" + s.keyword +
                              "' is the team server's in a connected run: its world file says it");
        }
    }
    if (s.keyword == "set" || s.keyword == "buff") {
        const std::string own = std::to_string(m_pRemote->OwnRole());
        for (const Word& word : s.words) {
            if (word.key == "role" && word.value != own) {
                return Unplayable("a connected run changes its own player only (role=" + own + ")");
            }
        }
    }
    return std::nullopt;
}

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

void Session::OwnPlayerChanged(int32_t role) {
    if (m_World.Player() != nullptr && m_World.Player()->m_nRoleId == role) {
        m_pRemote->OwnCharacterChanged();
    }
}

void Session::SyncRemote() {
    // Never inside a module's call: what the server sent waits until the module has returned.
    if (m_nHookDepth > 0) {
        return;
    }
    const std::function<void(const RemoteDelivery&)> deliver = [this](const RemoteDelivery& d) {
        DeliverRemote(d);
    };
    // What a delivery makes the module send is answered in the same step; a bound as for the
    // simulator's answers keeps requests that answer each other from going on for ever.
    for (size_t round = 0; round < AnswerQueue::kMaxPerPump; ++round) {
        const IRemoteTeam::Synced synced = m_pRemote->Sync(m_pModule != nullptr ? &deliver : nullptr);
        if (synced.delivered == 0 && !synced.sentBefore) {
            return;
        }
    }
}

bool Session::SyncBetweenSteps() {
    if (m_pRemote == nullptr || m_nHookDepth > 0) {
        return false;
    }
    SyncRemote();
    if (m_Host.GetTrace().Pending().empty()) {
        return false;
    }
    EndStep(0, {});
    return true;
}

void Session::DeliverRemote(const RemoteDelivery& delivery) {
    BuiltAnswer built;
    if (delivery.bTeamMessage) {
        built.body = delivery.body;
    } else {
        built.action = ActionValue{delivery.nCode, delivery.nChannel, delivery.body};
    }
    DeliverBuiltAnswer(delivery.line, built);
}

} // namespace sandbox
