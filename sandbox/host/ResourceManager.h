#pragma once

#include "host/DataServices.h"

#include <cstdint>
#include <map>
#include <memory>

namespace sandbox {

// Icons by their 4-byte key (kind 17). An icon has no bitmap yet.
class ResourceManager final : public IResourceManager {
public:
    IResource* GetResource(int32_t kind, const void* key, int32_t keyLength) override;

    void AddIcon(uint32_t key);

private:
    class Icon final : public IResource {
    public:
        IBitmap* GetBitmap() override { return nullptr; }
    };

    std::map<uint32_t, std::unique_ptr<Icon>> m_Icons;
};

} // namespace sandbox
