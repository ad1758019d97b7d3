/*
 * Keeps two independent stores for the module: packet listeners, which Deliver calls, and posted
 * notices, which wait until they are taken or withdrawn. Calls from the module are traced first,
 * then change the store, and report to the hooks last, so a step played there sees the finished
 * change. Serials identify registrations while the list changes under a running delivery.
 */
#include "sandbox/host/EventHub.h"

#include "sandbox/trace/HostHooks.h"
#include "tavrel/Listeners.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace sandbox {

namespace {
std::string Pair(int32_t type, int32_t code) {
    return std::to_string(type) + " " + std::to_string(code);
}
} // namespace

EventHub::EventHub(HostHooks& hooks) : m_Hooks(hooks) {
    // Erasing keeps a vector's capacity, so this one reservation lasts as notices come and go.
    m_Notices.reserve(kReservedNotices);
}

int32_t EventHub::AddListener(IPacketListener* listener, int32_t type, int32_t code) {
    // The one-time refusal is looked up second: while a standing refusal matches, it stays
    // unspent.
    const bool refused = m_Refused.count({type, code}) != 0 || m_RefusedOnce.erase({type, code}) != 0;
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("listen hub " + Pair(type, code) + (refused ? " refused" : ""));
    }
    if (refused) {
        m_Hooks.Served("listen");
        return 0;
    }
    // The same listener may register twice for one pair; it then hears each message twice.
    m_Registrations.push_back({m_nNextSerial++, listener, type, code, m_Hooks.CallingLife()});
    m_Hooks.Served("listen");
    return 1;
}

void EventHub::RemoveListener(IPacketListener* listener, int32_t type, int32_t code) {
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("unlisten hub " + Pair(type, code));
    }
    const auto it = std::find_if(m_Registrations.begin(), m_Registrations.end(), [&](const Registration& r) {
        return r.pListener == listener && r.nType == type && r.nCode == code;
    });
    // Takes out only the oldest match, so a double registration needs two removals; an unknown one
    // is ignored.
    if (it != m_Registrations.end()) {
        m_Registrations.erase(it);
    }
    m_Hooks.Served("unlisten");
}

int32_t EventHub::PostNotice(int32_t type, const void* data, int32_t length) {
    const auto handle = static_cast<int32_t>(m_nNextHandle++);
    Notice& notice = m_Notices.emplace_back();
    notice.nType = type;
    notice.nHandle = handle;
    // Null data or a length of zero or less gives an empty notice; 600 bytes are cut to 512.
    notice.nLength =
        data == nullptr || length <= 0 ? 0 : std::min(static_cast<size_t>(length), Notice::kMaxData);
    if (notice.nLength > 0) {
        std::memcpy(notice.data.data(), data, notice.nLength);
    }
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall(
            "notice post type=" + std::to_string(type) + " handle=" + std::to_string(handle) +
            " sub=" + (notice.nLength == 0 ? std::string("-") : std::to_string(notice.data[0])));
    }
    m_Hooks.Served("notice");
    // The local handle is returned, not the notice's field, since a hooked step may already have
    // withdrawn the notice.
    return handle;
}

void EventHub::WithdrawNotice(int32_t handle) {
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("notice withdraw " + std::to_string(handle));
    }
    std::erase_if(m_Notices, [handle](const Notice& n) { return n.nHandle == handle; });
    m_Hooks.Served("notice");
}

void EventHub::WithdrawNotices(int32_t type) {
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("notice withdraw-type " + std::to_string(type));
    }
    std::erase_if(m_Notices, [type](const Notice& n) { return n.nType == type; });
    m_Hooks.Served("notice");
}

std::optional<int32_t> EventHub::Deliver(int32_t type, int32_t code, const std::vector<uint8_t>& body) {
    // A copy of exactly the body's size, so that the address sanitizer catches a read past its
    // end; an empty body still gets its own (empty) block.
    const auto copy = std::make_unique<uint8_t[]>(body.size());
    if (!body.empty()) {
        std::memcpy(copy.get(), body.data(), body.size());
    }
    // Fixes who hears this message before anyone is called: a listener added during the delivery
    // waits for the next one.
    std::vector<uint64_t> serials;
    for (const Registration& r : m_Registrations) {
        if (r.nType == type && r.nCode == code) {
            serials.push_back(r.nSerial);
        }
    }
    std::optional<int32_t> answer;
    for (uint64_t serial : serials) {
        // A listener may withdraw itself or another one while it handles the message.
        const auto it = std::find_if(m_Registrations.begin(), m_Registrations.end(),
                                     [serial](const Registration& r) { return r.nSerial == serial; });
        if (it == m_Registrations.end()) {
            continue;
        }
        const HostHooks::Entry entry(m_Hooks, it->nLife);
        // The iterator is not used after this call, because the listener may have changed the
        // list.
        const int32_t result = it->pListener->OnPacket(copy.get(), static_cast<int32_t>(body.size()));
        // Later listeners still hear the body, but their results are dropped.
        if (!answer) {
            answer = result;
        }
    }
    return answer;
}

std::optional<Notice> EventHub::Take(int32_t handle) {
    const auto it = std::find_if(m_Notices.begin(), m_Notices.end(),
                                 [handle](const Notice& n) { return n.nHandle == handle; });
    if (it == m_Notices.end()) {
        return std::nullopt;
    }
    // Moved out before the erase, which would overwrite or destroy the element.
    Notice notice = std::move(*it);
    m_Notices.erase(it);
    return notice;
}

void EventHub::AppendLeftovers(std::vector<std::string>& out, std::optional<uint32_t> life) const {
    for (const Registration& r : m_Registrations) {
        if (!life || r.nLife == *life) {
            out.push_back("hub " + Pair(r.nType, r.nCode));
        }
    }
}

} // namespace sandbox
