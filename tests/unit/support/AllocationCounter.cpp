#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> g_nAllocations{0};
std::atomic<int> g_nScopes{0};

void* Allocate(size_t size) {
    if (g_nScopes.load(std::memory_order_relaxed) > 0) {
        g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace test {

AllocationScope::AllocationScope() : m_nStart(g_nAllocations.load()) {
    ++g_nScopes;
}
AllocationScope::~AllocationScope() {
    --g_nScopes;
}
size_t AllocationScope::Count() const {
    return g_nAllocations.load() - m_nStart;
}

} // namespace test
