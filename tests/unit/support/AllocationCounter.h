#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

// Counts the heap allocations made in this program while a scope lives, at the C library's level:
// malloc, calloc, realloc and the aligned forms, whoever calls them (operator new, which this
// program routes to malloc, and C libraries such as FreeType and libpng alike).
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    size_t Count() const;

private:
    size_t m_nStart;
};

// The bytes of every heap block this program holds now, as the allocator counts them.
int64_t LiveHeapBytes();

} // namespace test
