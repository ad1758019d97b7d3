#pragma once

#include "toolkit/ITimeAxis.h"
#include "toolkit/WndSysApi.h"
#include "toolkit/XDesktop.h"

#include <cstdint>
#include <vector>

namespace wndsys {

// The desktop's timers on the host's clock. Every timer is keyed by its listener and id and fires
// in order of its due time, timers due at the same time in the order they were registered.
class TOOLKIT_LOCAL TimeAxis final : public ITimeAxis {
public:
    explicit TimeAxis(XDesktop::Impl& desktop);

    void AddTimer(ITimerListener* listener, int32_t timerId, int32_t intervalMs, int32_t arg) override;
    void RemoveTimer(ITimerListener* listener, int32_t timerId) override;

    void SetTime(int64_t nowMs);
    int64_t GetTime() const;
    int64_t NextDue() const;
    void Run(int64_t nowMs);

private:
    struct Entry {
        ITimerListener* pListener;
        int32_t nId;
        int32_t nInterval;
        int32_t nArg;
        int64_t nDue;
        uint64_t nOrder;
    };

    // The entry that fires next, or null when none is due by the time.
    Entry* NextDueBy(int64_t nowMs);
    Entry* Find(ITimerListener* listener, int32_t timerId);

    // Whose observer hears of registrations.
    XDesktop::Impl& m_Desktop;
    std::vector<Entry> m_Entries;
    int64_t m_nNow = 0;
    uint64_t m_nNextOrder = 0;
};

} // namespace wndsys
