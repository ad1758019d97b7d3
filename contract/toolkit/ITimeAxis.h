#pragma once

#include <cstdint>

class ITimerListener;

// The desktop's timers: OnTimer(arg) every interval until removed.
class ITimeAxis {
public:
    // A listener already registered under that id is given the new interval and argument.
    virtual void AddTimer(ITimerListener* listener, int32_t timerId, int32_t intervalMs, int32_t arg) = 0;
    virtual void RemoveTimer(ITimerListener* listener, int32_t timerId) = 0;

protected:
    ~ITimeAxis() = default;
};
