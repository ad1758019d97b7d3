#pragma once

#include "sandbox/worldfile/Arguments.h"

#include <string>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sandbox {

class World;

// What `action CODE [channel=C] [hex=BYTES]` or `action 4185 channel=3 loc role=R id=L` hands the
// action service.
struct ActionValue {
    uint16_t code = 0;
    std::optional<int32_t> channel;
    std::vector<uint8_t> data;
};
// nullopt with the failure in the arguments.
std::optional<ActionValue> BuildAction(Arguments& args);

// The body of `recv ...`: the team message NAME read into the typed fields that the server answers
// with and written as the server writes them, or the raw body of hex=BYTES; then pad=N zero bytes are
// appended and cut=N bytes dropped from the end. Records and names of characters come from the world as it is
// now. nullopt with the failure in the arguments.
std::optional<std::vector<uint8_t>> BuildRecvBody(Arguments& args, World& world);

} // namespace sandbox
