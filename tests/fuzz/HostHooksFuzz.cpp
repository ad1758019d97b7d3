// Host calls that call back into the module before they return. The input arms host hooks on any
// kind of host call (optionally on one subject: a request name, a window, a text), each releasing
// the module, leaving the team, delivering a further team message, answering a box or handing the
// notices back from inside the call it fires on; then it plays the steps that make those calls: team
// messages, notices, boxes, time, presses on the module's windows, host actions and the module's own
// interface, and starts the module again once a hook released it.

#include "sandbox/trace/HostHooks.h"
#include "support/FuzzInput.h"
#include "support/HookCalls.h"
#include "support/ModulePlayer.h"
#include "support/Ops.h"
#include "support/TeamMessage.h"

#include <string>
#include <vector>

namespace {

// The target's own view of the module's life: a hook may release it inside a host call, and a
// hook that fires while the release runs must neither release it again nor call into it.
class HookedModule {
public:
    explicit HookedModule(fuzz::ModulePlayer& player) : m_Player(player) {}

    void Release() {
        if (m_bGone) {
            return;
        }
        m_bGone = true;
        m_Player.Harness().Release();
    }

    void StartAgain() {
        if (!m_bGone) {
            return;
        }
        if (m_Player.Harness().Start() == 1) {
            m_bGone = false;
        }
    }

    ITavrel* Module() { return m_bGone ? nullptr : m_Player.Harness().Module(); }

private:
    fuzz::ModulePlayer& m_Player;
    bool m_bGone = false;
};

void Arm(fuzz::FuzzInput& in, fuzz::ModulePlayer& player, HookedModule& module) {
    const fuzz::HookCall& call = fuzz::HookCalls()[in.U8() % fuzz::HookCalls().size()];
    const uint8_t filterByte = in.U8();
    std::string filter;
    if (filterByte % 2 != 0 && !call.filters.empty()) {
        filter = call.filters[(filterByte / 2) % call.filters.size()];
    }
    const auto action =
        static_cast<fuzz::HookAction>(in.U8() % static_cast<uint8_t>(fuzz::HookAction::Count));
    std::vector<uint8_t> message;
    if (action == fuzz::HookAction::Message) {
        message = fuzz::ReadMessage(in);
    }
    player.Harness().Host().Hooks().Arm(std::string(call.call), filter, [&player, &module, action, message] {
        player.HookFired();
        switch (action) {
        case fuzz::HookAction::Release:
            module.Release();
            break;
        case fuzz::HookAction::Leave:
            if (ITavrel* live = module.Module()) {
                live->LeaveTeam();
            }
            break;
        case fuzz::HookAction::Message:
            player.Harness().Recv(message);
            break;
        case fuzz::HookAction::Answer:
            if (!player.Harness().Host().OpenBoxes().empty()) {
                player.Harness().Host().AnswerBox(0, 1);
            }
            break;
        case fuzz::HookAction::Notices:
            player.Harness().Host().DeliverNotices();
            break;
        case fuzz::HookAction::Count:
            break;
        }
    });
}

void Action(fuzz::FuzzInput& in, fuzz::ModulePlayer& player) {
    switch (in.U8() % 3) {
    case 0:
        player.Action(2, 13, {});
        break;
    case 1:
        player.Action(6, 13, {});
        break;
    default: {
        std::vector<uint8_t> record(120, 0);
        const auto id = static_cast<uint32_t>(in.I32());
        const auto role = static_cast<uint32_t>(1001 + in.U8() % 6);
        for (size_t i = 0; i < 4; ++i) {
            record[8 + i] = static_cast<uint8_t>(id >> (8 * i));
            record[84 + i] = static_cast<uint8_t>(role >> (8 * i));
        }
        player.Action(4185, 3, record);
        break;
    }
    }
}

void Call(fuzz::FuzzInput& in, fuzz::ModulePlayer& player, HookedModule& module) {
    const uint8_t which = in.U8() % 4;
    const int32_t invited = 1001 + in.U8() % 6;
    player.Step([&] {
        ITavrel* live = module.Module();
        if (which == 3) {
            module.StartAgain();
        } else if (live == nullptr) {
            return;
        } else if (which == 0) {
            live->LeaveTeam();
        } else if (which == 1) {
            live->InviteByRoleId(invited);
        } else {
            live->SetAcceptInvites(!live->GetAcceptInvites());
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::HookStep;
    using Role = fuzz::ModulePlayer::Role;
    fuzz::FuzzInput in(data, size);
    fuzz::ModulePlayer player;
    HookedModule module(player);
    player.OpenBoard(static_cast<Role>(in.U8() % static_cast<uint8_t>(Role::Count)));
    player.BeginSteps();
    while (!in.Empty()) {
        switch (fuzz::StepOf<HookStep>(in.U8())) {
        case HookStep::Arm:
            Arm(in, player, module);
            break;
        case HookStep::Message:
            player.Message(fuzz::ReadMessage(in));
            break;
        case HookStep::Notices:
            player.Notices();
            break;
        case HookStep::Answer: {
            const uint8_t index = in.U8();
            player.Answer(index, in.U8());
            break;
        }
        case HookStep::Tick:
            player.Tick(in.U16());
            break;
        case HookStep::PressChild: {
            XWindow* window = player.Window(in.U8());
            const uint8_t child = in.U8();
            player.PressChild(window, child, in.U8());
            break;
        }
        case HookStep::Escape:
            player.Escape();
            break;
        case HookStep::Action:
            Action(in, player);
            break;
        case HookStep::Call:
            Call(in, player, module);
            break;
        case HookStep::Paint:
            player.Paint();
            break;
        case HookStep::Count:
            break;
        }
    }
    player.Paint();
    // The hooks left armed refer to this input's player: none may fire in the release to come.
    player.Harness().Host().Hooks().Clear();
    return 0;
}
