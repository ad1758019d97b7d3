// Host actions through the module's action listeners: the resets (2 and 6 on channel 13, rarer
// than the rest since each undoes what came before), the teammate locations (4185 on channel 3)
// and the notices handed back (3 on channel 13), each as the host's record built from a few
// input bytes or as data of any length, in a team of three.

#include "support/FuzzInput.h"
#include "support/ModulePlayer.h"
#include "support/Ops.h"
#include "support/TeamMessage.h"

#include <algorithm>

namespace {

constexpr size_t kLocationRecord = 120;
constexpr size_t kNoticeRecord = 520;
constexpr size_t kNoticeMessageAt = 8;
constexpr uint16_t kMaxNoticeData = 1024;

void PutI32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

std::vector<uint8_t> Location(fuzz::FuzzInput& in) {
    if (in.U8() % 2 != 0) {
        return in.Bytes(in.U8());
    }
    std::vector<uint8_t> record(kLocationRecord, 0);
    PutI32(record, 8, in.I32());
    PutI32(record, 84, 1001 + in.U8() % 6);
    return record;
}

std::vector<uint8_t> Notice(fuzz::FuzzInput& in) {
    const uint8_t shape = in.U8();
    if (shape % 2 != 0) {
        return in.Bytes(in.U16() % kMaxNoticeData);
    }
    std::vector<uint8_t> record(kNoticeRecord, 0);
    PutI32(record, 0, (shape & 2) == 0 ? 1 : in.I32());
    const std::vector<uint8_t> message = fuzz::ReadMessage(in);
    std::copy_n(message.begin(), std::min(message.size(), kNoticeRecord - kNoticeMessageAt),
                record.begin() + kNoticeMessageAt);
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::ActionStep;
    fuzz::FuzzInput in(data, size);
    fuzz::ModulePlayer player;
    player.Harness().FormTeam(1001, {1001, 1002, 1003});
    player.BeginSteps();
    while (!in.Empty()) {
        switch (fuzz::ActionStepOf(in.U8())) {
        case ActionStep::ResetInvites:
            player.Action(2, 13, in.Bytes(in.U8()));
            break;
        case ActionStep::ResetAll:
            player.Action(6, 13, in.Bytes(in.U8()));
            break;
        case ActionStep::Location:
            player.Action(4185, 3, Location(in));
            break;
        case ActionStep::Notice:
            player.Action(3, 13, Notice(in));
            break;
        case ActionStep::Answer: {
            const uint8_t index = in.U8();
            player.Answer(index, in.U8());
            break;
        }
        case ActionStep::Message:
            player.Message(fuzz::ReadMessage(in));
            break;
        case ActionStep::Notices:
            player.Notices();
            break;
        case ActionStep::Tick:
            player.Tick(in.U16());
            break;
        case ActionStep::Paint:
            player.Paint();
            break;
        case ActionStep::Count:
            break;
        }
    }
    player.Paint();
    return 0;
}
