#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sandbox::net {

// What waits to be written to one client, in two buffers: the one being written, which stays as
// it is until its write is done, and the one new frames are appended to. Its cost is what the two
// hold allocated, whatever the frames; a buffer that grew large is given back once written.
class OutgoingBytes {
public:
    // A buffer that grew past this is freed once it is written.
    static constexpr size_t kKeptCapacity = 64 * 1024;

    void Append(std::span<const uint8_t> bytes);
    // What to write next (empty when nothing waits); it stays valid until Written().
    std::span<const uint8_t> Next();
    // The bytes of the last Next() are written.
    void Written();
    // Frees what is not being written.
    void DropQueued();
    // Frees everything; nothing may be being written.
    void Release();

    bool Empty() const { return m_Writing.empty() && m_Queued.empty(); }
    size_t Size() const { return m_Writing.size() + m_Queued.size(); }
    // The bytes allocated.
    size_t Cost() const { return m_Writing.capacity() + m_Queued.capacity(); }

private:
    std::vector<uint8_t> m_Writing;
    std::vector<uint8_t> m_Queued;
};

} // namespace sandbox::net
