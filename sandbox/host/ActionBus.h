#pragma once

#include "host/ActionService.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class HostServices;

namespace sandbox {

class HostHooks;

// The action bus: action listeners by (code, channel), and the actions the module posts.
class ActionBus final : public IActionService {
public:
    explicit ActionBus(HostHooks& hooks) : m_Hooks(hooks) {}
    // The services the module was handed: its posts should name their local player as sender.
    void SetHost(const HostServices* host) { m_pHost = host; }

    void PostAction(const void* data, int32_t length, int32_t action, int32_t channel,
                    ICharacter* sender) override;
    int32_t AddActionListener(IActionListener* listener, uint16_t action, int32_t channel, int32_t reserved,
                              const char* name) override;
    int32_t RemoveActionListener(IActionListener* listener, uint16_t action, int32_t channel,
                                 int32_t reserved) override;

    // Refuses every registration of (action, channel), or only the next one.
    void Refuse(int32_t action, int32_t channel, bool once = false) {
        (once ? m_RefusedOnce : m_Refused).insert({action, channel});
    }

    // Hands the action to the listeners of (code, channel) in registration order; without a
    // channel, that of the first registration for the code. Returns how many heard it.
    int Deliver(uint16_t code, std::optional<int32_t> channel, const std::vector<uint8_t>& data);

    // The registrations still held, of every module or of the module of one life.
    void AppendLeftovers(std::vector<std::string>& out, std::optional<uint32_t> life = std::nullopt) const;

private:
    struct Registration {
        uint64_t nSerial;
        IActionListener* pListener;
        uint16_t nAction;
        int32_t nChannel;
        uint32_t nLife; // of the module that registered
    };

    HostHooks& m_Hooks;
    const HostServices* m_pHost = nullptr;
    std::vector<Registration> m_Registrations;
    std::set<std::pair<int32_t, int32_t>> m_Refused;
    std::set<std::pair<int32_t, int32_t>> m_RefusedOnce;
    uint64_t m_nNextSerial = 0;
};

} // namespace sandbox
