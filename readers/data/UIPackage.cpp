#include "data/UIPackage.h"

#include "toolkit/WinFunctions.h"

#include <string>

namespace tavrel::data {

IResObject* UIPackage::GetDescription(int32_t number) {
    const auto it = m_Descriptions.find(number);
    if (it == m_Descriptions.end()) {
        // The module asks only for the windows it builds, so an absent one refuses its start.
        const std::string line =
            "window refused " + std::to_string(number) + ": the package has no such window\n";
        WinOutputDebugString(line.c_str());
        return nullptr;
    }
    return it->second.get();
}

std::vector<int32_t> UIPackage::Numbers() const {
    std::vector<int32_t> numbers;
    for (const auto& [number, description] : m_Descriptions) {
        numbers.push_back(number);
    }
    return numbers;
}

} // namespace tavrel::data
