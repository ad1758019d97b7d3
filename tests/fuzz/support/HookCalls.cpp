/*
 * Supplies one fixed table of host call kinds, each with the subjects a hook filter may name. An
 * Arm step's call byte indexes it modulo its size, so adding or moving a row changes which hook an
 * existing input arms.
 */
#include "support/HookCalls.h"

namespace fuzz {

const std::vector<HookCall>& HookCalls() {
    // Built on the first call and kept until exit, so returned references stay valid.
    static const std::vector<HookCall> calls = {
        {"line", {"*", "*队*", "*申请*", "*拒绝*"}},
        {"notify", {"668", "669"}},
        {"send",
         {"Invite", "InviteAnswer", "ApplyAnswer", "ApplyDetailAnswer", "LootRuleVote", "Leave",
          "RecruitApply", "RecruitWithdraw", "RecruitPageRequest", "RecruitPublish", "LocationQuery"}},
        {"snapshot", {}},
        {"post", {"10", "48140", "48115"}},
        {"command", {"10"}},
        {"show", {"48140", "48115"}},
        {"notice", {}},
        {"box", {}},
        {"timer", {}},
        {"log", {"*"}},
        {"friend", {}},
        {"trade", {}},
        {"family", {}},
        {"battleteam", {}},
        {"apprentice", {}},
        {"take-apprentice", {}},
        {"workskills", {}},
        {"filter", {"*"}},
        {"listen", {}},
        {"unlisten", {}},
        {"package", {}},
        {"table", {}},
    };
    return calls;
}

} // namespace fuzz
