#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace fuzz {

// How deep one input of a module target went, as seen from the host: each flag says that the
// input's own steps (not the target's set-up) got that far at least once.
struct Depth {
    bool team = false;    // the module came into a team it was not in before the step
    bool box = false;     // a confirmation box opened
    bool board = false;   // the recruit board went from hidden to shown
    bool painted = false; // the desktop was painted with a module window shown
    bool hook = false;    // a host hook ran inside a host call
};

// Adds one input to the counts of this process.
void CountInput(const Depth& depth);
// The same for a target whose depth is not the module's: its flags by name, always in one order.
void CountInput(std::initializer_list<std::pair<const char*, bool>> flags);
// How many inputs were counted: 0 for the readers' targets, which do not start the module.
uint64_t CountedInputs();
// "inputs=N team=N box=N board=N painted=N hook=N" for this process so far (a target of its own
// flags: their names).
std::string DepthLine();

} // namespace fuzz
