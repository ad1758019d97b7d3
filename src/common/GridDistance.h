#pragma once

#include "host/HostTypes.h"

#include <cstdint>

// Distance in whole cells between two cell positions; 0x7FFFFFFF when they are more than 32 cells
// apart on either axis.
int32_t GridDistance(CellPos a, CellPos b);
