/*
 * Passes each lookup straight to the world it was built with, which must outlive it; nothing is
 * cached or checked here.
 */
#include "sandbox/host/DataCenter.h"

#include "sandbox/world/World.h"

namespace sandbox {

const char* DataCenter::GetLocation(int32_t locationId) {
    return m_World.LocationRecord(locationId);
}

int32_t DataCenter::GetPortraitIcon(int32_t portraitKey, int32_t variant) {
    return m_World.PortraitIcon(portraitKey, variant);
}

const char* DataCenter::GetProfessionName(int32_t professionId) {
    return m_World.ProfessionName(professionId);
}

} // namespace sandbox
