/*
 * Counts heap allocations and live heap bytes for the tests, by one of three routes chosen at
 * compile time: nothing on Windows, the sanitizer's hooks in an address-sanitizer build, and
 * replacements of the C library's allocation functions elsewhere. Both working routes report each
 * new block to Counted, which adds to one program-wide counter only while some AllocationScope
 * lives. A scope keeps the counter's value from its start and reports the difference. Live bytes
 * are followed whether or not a scope exists, and operator new and delete are replaced so that C++
 * blocks pass through malloc and free.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TAVREL_COUNTER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVREL_COUNTER_HOOKS 1
#endif
#endif

#if defined(_WIN32)
#define TAVREL_COUNTER_NONE 1
#elif defined(TAVREL_COUNTER_HOOKS)
// The sanitizer runtime's allocator interface; GCC installs no header for it.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_current_allocated_bytes();
}
#else
#include <malloc.h>
#endif

namespace {
std::atomic<size_t> g_nAllocations{0};
// A number and not a flag, so that the end of an inner scope does not stop the counting for an
// outer one.
std::atomic<int> g_nScopes{0};

// Relaxed order is enough: the counter needs no lost increments, but it publishes no other data
// between threads. The Windows branch never calls this, hence maybe_unused.
[[maybe_unused]] void Counted() {
    if (g_nScopes.load(std::memory_order_relaxed) > 0) {
        g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    }
}
} // namespace

#if defined(TAVREL_COUNTER_NONE)

// Nothing is wrapped: the tests that read the counts skip (AllocationsCounted).
int64_t test::LiveHeapBytes() {
    return 0;
}

bool test::AllocationsCounted() {
    return false;
}

#elif defined(TAVREL_COUNTER_HOOKS)

// The sanitizer owns malloc: it tells of every block through its hooks and keeps the live total.
namespace {
void OnMalloc(const volatile void*, size_t) {
    Counted();
}
void OnFree(const volatile void*) {}
// Initializing this constant installs the hooks during static initialization, so no test has to do
// it.
const int g_nHooks = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
} // namespace

int64_t test::LiveHeapBytes() {
    static_cast<void>(g_nHooks);
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
}

#else

// The C library's allocator does the work; these count each block and keep the live total, so
// that every library of the program is seen, not only C++ code.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<int64_t> g_nLiveBytes{0};

// Passes the block through, null included, so callers can wrap the allocating call. The usable
// size may exceed the size asked for; Given subtracts the same measure, so a block's two entries
// cancel out.
void* Taken(void* p) {
    if (p != nullptr) {
        Counted();
        g_nLiveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    }
    return p;
}

void Given(void* p) {
    if (p != nullptr) {
        g_nLiveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    }
}

// n & (n - 1) clears the lowest set bit: 16 & 15 is 0, while 24 & 23 leaves 16. Zero needs its own
// test because it would pass.
bool IsPowerOfTwo(size_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}
} // namespace

extern "C" {
void* malloc(size_t size) {
    return Taken(__libc_malloc(size));
}
void* calloc(size_t count, size_t size) {
    return Taken(__libc_calloc(count, size));
}
void* realloc(void* p, size_t size) {
    if (p == nullptr) {
        return malloc(size);
    }
    // Read before the call, since p may already be freed when __libc_realloc returns.
    const auto before = static_cast<int64_t>(malloc_usable_size(p));
    void* moved = __libc_realloc(p, size);
    if (moved != nullptr) {
        // A successful resize counts as one allocation even if the block stays in place, and the
        // live total moves by the difference: from 24 usable bytes to 40 adds 16.
        Counted();
        g_nLiveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(moved)) - before,
                               std::memory_order_relaxed);
    } else if (size == 0) {
        // Null for size 0 means the block was freed. Null for any other size is a failure that
        // leaves the old block alive, so the total stays as it is.
        g_nLiveBytes.fetch_sub(before, std::memory_order_relaxed);
    }
    return moved;
}
void* reallocarray(void* p, size_t count, size_t size) {
    size_t bytes = 0;
    // On overflow realloc is not reached, so p stays valid and still belongs to the caller.
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, bytes);
}
void free(void* p) {
    // Must come before the release, because the usable size can only be asked of a live block.
    Given(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) {
    return Taken(__libc_memalign(alignment, size));
}
void* aligned_alloc(size_t alignment, size_t size) {
    return Taken(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    // With 8-byte pointers, 4 fails as no multiple of 8 and 24 fails as no power of two. Errors
    // are returned, and *out is written only on success.
    if (!IsPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    void* p = Taken(__libc_memalign(alignment, size));
    if (p == nullptr) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}
void* valloc(size_t size) {
    return memalign(4096, size);
}
void* pvalloc(size_t size) {
    // Rounds up to whole 4096-byte pages: 5000 becomes 9095 / 4096 = 2 pages, so 8192.
    return memalign(4096, (size + 4095) / 4096 * 4096);
}
}

int64_t test::LiveHeapBytes() {
    return g_nLiveBytes.load();
}

#endif

#if !defined(TAVREL_COUNTER_NONE)

bool test::AllocationsCounted() {
    return true;
}

namespace {
// operator new in every form goes to malloc, where it is counted with the rest.
void* Allocate(size_t size) {
    // operator new must return a non-null pointer even for size 0, while malloc(0) may return
    // null.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t align) {
    const auto alignment = static_cast<size_t>(align);
    // Rounds up to a multiple of the alignment, as C11 asks of aligned_alloc: 40 bytes at 32 give
    // 71 / 32 = 2, so 64. Size 0 stays 0 and is replaced by one full alignment below.
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) {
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
// Calls malloc directly, since Allocate would throw where this form has to return null.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
// The node pool's blocks are aligned ones: they count too.
void* operator new(size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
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

#endif

namespace test {

// Scopes may nest: if the outer starts at 10 and the inner at 13, two more allocations make the
// inner report 2 and the outer 5.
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
