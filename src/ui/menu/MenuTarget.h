#pragma once

#include "host/HostTypes.h"

#include <cstdint>

// The character the last menu was opened for; every menu command acts on it.
struct MenuTarget {
    uint32_t nObjIdLow = kNoObjectHalf;
    uint32_t nObjIdHigh = kNoObjectHalf;
    int32_t nRoleId = 0;
    char szName[32] = {};
    // Always 0: a name that fills szName is still a text the host can read.
    char cNameEnd = '\0';
};
