/*
 * Looks up icons by key and ties each icon's image to its lifetime: AddIcon loads the bitmap, and
 * the icon's destructor gives it back to the image loader.
 */
#include "sandbox/host/ResourceManager.h"

#include "toolkit/CImageLoader.h"

#include <cstring>

namespace sandbox {

ResourceManager::~ResourceManager() = default;

ResourceManager::Icon::~Icon() {
    CImageLoader::GetInstance()->FreeImage(m_pBitmap);
}

IResource* ResourceManager::GetResource(int32_t kind, const void* key, int32_t keyLength) {
    uint32_t value = 0;
    if (kind != kResourceIcon || key == nullptr || keyLength != static_cast<int32_t>(sizeof(value))) {
        return nullptr;
    }
    // The key arrives as raw bytes that may not be aligned for a uint32_t, hence the copy.
    std::memcpy(&value, key, sizeof(value));
    const auto it = m_Icons.find(value);
    return it == m_Icons.end() ? nullptr : it->second.get();
}

void ResourceManager::AddIcon(uint32_t key, const std::string& imageName) {
    // Replacing an icon destroys the old one, so pointers GetResource gave out for that key end
    // here.
    m_Icons[key] = std::make_unique<Icon>(CImageLoader::GetInstance()->LoadImageA(imageName.c_str()));
}

} // namespace sandbox
