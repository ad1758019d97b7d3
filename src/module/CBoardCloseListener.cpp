/*
 * Asks the recruit board to close on each delivery, whatever the data, and answers 1.
 */
#include "module/CBoardCloseListener.h"

#include "module/HostCalls.h"
#include "module/ModuleEntry.h"
#include "module/UIMessages.h"

int32_t CBoardCloseListener::OnPacket(const uint8_t*, int32_t) {
    ModuleEntry entry;
    PostToWindow(kWndRecruitBoard, kMsgCloseBoard, 0, 0);
    return 1;
}
