#pragma once

#include <cstdint>

// Called by the host's timer service and by the toolkit's time axis.
class ITimerListener {
public:
    virtual void OnTimer(int32_t arg) = 0;

protected:
    ~ITimerListener() = default;
};
