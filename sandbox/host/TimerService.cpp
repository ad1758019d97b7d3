#include "sandbox/host/TimerService.h"

#include "module/Tavrel.h"
#include "sandbox/host/Gbk.h"
#include "sandbox/host/Trace.h"

#include <algorithm>

namespace sandbox {

void TimerService::AddTimer(int32_t /*reserved*/, ITimerListener* listener, int32_t intervalMs,
                            const char* name) {
    std::string text = name == nullptr ? std::string() : std::string(name);
    if (m_Trace.Enabled()) {
        m_Trace.Add("timer add " + std::to_string(intervalMs) + " " + QuoteGbk(text));
    }
    // A timer that never advanced the clock would fire forever within one step.
    const int32_t interval = std::max(intervalMs, 1);
    Timer timer{listener, interval, std::move(text), m_nNow + interval, m_nNextArmed++};
    const auto it = std::find_if(m_Timers.begin(), m_Timers.end(),
                                 [listener](const Timer& t) { return t.pListener == listener; });
    if (it != m_Timers.end()) {
        *it = std::move(timer);
    } else {
        m_Timers.push_back(std::move(timer));
    }
}

void TimerService::RemoveTimer(int32_t /*reserved*/, ITimerListener* listener) {
    const auto it = std::find_if(m_Timers.begin(), m_Timers.end(),
                                 [listener](const Timer& t) { return t.pListener == listener; });
    if (it == m_Timers.end()) {
        return;
    }
    if (m_Trace.Enabled()) {
        m_Trace.Add("timer remove " + QuoteGbk(it->strName));
    }
    m_Timers.erase(it);
}

TimerService::Timer* TimerService::Earliest() {
    Timer* earliest = nullptr;
    for (Timer& t : m_Timers) {
        if (earliest == nullptr || t.nDue < earliest->nDue ||
            (t.nDue == earliest->nDue && t.nArmed < earliest->nArmed)) {
            earliest = &t;
        }
    }
    return earliest;
}

void TimerService::Advance(int32_t ms) {
    const int64_t target = m_nNow + std::max(ms, 0);
    // The earliest timer is looked up afresh each time: a listener may add or remove timers,
    // its own included, while it fires.
    for (Timer* t = Earliest(); t != nullptr && t->nDue <= target; t = Earliest()) {
        m_nNow = t->nDue;
        t->nDue += t->nIntervalMs;
        t->nArmed = m_nNextArmed++;
        ITimerListener* listener = t->pListener;
        listener->OnTimer(0);
    }
    m_nNow = target;
}

std::optional<int64_t> TimerService::NextDue() const {
    std::optional<int64_t> due;
    for (const Timer& t : m_Timers) {
        if (!due || t.nDue < *due) {
            due = t.nDue;
        }
    }
    return due;
}

void TimerService::AppendLeftovers(std::vector<std::string>& out) const {
    for (const Timer& t : m_Timers) {
        out.push_back("timer " + QuoteGbk(t.strName));
    }
}

} // namespace sandbox
