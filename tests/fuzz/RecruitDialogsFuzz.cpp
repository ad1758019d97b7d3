// The recruit board and the recruit-conditions dialog: a team led by the player, a first page of
// two teams and the player's own entry open the board through the module's own inbound path; then
// pointer moves and presses, child presses, typing, escape, time and further team messages come
// from the input.

#include "support/FuzzInput.h"
#include "support/ModulePlayer.h"
#include "support/Ops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::DialogStep;
    fuzz::FuzzInput in(data, size);
    fuzz::ModulePlayer player;
    player.OpenBoard();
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
            player.Message(in.Bytes(in.U16()));
            break;
        case DialogStep::Answer: {
            const uint8_t index = in.U8();
            player.Answer(index, static_cast<int8_t>(in.U8()));
            break;
        }
        case DialogStep::Count:
            break;
        }
    }
    return 0;
}
