#include "sandbox/net/OutgoingBytes.h"

#include <utility>

namespace sandbox::net {

void OutgoingBytes::Append(std::span<const uint8_t> bytes) {
    m_Queued.insert(m_Queued.end(), bytes.begin(), bytes.end());
}

std::span<const uint8_t> OutgoingBytes::Next() {
    if (m_Writing.empty()) {
        std::swap(m_Writing, m_Queued);
    }
    return m_Writing;
}

void OutgoingBytes::Written() {
    m_Writing.clear();
    if (m_Writing.capacity() > kKeptCapacity) {
        std::vector<uint8_t>().swap(m_Writing);
    }
    if (m_Queued.empty() && m_Queued.capacity() > kKeptCapacity) {
        std::vector<uint8_t>().swap(m_Queued);
    }
}

void OutgoingBytes::DropQueued() {
    std::vector<uint8_t>().swap(m_Queued);
}

void OutgoingBytes::Release() {
    std::vector<uint8_t>().swap(m_Writing);
    std::vector<uint8_t>().swap(m_Queued);
}

} // namespace sandbox::net
