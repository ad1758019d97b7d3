#pragma once

#include <cstdint>

// Called by the toolkit's time axis, and by the host's timer service.
class ITimerListener {
public:
    virtual void OnTimer(int32_t arg) = 0;

protected:
    ~ITimerListener() = default;
};
