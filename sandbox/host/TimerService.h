#pragma once

#include "host/DataServices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

class HostHooks;

// Timers on the sandbox's virtual clock. A listener has at most one timer: RemoveTimer names only
// the listener, so adding a timer for a listener that has one replaces it. A removed timer's place
// is kept for the next one, so that adding and removing timers allocates nothing once warm.
class TimerService final : public ITimerService {
public:
    explicit TimerService(HostHooks& hooks) : m_Hooks(hooks) {}

    void AddTimer(int32_t reserved, ITimerListener* listener, int32_t intervalMs, const char* name) override;
    void RemoveTimer(int32_t reserved, ITimerListener* listener) override;

    // Moves the clock on by ms and fires every timer that falls due on the way, in time order
    // (timers due at the same moment in the order they were armed), each re-armed by its interval.
    void Advance(int32_t ms);
    int64_t Now() const { return m_nNow; }
    // When the next timer falls due; nullopt without timers.
    std::optional<int64_t> NextDue() const;

    // The timers still armed, of every module or of the module of one life.
    void AppendLeftovers(std::vector<std::string>& out, std::optional<uint32_t> life = std::nullopt) const;

private:
    struct Timer {
        ITimerListener* pListener; // null: a free place
        int32_t nIntervalMs;
        std::string strName; // GBK
        int64_t nDue;
        uint64_t nArmed; // order of arming, for timers due at the same moment
        uint32_t nLife;  // of the module that armed it
    };

    Timer* Earliest();
    Timer* Find(ITimerListener* listener);

    HostHooks& m_Hooks;
    std::vector<Timer> m_Timers;
    int64_t m_nNow = 0;
    uint64_t m_nNextArmed = 0;
};

} // namespace sandbox
