#pragma once

#include <cstdint>

namespace fuzz {

// The first byte of every step of a module target's input names the step, modulo the count unless
// said otherwise. The seed maker writes steps with the same numbers. A team message is in the
// layout of TeamMessage.h; a box answer is u8 box index, u8 code (ModulePlayer::Answer).

enum class TeamStep : uint8_t {
    Message, // a team message
    Notices, // the host hands every waiting notice back
    Answer,  // a box answer
    Tick,    // u16 milliseconds
    Paint,   // the desktop is painted
    Count,
};

// Resets clear everything the other steps built, so they take 16 of the 256 step bytes: 0 to 7 and
// 8 to 15 are the two resets, every other byte names one of the other steps by (byte - 16) modulo
// their count.
enum class ActionStep : uint8_t {
    ResetInvites, // action 2 on channel 13: u8 length, the data
    ResetAll,     // action 6 on channel 13: u8 length, the data
    Location,     // action 4185 on channel 3: u8 shape; even: i32 location id, u8 member (role 1001 + member
                  // modulo 6), the 120-byte record holding them; odd: u8 length, the data
    Notice,       // action 3 on channel 13: u8 shape; even: the 520-byte record of notice type 1 (shape bit 1
                  // clear) or an i32 type, and a team message from byte 8; odd: u16 length (modulo 1024),
                  // the data
    Answer,       // a box answer
    Message,      // a team message
    Notices,      // the host hands every waiting notice back
    Tick,         // u16 milliseconds
    Paint,        // the desktop is painted
    Count,
};

enum class DialogStep : uint8_t {
    Move,       // u8 window, i16 x, i16 y (relative to the window)
    Press,      // u8 window, i16 x, i16 y, u8 button
    PressChild, // u8 window, u8 child index, u8 button: at the child's centre
    Type,       // u8 window, u8 child index (an edit box), u8 length, the text
    Escape,
    Tick,    // u16 milliseconds
    Message, // a team message
    Answer,  // a box answer
    Notices, // the host hands every waiting notice back
    Paint,   // the desktop is painted
    Count,
};

// host-hooks: the first byte places the player as in recruit-dialogs, then steps; Arm steps arm host
// hooks that later steps fire.
enum class HookStep : uint8_t {
    Arm,        // u8 call (HookCalls() modulo), u8 filter (even: any; odd: one of the call's filters),
                // u8 hook (HookAction modulo), and a team message for Message hooks
    Message,    // a team message
    Notices,    // the host hands every waiting notice back
    Answer,     // a box answer
    Tick,       // u16 milliseconds
    PressChild, // u8 window, u8 child index, u8 button: at the child's centre
    Escape,
    Action, // u8 which: action 2 or 6 on channel 13, or a location (i32 id, u8 member)
    Call,   // u8 which, u8 member: the module's LeaveTeam, InviteByRoleId (1001 + member modulo 6),
            // the invitation switch, or a new start when the module was released
    Paint,  // the desktop is painted
    Count,
};

// What a hook does inside the host call it fires on.
enum class HookAction : uint8_t {
    Release, // the module is released
    Leave,   // the module's LeaveTeam
    Message, // the team message read when the hook was armed is delivered
    Answer,  // the oldest open box is answered yes
    Notices, // the host hands every waiting notice back
    Count,
};

template <typename Step> Step StepOf(uint8_t byte) {
    return static_cast<Step>(byte % static_cast<uint8_t>(Step::Count));
}

constexpr uint8_t kResetBytes = 8;

inline ActionStep ActionStepOf(uint8_t byte) {
    if (byte < kResetBytes) {
        return ActionStep::ResetInvites;
    }
    if (byte < 2 * kResetBytes) {
        return ActionStep::ResetAll;
    }
    constexpr uint8_t kOthers = static_cast<uint8_t>(ActionStep::Count) - 2;
    return static_cast<ActionStep>(2 + (byte - 2 * kResetBytes) % kOthers);
}

// The step byte the seed maker writes for an action step.
inline uint8_t ActionStepByte(ActionStep step) {
    const auto n = static_cast<uint8_t>(step);
    return n < 2 ? static_cast<uint8_t>(n * kResetBytes) : static_cast<uint8_t>(2 * kResetBytes + n - 2);
}

} // namespace fuzz
