/*
 * Turns requests aimed at another player into trace lines. Each request method builds a word and
 * an id and adds them to the shared trace, with no reply and no change to the world. The word
 * filter is the one that also answers: it checks the text against the world's blocked words and
 * copies an accepted text out.
 */
#include "sandbox/host/PeerServices.h"

#include "sandbox/host/Gbk.h"
#include "sandbox/host/Trace.h"
#include "sandbox/host/World.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sandbox {

namespace {
void TraceRole(Trace& trace, const char* word, int32_t roleId) {
    // Checked before the string is built, so a disabled trace costs no allocation.
    if (trace.Enabled()) {
        trace.Add(std::string(word) + " " + std::to_string(roleId));
    }
}
} // namespace

void MasterService::AskToBeApprentice(int32_t roleId) {
    TraceRole(m_Trace, "apprentice", roleId);
}

void MasterService::TakeApprentice(int32_t roleId) {
    TraceRole(m_Trace, "take-apprentice", roleId);
}

void SocialService::AddFriend(int32_t roleId) {
    TraceRole(m_Trace, "friend", roleId);
}

void TradeService::RequestTrade(uint32_t objIdLow, uint32_t objIdHigh) {
    if (m_Trace.Enabled()) {
        m_Trace.Add("trade " + FormatObjectId(objIdLow, objIdHigh));
    }
}

void FamilyService::InviteToFamily(int32_t roleId) {
    TraceRole(m_Trace, "family", roleId);
}

void BattleTeamService::InviteToBattleTeam(int32_t roleId) {
    TraceRole(m_Trace, "battleteam", roleId);
}

// Returns 1 for a refused text and leaves the output untouched, or 0 for an accepted one. A null
// input counts as an empty text, and a negative length means the input runs to its NUL.
int32_t WordFilter::Filter(const char* input, char* output32, int32_t inputLength, int32_t /*reserved*/) {
    // The text ends at its NUL even when the length the caller gives is longer.
    std::string_view text;
    if (input != nullptr) {
        text =
            inputLength < 0 ? std::string_view(input) : FixedField(input, static_cast<size_t>(inputLength));
    }
    if (m_Trace.Enabled()) {
        m_Trace.Add("filter " + QuoteGbk(text));
    }
    if (m_World.HoldsBlockedWord(text)) {
        return 1;
    }
    if (output32 != nullptr) {
        // A longer text is cut: of 40 bytes the first 32 are kept. A text of 32 bytes or more
        // fills the field and leaves no NUL, so readers must stop at the field's size.
        const size_t length = std::min(text.size(), kOutputSize);
        std::memset(output32, 0, kOutputSize);
        // An empty text may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (length > 0) {
            std::memcpy(output32, text.data(), length);
        }
    }
    return 0;
}

} // namespace sandbox
