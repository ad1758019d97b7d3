#pragma once

#include <cstdint>

namespace fuzz {

// The first byte of every step of a module target's input names the step, modulo the count. The
// seed maker writes steps with the same numbers.

enum class TeamStep : uint8_t {
    Message, // u16 length, the body
    Notices, // the host hands every waiting notice back
    Answer,  // u8 box index, i8 answer code
    Tick,    // u16 milliseconds
    Count,
};

enum class ActionStep : uint8_t {
    ResetInvites, // action 2 on channel 13: u8 length, the data
    ResetAll,     // action 6 on channel 13: u8 length, the data
    Location,     // action 4185 on channel 3: u8 shape (even: a 120-byte record; odd: u8 length), the data
    Notice,       // action 3 on channel 13: u8 shape (even: a 520-byte record; odd: u16 length), the data
    Answer,       // u8 box index, i8 answer code
    Message,      // u16 length, the body of a team message
    Notices,      // the host hands every waiting notice back
    Tick,         // u16 milliseconds
    Count,
};

enum class DialogStep : uint8_t {
    Move,       // u8 window, i16 x, i16 y (relative to the window)
    Press,      // u8 window, i16 x, i16 y, u8 button
    PressChild, // u8 window, u8 child index, u8 button: at the child's centre
    Type,       // u8 window, u8 child index (an edit box), u8 length, the text
    Escape,
    Tick,    // u16 milliseconds
    Message, // u16 length, the body of a team message
    Answer,  // u8 box index, i8 answer code
    Count,
};

template <typename Step> Step StepOf(uint8_t byte) {
    return static_cast<Step>(byte % static_cast<uint8_t>(Step::Count));
}

} // namespace fuzz
