#pragma once

#include "support/FuzzInput.h"

#include <cstdint>
#include <vector>

namespace fuzz {

// A team message body in a module target's input: u8 sub-type, u8 shape, then the bytes after the
// sub-type. A shape below kExplicitShape gives a length near the one the sub-type's layout wants
// (its high half picks a record or condition count where the layout has one, its low half a small
// delta, most often 0), so that one message never takes more than its share of the input; a shape
// of kExplicitShape or more is followed by a u16 length (the whole body, sub-type included, at
// most kMaxExplicitLength). A body the input ends inside is filled with zeros.
constexpr uint8_t kExplicitShape = 0xF0;
constexpr uint16_t kMaxExplicitLength = 4096;

std::vector<uint8_t> ReadMessage(FuzzInput& in);
// The body in that layout: a shape that gives its length when there is one, else the explicit form.
void PutMessage(FuzzOutput& out, const std::vector<uint8_t>& body);

} // namespace fuzz
