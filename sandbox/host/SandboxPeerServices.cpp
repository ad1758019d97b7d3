/*
 * Records requests aimed at other players without carrying them out, and checks text against the
 * world's blocked words. Each call writes its trace line only while tracing is on, but reports
 * itself as served either way, so armed hooks do not depend on the trace.
 */
#include "sandbox/host/SandboxPeerServices.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/trace/HostHooks.h"
#include "sandbox/world/World.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sandbox {

namespace {
// The word both opens the trace line and names the call to the hooks: "friend" with role 7 traces
// "friend 7" and serves "friend".
void TraceRole(HostHooks& hooks, const char* word, int32_t roleId) {
    if (hooks.Tracing()) {
        hooks.TraceCall(std::string(word) + " " + std::to_string(roleId));
    }
    hooks.Served(word);
}
} // namespace

void MasterService::AskToBeApprentice(int32_t roleId) {
    TraceRole(m_Hooks, "apprentice", roleId);
}

void MasterService::TakeApprentice(int32_t roleId) {
    TraceRole(m_Hooks, "take-apprentice", roleId);
}

void SocialService::AddFriend(int32_t roleId) {
    TraceRole(m_Hooks, "friend", roleId);
}

void TradeService::RequestTrade(uint32_t objIdLow, uint32_t objIdHigh) {
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("trade " + FormatObjectId(objIdLow, objIdHigh));
    }
    m_Hooks.Served("trade");
}

void FamilyService::InviteToFamily(int32_t roleId) {
    TraceRole(m_Hooks, "family", roleId);
}

void BattleTeamService::InviteToBattleTeam(int32_t roleId) {
    TraceRole(m_Hooks, "battleteam", roleId);
}

int32_t WordFilter::Filter(const char* input, char* output32, int32_t inputLength, int32_t /*reserved*/) {
    // The text ends at its NUL even when the length the caller gives is longer.
    std::string_view text;
    if (input != nullptr) {
        // A negative length means the input is NUL-terminated; otherwise the length bounds the
        // read.
        text =
            inputLength < 0 ? std::string_view(input) : FixedField(input, static_cast<size_t>(inputLength));
    }
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("filter " + QuoteGbk(text));
    }
    const int32_t refused = m_World.HoldsBlockedWord(text) ? 1 : 0;
    // A refused text leaves the output untouched. An accepted "abc" becomes 3 bytes and 29 zeros,
    // while 32 bytes or more fill the field with no closing NUL.
    if (refused == 0 && output32 != nullptr) {
        const size_t length = std::min(text.size(), kOutputSize);
        std::memset(output32, 0, kOutputSize);
        if (length > 0) {
            std::memcpy(output32, text.data(), length);
        }
    }
    m_Hooks.Served("filter", [text] { return GbkToText(text); });
    return refused;
}

} // namespace sandbox
