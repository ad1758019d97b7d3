#pragma once

#include "host/DataServices.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace sandbox {

// Icons (kind 17) by their 4-byte key, each showing an image from the data folder.
class ResourceManager final : public IResourceManager {
public:
    ResourceManager() = default;
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    IResource* GetResource(int32_t kind, const void* key, int32_t keyLength) override;

    // Gives the key the image of that name, replacing what it had. An image that cannot be loaded
    // leaves the icon without a bitmap.
    void AddIcon(uint32_t key, const std::string& imageName);

private:
    class Icon final : public IResource {
    public:
        explicit Icon(IBitmap* bitmap) : m_pBitmap(bitmap) {}
        ~Icon();
        Icon(const Icon&) = delete;
        Icon& operator=(const Icon&) = delete;

        IBitmap* GetBitmap() override { return m_pBitmap; }

    private:
        IBitmap* m_pBitmap;
    };

    std::map<uint32_t, std::unique_ptr<Icon>> m_Icons;
};

} // namespace sandbox
