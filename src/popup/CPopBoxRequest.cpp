#include "popup/CPopBoxRequest.h"

#include "core/ModuleEntry.h"
#include "module/CTavrel.h"
#include "popup/CPopBoxController.h"
#include "team/WireLayout.h"

int32_t CPopBoxRequest::OnAnswer(int32_t /*first*/, int32_t code, int32_t /*third*/, int32_t /*fourth*/) {
    ModuleEntry entry;
    // A box may outlive the module: its answer then has nobody to go to.
    CTavrel* module = CTavrel::FindInstance();
    if (module != nullptr && (code == kAgree || code == kRefuse)) {
        CPopBoxController& boxes = module->GetPopBoxes();
        CTeamMsgHandler& handler = module->GetMsgHandler();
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
    delete this;
    return 1;
}
