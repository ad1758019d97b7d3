// The recruit board and the recruit-conditions dialog. The first byte places the player: leading a
// team, a member of one, or without a team (the board then offers its teams to apply to); a first
// page of two teams and the player's own entry open the board through the module's own inbound
// path. Then pointer moves and presses, child presses, typing, escape, time, further team
// messages, notices handed back (so boxes open) and box answers come from the input, and the
// desktop is painted.

#include "support/FuzzInput.h"
#include "support/ModulePlayer.h"
#include "support/Ops.h"
#include "support/TeamMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::DialogStep;
    using Role = fuzz::ModulePlayer::Role;
    fuzz::FuzzInput in(data, size);
    fuzz::ModulePlayer player;
    player.OpenBoard(static_cast<Role>(in.U8() % static_cast<uint8_t>(Role::Count)));
    player.BeginSteps();
    while (!in.Empty()) {
        switch (fuzz::StepOf<DialogStep>(in.U8())) {
        case DialogStep::Move: {
            XWindow* window = player.Window(in.U8());
            const auto x = static_cast<int16_t>(in.U16());
            player.Move(window, x, static_cast<int16_t>(in.U16()));
            break;
        }
        case DialogStep::Press: {
            XWindow* window = player.Window(in.U8());
            const auto x = static_cast<int16_t>(in.U16());
            const auto y = static_cast<int16_t>(in.U16());
            player.Press(window, x, y, in.U8());
            break;
        }
        case DialogStep::PressChild: {
            XWindow* window = player.Window(in.U8());
            const uint8_t child = in.U8();
            player.PressChild(window, child, in.U8());
            break;
        }
        case DialogStep::Type: {
            XWindow* window = player.Window(in.U8());
            const uint8_t child = in.U8();
            player.Type(window, child, in.Text(in.U8()));
            break;
        }
        case DialogStep::Escape:
            player.Escape();
            break;
        case DialogStep::Tick:
            player.Tick(in.U16());
            break;
        case DialogStep::Message:
            player.Message(fuzz::ReadMessage(in));
            break;
        case DialogStep::Answer: {
            const uint8_t index = in.U8();
            player.Answer(index, in.U8());
            break;
        }
        case DialogStep::Notices:
            player.Notices();
            break;
        case DialogStep::Paint:
            player.Paint();
            break;
        case DialogStep::Count:
            break;
        }
    }
    player.Paint();
    return 0;
}
