#pragma once

#include "sandbox/scenario/Arguments.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sandbox {

class World;

// The body of `recv ...`: the team message NAME built from its fields with the wire layout the
// server uses, or the raw body of hex=BYTES; then pad=N zero bytes are appended and cut=N bytes
// dropped from the end. Records and names of characters come from the world as it is now.
// nullopt with the failure in the arguments.
std::optional<std::vector<uint8_t>> BuildRecvBody(Arguments& args, World& world);

} // namespace sandbox
