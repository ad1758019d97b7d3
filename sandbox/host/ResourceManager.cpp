#include "sandbox/host/ResourceManager.h"

#include <cstring>

namespace sandbox {

IResource* ResourceManager::GetResource(int32_t kind, const void* key, int32_t keyLength) {
    uint32_t value = 0;
    if (kind != kResourceIcon || key == nullptr || keyLength != static_cast<int32_t>(sizeof(value))) {
        return nullptr;
    }
    std::memcpy(&value, key, sizeof(value));
    const auto it = m_Icons.find(value);
    return it == m_Icons.end() ? nullptr : it->second.get();
}

void ResourceManager::AddIcon(uint32_t key) {
    auto& icon = m_Icons[key];
    if (!icon) {
        icon = std::make_unique<Icon>();
    }
}

} // namespace sandbox
