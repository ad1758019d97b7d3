// Host actions through the module's action listeners: the resets (2 and 6 on channel 13), the
// teammate locations (4185 on channel 3, a 120-byte record) and the notices handed back (3 on
// channel 13, a 520-byte record), each also with data of any length, in a team of three.

#include "support/FuzzInput.h"
#include "support/ModulePlayer.h"
#include "support/Ops.h"

namespace {

constexpr size_t kLocationRecord = 120;
constexpr size_t kNoticeRecord = 520;

// A record of the host's size filled from the input, or data of a length the input gives.
std::vector<uint8_t> Record(fuzz::FuzzInput& in, size_t recordSize, bool wideLength) {
    if (in.U8() % 2 == 0) {
        std::vector<uint8_t> record = in.Bytes(recordSize);
        record.resize(recordSize, 0);
        return record;
    }
    return in.Bytes(wideLength ? in.U16() : in.U8());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::ActionStep;
    fuzz::FuzzInput in(data, size);
    fuzz::ModulePlayer player;
    player.Harness().FormTeam(1001, {1001, 1002, 1003});
    while (!in.Empty()) {
        switch (fuzz::StepOf<ActionStep>(in.U8())) {
        case ActionStep::ResetInvites:
            player.Action(2, 13, in.Bytes(in.U8()));
            break;
        case ActionStep::ResetAll:
            player.Action(6, 13, in.Bytes(in.U8()));
            break;
        case ActionStep::Location:
            player.Action(4185, 3, Record(in, kLocationRecord, false));
            break;
        case ActionStep::Notice:
            player.Action(3, 13, Record(in, kNoticeRecord, true));
            break;
        case ActionStep::Answer: {
            const uint8_t index = in.U8();
            player.Answer(index, static_cast<int8_t>(in.U8()));
            break;
        }
        case ActionStep::Message:
            player.Message(in.Bytes(in.U16()));
            break;
        case ActionStep::Notices:
            player.Notices();
            break;
        case ActionStep::Tick:
            player.Tick(in.U16());
            break;
        case ActionStep::Count:
            break;
        }
    }
    return 0;
}
