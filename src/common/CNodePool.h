#pragma once

#include <atomic>
#include <cstddef>
#include <new>

// Keeps freed nodes of one size for reuse, so that a container that grows and shrinks around the
// same size allocates nothing once it has been as large as it gets. The free nodes go back to the
// system when the library is unloaded.
template <size_t Size, size_t Align> class CNodePool {
public:
    static void* Take() {
        Lock();
        FreeNode* node = s_pFree;
        if (node != nullptr) {
            s_pFree = node->pNext;
        }
        Unlock();
        if (node != nullptr) {
            return node;
        }
        return ::operator new(Size < sizeof(FreeNode) ? sizeof(FreeNode) : Size, std::align_val_t(Align));
    }

    static void Give(void* p) {
        (void)&s_Reaper;
        FreeNode* node = static_cast<FreeNode*>(p);
        Lock();
        node->pNext = s_pFree;
        s_pFree = node;
        Unlock();
    }

private:
    struct FreeNode {
        FreeNode* pNext;
    };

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
