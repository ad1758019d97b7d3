#pragma once

#include <cstdint>

namespace bench {

// Heap allocations made through any operator new on the calling thread since it started. The
// benchmark binary replaces every form of operator new, so the module's, the toolkit's and the
// host's allocations are all counted.
uint64_t ThreadAllocations();

} // namespace bench
