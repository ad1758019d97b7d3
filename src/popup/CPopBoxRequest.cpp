/*
 * Carries the answer of one yes/no box to the team requests. A request links itself into its
 * controller's open list when constructed and unlinks itself when destroyed, unless the controller
 * has let it go in between. Answering or discarding deletes the object, so nobody may touch it
 * after either call.
 */
#include "popup/CPopBoxRequest.h"

#include "core/ModuleEntry.h"
#include "popup/CPopBoxController.h"
#include "team/CTeamRequests.h"
#include "team/WireLayout.h"

CPopBoxRequest::CPopBoxRequest(CPopBoxController& boxes) : m_pBoxes(&boxes) {
    boxes.Open(*this);
}

CPopBoxRequest::~CPopBoxRequest() {
    if (m_pBoxes != nullptr) {
        m_pBoxes->Close(*this);
    }
}

void CPopBoxRequest::Discard() {
    delete this;
}

int32_t CPopBoxRequest::OnAnswer(int32_t /*first*/, int32_t code, int32_t /*third*/, int32_t /*fourth*/) {
    ModuleEntry entry;
    if (m_pBoxes != nullptr && (code == kAgree || code == kRefuse)) {
        CPopBoxController& boxes = *m_pBoxes;
        CTeamRequests& handler = boxes.Requests();
        // The record goes before the answer is sent.
        switch (nSubType) {
        case kInvite:
            boxes.RemoveRequest(CPopBoxController::kInviteRequest, nPlayerId);
            handler.AnswerInvite(nPlayerId, nSecondId, szName, code);
            break;
        case kApply:
            boxes.RemoveRequest(CPopBoxController::kApplyRequest, nPlayerId);
            handler.AnswerApply(nPlayerId, nSecondId, szName, code);
            break;
        case kLootRuleProposal:
            boxes.RemoveRequest(CPopBoxController::kLootRuleRequest, byLootRule);
            handler.SendLootVote(byLootRule, code);
            break;
        case kRecruitApply:
            boxes.RemoveRequest(CPopBoxController::kApplyDetailRequest, nPlayerId);
            handler.AnswerApplyDetail(nPlayerId, nSecondId, szName, nProf, nLevel, code);
            break;
        default:
            break;
        }
    }
    // Reached for any code, with or without a controller. Should the controller unregister during
    // the handler's call, LetGo has cleared m_pBoxes by now and the destructor leaves the list
    // alone.
    delete this;
    return 1;
}
