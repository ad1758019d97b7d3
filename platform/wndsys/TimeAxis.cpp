/*
 * Keeps timers in an unsorted list and fires them against a clock that moves only when SetTime or
 * Run is given a time. Run asks NextDueBy for the earliest due entry, sets the clock to that
 * entry's due time and calls its listener, until nothing more is due. A timer added from a
 * callback therefore counts from the due time being served.
 */
#include "platform/wndsys/TimeAxis.h"

#include "platform/wndsys/DesktopImpl.h"
#include "platform/wndsys/GameDesktop.h"
#include "toolkit/ITimerListener.h"

#include <algorithm>

namespace wndsys {

TimeAxis::TimeAxis(XDesktop::Impl& desktop) : m_Desktop(desktop) {}

void TimeAxis::AddTimer(ITimerListener* listener, int32_t timerId, int32_t intervalMs, int32_t arg) {
    if (listener == nullptr) {
        return;
    }
    // An interval below a millisecond would fire without end within one run.
    const int32_t period = std::max(intervalMs, 1);
    const Entry entry{listener, timerId, period, arg, m_nNow + period, m_nNextOrder++};
    // Registering a held listener and id again restarts the timer: at time 100 with interval 30 it
    // is next due at 130, whatever was left of the old period.
    if (Entry* existing = Find(listener, timerId)) {
        *existing = entry;
    } else {
        m_Entries.push_back(entry);
    }
    if (IDesktopObserver* observer = m_Desktop.m_pObserver) {
        observer->OnAxisAdd(intervalMs);
    }
}

void TimeAxis::RemoveTimer(ITimerListener* listener, int32_t timerId) {
    const auto it = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& entry) {
        return entry.pListener == listener && entry.nId == timerId;
    });
    if (it == m_Entries.end()) {
        return;
    }
    m_Entries.erase(it);
    if (IDesktopObserver* observer = m_Desktop.m_pObserver) {
        observer->OnAxisRemove();
    }
}

void TimeAxis::SetTime(int64_t nowMs) {
    m_nNow = nowMs;
}

int64_t TimeAxis::GetTime() const {
    return m_nNow;
}

int64_t TimeAxis::NextDue() const {
    // Stays -1 when there are no timers.
    int64_t due = -1;
    for (const Entry& entry : m_Entries) {
        if (due < 0 || entry.nDue < due) {
            due = entry.nDue;
        }
    }
    return due;
}

void TimeAxis::Run(int64_t nowMs) {
    // The entry is looked up afresh for every firing: a callback may add or remove timers.
    while (Entry* entry = NextDueBy(nowMs)) {
        m_nNow = entry->nDue;
        // Moved on before the callback, and from the due time rather than nowMs, so that missed
        // periods are made up: with interval 10 and due at 10, Run(35) fires at 10, 20 and 30 and
        // leaves 40.
        entry->nDue += entry->nInterval;
        // Copied out first, because a callback that changes m_Entries can leave entry dangling.
        ITimerListener* listener = entry->pListener;
        const int32_t arg = entry->nArg;
        listener->OnTimer(arg);
    }
    m_nNow = nowMs;
}

TimeAxis::Entry* TimeAxis::NextDueBy(int64_t nowMs) {
    Entry* best = nullptr;
    for (Entry& entry : m_Entries) {
        if (entry.nDue > nowMs) {
            continue;
        }
        // Position in the list cannot settle a tie: a timer registered again keeps its place but
        // takes a later order number.
        if (best == nullptr || entry.nDue < best->nDue ||
            (entry.nDue == best->nDue && entry.nOrder < best->nOrder)) {
            best = &entry;
        }
    }
    return best;
}

TimeAxis::Entry* TimeAxis::Find(ITimerListener* listener, int32_t timerId) {
    for (Entry& entry : m_Entries) {
        if (entry.pListener == listener && entry.nId == timerId) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace wndsys
