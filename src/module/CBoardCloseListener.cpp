/*
 * Posts the board's close message for any packet, whatever its bytes, and answers 1.
 */
#include "module/CBoardCloseListener.h"

#include "core/HostCalls.h"
#include "core/ModuleEntry.h"
#include "core/UIMessages.h"

int32_t CBoardCloseListener::OnPacket(const uint8_t*, int32_t) {
    ModuleEntry entry;
    PostToWindow(kWndRecruitBoard, kMsgCloseBoard, 0, 0);
    return 1;
}
