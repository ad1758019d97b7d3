#include "sandbox/host/ActionBus.h"

#include "host/HostServices.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/trace/HostHooks.h"
#include "sandbox/wire/TraceText.h"
#include "tavrel/Listeners.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace sandbox {

namespace {

constexpr int32_t kSnapshotAction = 23;
constexpr int32_t kSnapshotChannel = 12;
constexpr int32_t kSnapshotLength = 82;

// An action handed to a listener: its code and its own copy of exactly the data's size, so that
// the address sanitizer catches a read past the end.
class HostAction final : public IAction {
public:
    // The block is allocated even for empty data, so GetData then gives a non-null pointer with a
    // size of 0. The copy is skipped because data() of an empty vector may be null.
    HostAction(uint16_t code, const std::vector<uint8_t>& data)
        : m_nCode(code), m_pData(std::make_unique<uint8_t[]>(data.size())),
          m_nSize(static_cast<int32_t>(data.size())) {
        if (!data.empty()) {
            std::memcpy(m_pData.get(), data.data(), data.size());
        }
    }

    uint16_t GetCode() override { return m_nCode; }
    const void* GetData(int32_t* size) override {
        if (size != nullptr) {
            *size = m_nSize;
        }
        // The pointer is good only while this action lives, which is the length of one Deliver
        // call, and every listener of that call reads the same block.
        return m_pData.get();
    }

private:
    uint16_t m_nCode;
    std::unique_ptr<uint8_t[]> m_pData;
    int32_t m_nSize;
};

std::string Pair(int32_t action, int32_t channel) {
    return std::to_string(action) + " " + std::to_string(channel);
}

} // namespace

void ActionBus::PostAction(const void* data, int32_t length, int32_t action, int32_t channel,
                           ICharacter* sender) {
    // All four conditions must hold before the data is read as a snapshot: DescribeSnapshot is
    // told to expect 82 bytes. A post of 81 bytes on the same pair is traced as "action post 23 12
    // len=81" instead.
    const bool snapshot = action == kSnapshotAction && channel == kSnapshotChannel &&
                          length == kSnapshotLength && data != nullptr;
    if (m_Hooks.Tracing()) {
        std::string line;
        if (snapshot) {
            line = DescribeSnapshot(static_cast<const uint8_t*>(data), kSnapshotLength);
        } else {
            line = "action post " + Pair(action, channel) + " len=" + std::to_string(length);
        }
        // The local player posts; any other sender is worth a look.
        if (m_pHost != nullptr && sender != m_pHost->m_pLocalPlayer) {
            line += sender == nullptr ? " sender=null" : " sender=" + std::to_string(sender->GetRoleId());
        }
        m_Hooks.TraceCall(std::move(line));
    }
    // Outside the tracing branch, so that a snapshot counts as served whether or not a trace is
    // being written.
    if (snapshot) {
        m_Hooks.Served("snapshot");
    }
}

int32_t ActionBus::AddActionListener(IActionListener* listener, uint16_t action, int32_t channel,
                                     int32_t /*reserved*/, const char* name) {
    const bool refused =
        m_Refused.count({action, channel}) != 0 || m_RefusedOnce.erase({action, channel}) != 0;
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("listen action " + Pair(action, channel) + " " +
                          QuoteGbk(name == nullptr ? "" : name) + (refused ? " refused" : ""));
    }
    if (refused) {
        m_Hooks.Served("listen");
        return 0;
    }
    m_Registrations.push_back({m_nNextSerial++, listener, action, channel, m_Hooks.CallingLife()});
    m_Hooks.Served("listen");
    return 1;
}

int32_t ActionBus::RemoveActionListener(IActionListener* listener, uint16_t action, int32_t channel,
                                        int32_t /*reserved*/) {
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("unlisten action " + Pair(action, channel));
    }
    const auto it = std::find_if(m_Registrations.begin(), m_Registrations.end(), [&](const Registration& r) {
        return r.pListener == listener && r.nAction == action && r.nChannel == channel;
    });
    if (it == m_Registrations.end()) {
        m_Hooks.Served("unlisten");
        return 0;
    }
    m_Registrations.erase(it);
    m_Hooks.Served("unlisten");
    return 1;
}

int ActionBus::Deliver(uint16_t code, std::optional<int32_t> channel, const std::vector<uint8_t>& data) {
    if (!channel) {
        const auto first = std::find_if(m_Registrations.begin(), m_Registrations.end(),
                                        [code](const Registration& r) { return r.nAction == code; });
        if (first == m_Registrations.end()) {
            return 0;
        }
        channel = first->nChannel;
    }
    std::vector<uint64_t> serials;
    for (const Registration& r : m_Registrations) {
        if (r.nAction == code && r.nChannel == *channel) {
            serials.push_back(r.nSerial);
        }
    }
    HostAction action(code, data);
    int heard = 0;
    for (uint64_t serial : serials) {
        // A listener may withdraw itself or another one while it handles the action.
        const auto it = std::find_if(m_Registrations.begin(), m_Registrations.end(),
                                     [serial](const Registration& r) { return r.nSerial == serial; });
        if (it != m_Registrations.end()) {
            const HostHooks::Entry entry(m_Hooks, it->nLife);
            it->pListener->OnAction(&action);
            ++heard;
        }
    }
    return heard;
}

void ActionBus::AppendLeftovers(std::vector<std::string>& out, std::optional<uint32_t> life) const {
    for (const Registration& r : m_Registrations) {
        if (life && r.nLife != *life) {
            continue;
        }
        out.push_back("action " + Pair(r.nAction, r.nChannel));
    }
}

} // namespace sandbox
