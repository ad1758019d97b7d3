/*
 * Finds held texts by hash and recycles the least recently used slot when none is free. Each slot
 * in use sits in two index-linked lists at once: the chain of its hash bucket and the order of
 * use. Lookup moves a hit to the front of the order; on a miss it takes a slot from Claim and
 * enters it in both lists.
 */
#include "platform/wndsys/TextRunCache.h"

#include <cstring>

CTextRunCache::CTextRunCache() {
    m_Buckets.fill(kNone);
}

CTextRunCache::~CTextRunCache() = default;

CTextRunCache::Run* CTextRunCache::Lookup(const char* text, bool& fresh) {
    fresh = false;
    uint32_t hash = 2166136261u;
    size_t length = 0;
    for (; text[length] != '\0'; ++length) {
        if (length == kMaxTextBytes) {
            return nullptr;
        }
        hash = (hash ^ static_cast<unsigned char>(text[length])) * 16777619u;
    }
    if (m_Slots.empty()) {
        // Sized once and not again, so the run pointers handed out, and each run's mask pointer
        // into its own slot, stay in place.
        m_Slots.resize(kSlots);
    }
    int16_t& bucket = m_Buckets[hash % kBuckets];
    for (int16_t i = bucket; i != kNone; i = m_Slots[static_cast<size_t>(i)].next) {
        Slot& slot = m_Slots[static_cast<size_t>(i)];
        if (slot.hash == hash && slot.length == length && std::memcmp(slot.text, text, length) == 0) {
            if (i != m_nNewest) {
                Detach(i);
                MakeNewest(i);
            }
            return &slot.run;
        }
    }
    const int16_t index = Claim();
    Slot& slot = m_Slots[static_cast<size_t>(index)];
    slot.hash = hash;
    slot.length = static_cast<uint8_t>(length);
    MakeNewest(index);
    std::memcpy(slot.text, text, length);
    // Resets the fields only: the mask bytes still hold the coverage of any former text.
    slot.run = Run{};
    slot.run.mask = slot.mask;
    // The bucket is read only now, as Claim may have unlinked the oldest slot from this same
    // chain.
    slot.next = bucket;
    bucket = index;
    fresh = true;
    return &slot.run;
}

int16_t CTextRunCache::Claim() {
    if (m_nUsed < kSlots) {
        return static_cast<int16_t>(m_nUsed++);
    }
    const int16_t index = m_nOldest;
    Detach(index);
    Unlink(index);
    return index;
}

void CTextRunCache::Detach(int16_t index) {
    Slot& slot = m_Slots[static_cast<size_t>(index)];
    (slot.newer != kNone ? m_Slots[static_cast<size_t>(slot.newer)].older : m_nNewest) = slot.older;
    (slot.older != kNone ? m_Slots[static_cast<size_t>(slot.older)].newer : m_nOldest) = slot.newer;
    slot.newer = kNone;
    slot.older = kNone;
}

void CTextRunCache::MakeNewest(int16_t index) {
    Slot& slot = m_Slots[static_cast<size_t>(index)];
    slot.older = m_nNewest;
    slot.newer = kNone;
    if (m_nNewest != kNone) {
        m_Slots[static_cast<size_t>(m_nNewest)].newer = index;
    } else {
        m_nOldest = index;
    }
    m_nNewest = index;
}

void CTextRunCache::Unlink(int16_t index) {
    Slot& slot = m_Slots[static_cast<size_t>(index)];
    int16_t* link = &m_Buckets[slot.hash % kBuckets];
    // The slot has to be in its bucket's chain, or the walk would go past the end to index -1.
    while (*link != index) {
        link = &m_Slots[static_cast<size_t>(*link)].next;
    }
    *link = slot.next;
    slot.next = kNone;
}
