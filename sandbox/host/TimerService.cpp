/*
 * Keeps a virtual clock and calls listeners as their timers fall due while Advance moves it. A
 * listener has at most one timer: adding it again rearms that one. Removal only clears the
 * listener, which frees the place for reuse.
 */
#include "sandbox/host/TimerService.h"

#include "host/TimerListener.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/trace/HostHooks.h"
#include "tavrel/Listeners.h"
#include "tavrel/Tavrel.h"

#include <algorithm>

namespace sandbox {

TimerService::Timer* TimerService::Find(ITimerListener* listener) {
    const auto it = std::find_if(m_Timers.begin(), m_Timers.end(),
                                 [listener](const Timer& t) { return t.pListener == listener; });
    return it == m_Timers.end() ? nullptr : &*it;
}

void TimerService::AddTimer(int32_t /*reserved*/, ITimerListener* listener, int32_t intervalMs,
                            const char* name) {
    const char* text = name == nullptr ? "" : name;
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("timer add " + std::to_string(intervalMs) + " " + QuoteGbk(text));
    }
    // Null marks a free place; such a timer would have nobody to call.
    if (listener == nullptr) {
        m_Hooks.Served("timer");
        return;
    }
    // The listener's own timer is preferred, then a freed place, found by searching for null, and
    // only then does the list grow.
    Timer* timer = Find(listener);
    if (timer == nullptr) {
        timer = Find(nullptr);
    }
    if (timer == nullptr) {
        timer = &m_Timers.emplace_back();
    }
    // A timer that never advanced the clock would fire forever within one step.
    const int32_t interval = std::max(intervalMs, 1);
    timer->pListener = listener;
    timer->nIntervalMs = interval;
    timer->strName.assign(text);
    timer->nDue = m_nNow + interval;
    timer->nArmed = m_nNextArmed++;
    timer->nLife = m_Hooks.CallingLife();
    m_Hooks.Served("timer");
}

void TimerService::RemoveTimer(int32_t /*reserved*/, ITimerListener* listener) {
    Timer* timer = listener != nullptr ? Find(listener) : nullptr;
    // An unknown or null listener leaves no trace line and plays no hook, unlike AddTimer, which
    // traces first.
    if (timer == nullptr) {
        return;
    }
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("timer remove " + QuoteGbk(timer->strName));
    }
    timer->pListener = nullptr;
    m_Hooks.Served("timer");
}

// Ties go to the timer armed first: of two due at 100 with order numbers 1 and 4, number 1 fires.
TimerService::Timer* TimerService::Earliest() {
    Timer* earliest = nullptr;
    for (Timer& t : m_Timers) {
        if (t.pListener == nullptr) {
            continue;
        }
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
        // The next due time counts from the last one, not from target: with interval 30, advancing
        // from 0 by 100 fires at 30, 60 and 90 and leaves 120. This is set before the call, so a
        // listener that rearms or removes its own timer has the last word.
        t->nDue += t->nIntervalMs;
        t->nArmed = m_nNextArmed++;
        ITimerListener* listener = t->pListener;
        // Calls made by the listener are credited to the life that armed the timer.
        const HostHooks::Entry entry(m_Hooks, t->nLife);
        listener->OnTimer(0);
    }
    // The clock reaches target even when no timer was due.
    m_nNow = target;
}

std::optional<int64_t> TimerService::NextDue() const {
    std::optional<int64_t> due;
    for (const Timer& t : m_Timers) {
        if (t.pListener != nullptr && (!due || t.nDue < *due)) {
            due = t.nDue;
        }
    }
    return due;
}

void TimerService::AppendLeftovers(std::vector<std::string>& out, std::optional<uint32_t> life) const {
    for (const Timer& t : m_Timers) {
        if (t.pListener != nullptr && (!life || t.nLife == *life)) {
            out.push_back("timer " + QuoteGbk(t.strName));
        }
    }
}

} // namespace sandbox
