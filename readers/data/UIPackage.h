#pragma once

#include "data/ResDescription.h"
#include "host/DataServices.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace tavrel::data {

// An opened UI package: its window descriptions by number.
class UIPackage final : public IUIPackage {
public:
    explicit UIPackage(std::map<int32_t, std::unique_ptr<ResDescription>> descriptions)
        : m_Descriptions(std::move(descriptions)) {}

    // Null, with a line to the debug output, for a number the package does not describe.
    IResObject* GetDescription(int32_t number) override;

    // The numbers it describes, in ascending order.
    std::vector<int32_t> Numbers() const;

private:
    std::map<int32_t, std::unique_ptr<ResDescription>> m_Descriptions;
};

} // namespace tavrel::data
