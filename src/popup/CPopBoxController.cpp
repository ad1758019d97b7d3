#include "popup/CPopBoxController.h"

#include "common/ByteOrder.h"
#include "common/FixedText.h"
#include "core/HostCalls.h"
#include "core/ModuleEntry.h"
#include "core/UIMessages.h"
#include "host/HostServices.h"
#include "host/NoticeRecord.h"
#include "popup/CPopBoxRequest.h"
#include "team/LootRules.h"
#include "team/WireLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr const char* kRegisterName = "CPopBoxController::Register";

// The type of the notices the module posts.
constexpr int32_t kTeamNotice = 1;

enum : int32_t {
    kInviteBox = 7,
    kApplyBox = 0x10007,
    kLootRuleBox = 0x20007,
};

// Shown when the host cannot name the applicant's profession.
constexpr const char* kUnknownProfession = "未知";

void ReadName(CPopBoxRequest& request, const uint8_t* field) {
    // As received: cut at the first NUL, zero-filled, all 32 bytes when there is none.
    const size_t length = FieldLength(reinterpret_cast<const char*>(field));
    std::memset(request.szName, 0, sizeof(request.szName));
    std::memcpy(request.szName, field, length);
}

const char* ProfessionName(int32_t prof) {
    IDataCenter* data = DataCenter();
    const char* name = data != nullptr ? data->GetProfessionName(prof) : nullptr;
    return name != nullptr ? name : kUnknownProfession;
}

} // namespace

CPopBoxController::~CPopBoxController() {
    Unregister();
}

int32_t CPopBoxController::Register(HostServices* host) {
    m_pHost = host;
    return host != nullptr && AddActionListener(*host, this, kNoticeAction, kNoticeChannel, kRegisterName)
               ? 1
               : 0;
}

void CPopBoxController::Open(CPopBoxRequest& request) {
    request.pPrevOpen = nullptr;
    request.pNextOpen = m_pOpen;
    if (m_pOpen != nullptr) {
        m_pOpen->pPrevOpen = &request;
    }
    m_pOpen = &request;
}

void CPopBoxController::Close(CPopBoxRequest& request) {
    if (request.pPrevOpen != nullptr) {
        request.pPrevOpen->pNextOpen = request.pNextOpen;
    } else if (m_pOpen == &request) {
        m_pOpen = request.pNextOpen;
    }
    if (request.pNextOpen != nullptr) {
        request.pNextOpen->pPrevOpen = request.pPrevOpen;
    }
    request.pPrevOpen = nullptr;
    request.pNextOpen = nullptr;
}

int32_t CPopBoxController::Unregister() {
    while (m_pOpen != nullptr) {
        CPopBoxRequest& request = *m_pOpen;
        Close(request);
        request.LetGo();
    }
    // The host is forgotten with the registration: nothing reaches it from here on.
    HostServices* host = m_pHost;
    m_pHost = nullptr;
    return host != nullptr && RemoveActionListener(*host, this, kNoticeAction, kNoticeChannel) ? 1 : 0;
}

void CPopBoxController::AddRequest(int32_t kind, int32_t key, const uint8_t* message, int32_t length) {
    if (kind != 0) {
        std::vector<int32_t>& keys = m_mapPending[kind];
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            return;
        }
        keys.push_back(key);
    }
    if (!HasEventHub()) {
        return;
    }
    // The vote notice this one replaces, as it is before the host may post another inside the call.
    const int32_t replaced = m_nVoteNotice;
    const int32_t handle = PostNotice(kTeamNotice, message, length);
    if (kind == kLootRuleRequest) {
        RemoveRequest(kLootRuleRequest, key);
        m_nVoteNotice = handle;
        WithdrawNotice(replaced);
    }
}

void CPopBoxController::RemoveRequest(int32_t kind, int32_t key) {
    const auto it = m_mapPending.find(kind);
    if (it == m_mapPending.end()) {
        return;
    }
    std::vector<int32_t>& keys = it->second;
    const auto at = std::find(keys.begin(), keys.end(), key);
    if (at != keys.end()) {
        keys.erase(at);
    }
}

