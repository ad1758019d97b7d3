#pragma once

#include "host/DataServices.h"

namespace sandbox {

class World;

// The data center answers from the world's tables.
class DataCenter final : public IDataCenter {
public:
    explicit DataCenter(const World& world) : m_World(world) {}

    const char* GetLocation(int32_t locationId) override;
    int32_t GetPortraitIcon(int32_t portraitKey, int32_t variant) override;
    const char* GetProfessionName(int32_t professionId) override;

private:
    const World& m_World;
};

} // namespace sandbox
