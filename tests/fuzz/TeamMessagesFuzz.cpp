// Team messages through the module's (9, 0) hub listener: any sub-type, at lengths near the ones
// the layouts want, several in a row so that the roster, the boxes and the board build up, with
// notices handed back, boxes answered, time passing and the desktop painted between them.

#include "support/FuzzInput.h"
#include "support/ModulePlayer.h"
#include "support/Ops.h"
#include "support/TeamMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::TeamStep;
    fuzz::FuzzInput in(data, size);
    fuzz::ModulePlayer player;
    player.BeginSteps();
    while (!in.Empty()) {
        switch (fuzz::StepOf<TeamStep>(in.U8())) {
        case TeamStep::Message:
            player.Message(fuzz::ReadMessage(in));
            break;
        case TeamStep::Notices:
            player.Notices();
            break;
        case TeamStep::Answer: {
            const uint8_t index = in.U8();
            player.Answer(index, in.U8());
            break;
        }
        case TeamStep::Tick:
            player.Tick(in.U16());
            break;
        case TeamStep::Paint:
            player.Paint();
            break;
        case TeamStep::Count:
            break;
        }
    }
    player.Paint();
    return 0;
}
