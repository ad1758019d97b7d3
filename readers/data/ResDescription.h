#pragma once

#include "toolkit/IResObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrel::data {

// A property's value: integers (a lone integer is a list of one) or a GBK text.
using ResValue = std::variant<std::vector<int32_t>, std::string>;

// One window description of a UI package, as the package's text gave it. Its children belong to it.
class ResDescription final : public IResObject {
public:
    ResDescription(std::string className, int32_t typeNumber);
    ~ResDescription();
    ResDescription(const ResDescription&) = delete;
    ResDescription& operator=(const ResDescription&) = delete;

    const char* GetClassName() override;
    int32_t GetTypeNumber() override;
    int32_t GetChildCount() override;
    IResObject* GetChild(int32_t index) override;
    int32_t GetInteger(const char* name, int32_t* value) override;
    const char* GetString(const char* name) override;
    int32_t GetIntegerList(const char* name, int32_t* values, int32_t capacity) override;

    // False, and the value kept, when the description already has a property of that name.
    bool AddProperty(std::string_view name, ResValue value);
    // Adds the property or replaces its value.
    void SetProperty(std::string_view name, ResValue value);
    void AddChild(std::unique_ptr<ResDescription> child);

private:
    const ResValue* Find(const char* name) const;
    // "481", or "481 child 2" for a child, as the reasons name a description.
    std::string Place() const;

    std::string m_strClassName;
    int32_t m_nTypeNumber;
    // Keyed by the lower-case name.
    std::map<std::string, ResValue, std::less<>> m_Properties;
    std::vector<std::unique_ptr<ResDescription>> m_Children;
    ResDescription* m_pParent = nullptr;
};

} // namespace tavrel::data
