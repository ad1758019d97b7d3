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

// Whether the counts see every library of the program. On Linux the C library's allocator is
// wrapped; a Windows program's DLLs allocate through the C runtime's DLL, which nothing here can
// wrap, so the counts would miss them.
bool AllocationsCounted();

} // namespace test

// The first statement of a test (or its fixture's SetUp) that reads the counts: skips it, saying
// why, where the counts would miss allocations.
#define TAVREL_NEEDS_ALLOCATION_COUNTS()                                                                     \
    if (!test::AllocationsCounted())                                                                         \
    GTEST_SKIP() << "allocation counts need the C library's allocator wrapped, which only Linux builds do"

namespace test {} // namespace test
