#pragma once

#include "host/Messaging.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

class HostHooks;

// A notice the module posted and the hub keeps until it is handed back or withdrawn. Its copy of
// the posted bytes is a fixed one, so that posting allocates nothing: notices come back in
// 520-byte records that carry at most kMaxData of them.
struct Notice {
    static constexpr size_t kMaxData = 512;

    int32_t nType;
    int32_t nHandle;
    std::array<uint8_t, kMaxData> data;
    size_t nLength; // of data, cut at kMaxData

    std::span<const uint8_t> Data() const { return {data.data(), nLength}; }
};

// The event hub: packet listeners by (type, code) and the notices waiting to be handed back.
class EventHub final : public IEventHub {
public:
    explicit EventHub(HostHooks& hooks);

    int32_t AddListener(IPacketListener* listener, int32_t type, int32_t code) override;
    void RemoveListener(IPacketListener* listener, int32_t type, int32_t code) override;
    int32_t PostNotice(int32_t type, const void* data, int32_t length) override;
    void WithdrawNotice(int32_t handle) override;
    void WithdrawNotices(int32_t type) override;

    // Refuses every registration of (type, code), or only the next one.
    void Refuse(int32_t type, int32_t code, bool once = false) {
        (once ? m_RefusedOnce : m_Refused).insert({type, code});
    }

    // Every listener of (type, code) hears the body in registration order; the answer is the first
    // one's, nullopt when nobody listens.
    std::optional<int32_t> Deliver(int32_t type, int32_t code, const std::vector<uint8_t>& body);

    // The waiting notices, oldest first.
    const std::vector<Notice>& Notices() const { return m_Notices; }
    // Removes the notice of that handle and gives it; nullopt when it no longer waits.
    std::optional<Notice> Take(int32_t handle);

    // The registrations still held, of every module or of the module of one life.
    void AppendLeftovers(std::vector<std::string>& out, std::optional<uint32_t> life = std::nullopt) const;

private:
    struct Registration {
        uint64_t nSerial;
        IPacketListener* pListener;
        int32_t nType;
        int32_t nCode;
        uint32_t nLife; // of the module that registered
    };

    HostHooks& m_Hooks;
    std::vector<Registration> m_Registrations;
    std::set<std::pair<int32_t, int32_t>> m_Refused;
    std::set<std::pair<int32_t, int32_t>> m_RefusedOnce;
    // Reserved up front: a post while fewer than kReservedNotices wait allocates nothing.
    static constexpr size_t kReservedNotices = 64;
    std::vector<Notice> m_Notices;
    uint64_t m_nNextSerial = 0;
    uint32_t m_nNextHandle = 0;
};

} // namespace sandbox
