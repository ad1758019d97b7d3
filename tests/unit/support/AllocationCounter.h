#pragma once

#include <cstddef>

namespace test {

// Counts the heap allocations made through operator new in this test binary while a scope lives.
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    size_t Count() const;

private:
    size_t m_nStart;
};

} // namespace test
