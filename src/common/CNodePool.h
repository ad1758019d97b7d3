#pragma once

#include <atomic>
#include <cstddef>
#include <new>

// A kept node is still the program's memory, so the address sanitizer would not see a use of one
// after it was freed. Its builds poison a node while it waits in the pool and unpoison it when it
// is handed out again. The build's sanitizer setting only adds the compiler's flags; the compiler
// says whether the address sanitizer is on: GCC with __SANITIZE_ADDRESS__, clang with
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TAVREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVREL_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(TAVREL_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define TAVREL_POOL_POISON(p, size) ASAN_POISON_MEMORY_REGION((p), (size))
#define TAVREL_POOL_UNPOISON(p, size) ASAN_UNPOISON_MEMORY_REGION((p), (size))
#else
#define TAVREL_POOL_POISON(p, size) ((void)(p), (void)(size))
#define TAVREL_POOL_UNPOISON(p, size) ((void)(p), (void)(size))
#endif

// Whether this build poisons the nodes kept in the pools.
#if defined(TAVREL_ADDRESS_SANITIZER)
inline constexpr bool kNodePoolPoisons = true;
#else
inline constexpr bool kNodePoolPoisons = false;
#endif

// Keeps freed nodes of one size for reuse, so that a container that grows and shrinks around the
// same size allocates nothing once it has been as large as it gets. The free nodes go back to the
// system when the library is unloaded.
template <size_t Size, size_t Align> class CNodePool {
public:
    static void* Take() {
        Lock();
        FreeNode* node = s_pFree;
        if (node != nullptr) {
            // The link is kept in the node itself, so the node is unpoisoned before it is read.
            TAVREL_POOL_UNPOISON(node, kBlockSize);
            s_pFree = node->pNext;
        }
        Unlock();
        if (node != nullptr) {
            return node;
        }
        return ::operator new(kBlockSize, std::align_val_t(Align));
    }

    static void Give(void* p) {
        (void)&s_Reaper;
        FreeNode* node = static_cast<FreeNode*>(p);
        Lock();
        node->pNext = s_pFree;
        s_pFree = node;
        // Poisoned before the lock is released, so that no taker unpoisons it first.
        TAVREL_POOL_POISON(node, kBlockSize);
        Unlock();
    }

private:
    struct FreeNode {
        FreeNode* pNext;
    };

    // A free block holds the list's link, so no block is smaller than the link.
    static constexpr size_t kBlockSize = Size < sizeof(FreeNode) ? sizeof(FreeNode) : Size;

    // The module runs on the host's one UI thread; the lock costs nothing there and keeps the lists
    // sound should a host call from elsewhere.
    static void Lock() {
        while (s_Lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    static void Unlock() { s_Lock.clear(std::memory_order_release); }

    // Frees the kept nodes at unload; nodes still in use belong to their containers.
    struct Reaper {
        ~Reaper() {
            FreeNode* node = s_pFree;
            s_pFree = nullptr;
            while (node != nullptr) {
                TAVREL_POOL_UNPOISON(node, kBlockSize);
                FreeNode* next = node->pNext;
                ::operator delete(node, std::align_val_t(Align));
                node = next;
            }
        }
    };

    static inline FreeNode* s_pFree = nullptr;
    static inline Reaper s_Reaper;
    static inline std::atomic_flag s_Lock;
};

// A standard allocator whose single-object allocations (list and map nodes) and small arrays
// (short strings) come from CNodePool, so that a container that empties and fills again allocates
// nothing once warm. Small arrays are rounded up to a 16-byte size class.
template <typename T> class CPoolAllocator {
public:
    using value_type = T;

    CPoolAllocator() noexcept = default;
    template <typename U> CPoolAllocator(const CPoolAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n == 1) {
            return static_cast<T*>(Pool::Take());
        }
        if (n <= kSmallCount) {
            return static_cast<T*>(TakeSmall(SizeClass(n)));
        }
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    }

    void deallocate(T* p, size_t n) noexcept {
        if (n == 1) {
            Pool::Give(p);
        } else if (n <= kSmallCount) {
            GiveSmall(SizeClass(n), p);
        } else {
            ::operator delete(p, std::align_val_t(alignof(T)));
        }
    }

    template <typename U> bool operator==(const CPoolAllocator<U>&) const noexcept { return true; }
    template <typename U> bool operator!=(const CPoolAllocator<U>&) const noexcept { return false; }

private:
    // Every pooled block holds the free list's link while it is free.
    static constexpr size_t kAlign = alignof(T) > alignof(void*) ? alignof(T) : alignof(void*);
    using Pool = CNodePool<sizeof(T), kAlign>;

    static constexpr size_t kClassBytes = 16;
    static constexpr size_t kSmallBytes = 64;
    static constexpr size_t kSmallCount = kAlign <= kClassBytes ? kSmallBytes / sizeof(T) : 0;

    static size_t SizeClass(size_t n) { return (n * sizeof(T) + kClassBytes - 1) / kClassBytes; }

    static void* TakeSmall(size_t sizeClass) {
        switch (sizeClass) {
        case 1:
            return CNodePool<16, kAlign>::Take();
        case 2:
            return CNodePool<32, kAlign>::Take();
        case 3:
            return CNodePool<48, kAlign>::Take();
        default:
            return CNodePool<64, kAlign>::Take();
        }
    }

    static void GiveSmall(size_t sizeClass, void* p) {
        switch (sizeClass) {
        case 1:
            CNodePool<16, kAlign>::Give(p);
            break;
        case 2:
            CNodePool<32, kAlign>::Give(p);
            break;
        case 3:
            CNodePool<48, kAlign>::Give(p);
            break;
        default:
            CNodePool<64, kAlign>::Give(p);
            break;
        }
    }
};
