#pragma once

#include "tavrel/Listeners.h"

// Closes the recruit board when the host's (5, 4) event arrives.
class CBoardCloseListener final : public IPacketListener {
public:
    int32_t OnPacket(const uint8_t* data, int32_t length) override;
    virtual ~CBoardCloseListener() = default;
};
