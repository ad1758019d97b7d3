// Team messages through the module's (9, 0) hub listener: any sub-type and length, several in a row
// so that the roster, the boxes and the board build up, with notices handed back, boxes answered
// and time passing between them.

#include "support/FuzzInput.h"
#include "support/ModulePlayer.h"
#include "support/Ops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::TeamStep;
    fuzz::FuzzInput in(data, size);
    fuzz::ModulePlayer player;
    while (!in.Empty()) {
        switch (fuzz::StepOf<TeamStep>(in.U8())) {
        case TeamStep::Message:
            player.Message(in.Bytes(in.U16()));
            break;
        case TeamStep::Notices:
            player.Notices();
            break;
        case TeamStep::Answer: {
            const uint8_t index = in.U8();
            player.Answer(index, static_cast<int8_t>(in.U8()));
            break;
        }
        case TeamStep::Tick:
            player.Tick(in.U16());
            break;
        case TeamStep::Count:
            break;
        }
    }
    return 0;
}