void CPopBoxController::ClearAll() {
    // The lists are emptied rather than dropped: the next request of a kind then allocates nothing.
    for (auto& [kind, keys] : m_mapPending) {
        keys.clear();
    }
    WithdrawNotices(kTeamNotice);
}

bool CPopBoxController::IsPending(int32_t kind, int32_t key) const {
    const auto it = m_mapPending.find(kind);
    return it != m_mapPending.end() &&
           std::find(it->second.begin(), it->second.end(), key) != it->second.end();
}

void CPopBoxController::OnAction(IAction* action) {
    ModuleEntry entry;
    if (action == nullptr || Host() == nullptr) {
        return;
    }
    int32_t size = 0;
    const auto* record = static_cast<const uint8_t*>(action->GetData(&size));
    if (record == nullptr || size != kNoticeRecordSize ||
        LoadI32(record + kNoticeTypeOffset) != kTeamNotice) {
        return;
    }
    // The record's size holds every field read below.
    const uint8_t* message = record + kNoticeDataOffset;
    CPopBoxRequest* request = new (std::nothrow) CPopBoxRequest(*this);
    if (request == nullptr) {
        return;
    }
    char text[512];
    int32_t boxId = 0;
    const uint8_t subType = message[0];
    switch (subType) {
    case kInvite:
    case kApply: {
        request->nSubType = subType;
        // An application carries the applicant where an invitation carries the inviter.
        static_assert(offsetof(InviteMsg, nInviterHead) == offsetof(ApplyMsg, nApplicantHead) &&
                      offsetof(InviteMsg, szInviterName) == offsetof(ApplyMsg, szApplicantName));
        request->nPlayerId = LoadI32(message + offsetof(InviteMsg, nInviterId));
        request->nSecondId = LoadI32(message + offsetof(InviteMsg, nInviterHead));
        ReadName(*request, message + offsetof(InviteMsg, szInviterName));
        const char* question =
            subType == kInvite ? "邀请你加入他的队伍, 你要加入吗?" : "申请加入队伍,你同意他(她)加入吗?";
        std::snprintf(text, sizeof(text), "%.*s%s", static_cast<int>(NameLength(request->szName)),
                      request->szName, question);
        boxId = subType == kInvite ? kInviteBox : kApplyBox;
        break;
    }
    case kLootRuleProposal: {
        request->nSubType = subType;
        request->byLootRule = message[offsetof(LootRuleProposalMsg, byRule)];
        // A rule without a text opens an empty box, voted for as it stands.
        const LootRuleTexts* texts = FindLootRuleTexts(request->byLootRule);
        std::snprintf(text, sizeof(text), "%s", texts != nullptr ? texts->szQuestion : "");
        boxId = kLootRuleBox;
        break;
    }
    case kRecruitApply: {
        request->nSubType = subType;
        request->nPlayerId = LoadI32(message + offsetof(RecruitApplyInMsg, nApplicantId));
        request->nSecondId = LoadI32(message + offsetof(RecruitApplyInMsg, nApplicantHead));
        request->nProf = LoadI32(message + offsetof(RecruitApplyInMsg, nProf));
        request->nLevel = LoadI32(message + offsetof(RecruitApplyInMsg, nLevel));
        ReadName(*request, message + offsetof(RecruitApplyInMsg, szName));
        char detail[256];
        std::snprintf(detail, sizeof(detail), "(%s %d级)", ProfessionName(request->nProf), request->nLevel);
        // A long profession name is cut with the piece, between two characters: a lead byte left
        // at its end would take the first byte of the question as its trail.
        EndAtWholeCharacter(detail);
        std::snprintf(text, sizeof(text), "%.*s%s%s", static_cast<int>(NameLength(request->szName)),
                      request->szName, detail, "申请加入队伍,你同意他(她)加入吗?");
        boxId = kApplyBox;
        break;
    }
    default:
        request->Discard();
        return;
    }
    if (!HasUIRouter()) {
        request->Discard();
        return;
    }
    // The host is told of a box before it opens.
    PostToWindow(kWndConfirmBox, kMsgConfirmBoxOpening, boxId, 0);
    // The host may have released the module while it was told of the box: nobody opens it then.
    if (!OpenConfirmBox(text, request, boxId)) {
        request->Discard();
    }
}
