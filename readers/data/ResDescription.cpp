#include "data/ResDescription.h"

#include "toolkit/WinFunctions.h"

#include <algorithm>

namespace tavrel::data {

namespace {

std::string LowerCase(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

} // namespace

ResDescription::ResDescription(std::string className, int32_t typeNumber)
    : m_strClassName(std::move(className)), m_nTypeNumber(typeNumber) {}

ResDescription::~ResDescription() = default;

const char* ResDescription::GetClassName() {
    return m_strClassName.c_str();
}

int32_t ResDescription::GetTypeNumber() {
    return m_nTypeNumber;
}

int32_t ResDescription::GetChildCount() {
    return static_cast<int32_t>(m_Children.size());
}

IResObject* ResDescription::GetChild(int32_t index) {
    if (index < 0 || index >= GetChildCount()) {
        // The module asks only for the children it builds, so an absent one refuses its window.
        const std::string line = "window refused " + Place() + " child " + std::to_string(index) +
                                 ": the description has no such child\n";
        WinOutputDebugString(line.c_str());
        return nullptr;
    }
    return m_Children[static_cast<size_t>(index)].get();
}

int32_t ResDescription::GetInteger(const char* name, int32_t* value) {
    const ResValue* found = Find(name);
    const auto* list = found != nullptr ? std::get_if<std::vector<int32_t>>(found) : nullptr;
    if (list == nullptr || list->size() != 1 || value == nullptr) {
        return 0;
    }
    *value = list->front();
    return 1;
}

const char* ResDescription::GetString(const char* name) {
    const ResValue* found = Find(name);
    const auto* text = found != nullptr ? std::get_if<std::string>(found) : nullptr;
    return text != nullptr ? text->c_str() : nullptr;
}

int32_t ResDescription::GetIntegerList(const char* name, int32_t* values, int32_t capacity) {
    const ResValue* found = Find(name);
    const auto* list = found != nullptr ? std::get_if<std::vector<int32_t>>(found) : nullptr;
    if (list == nullptr || values == nullptr || capacity <= 0) {
        return 0;
    }
    const size_t count = std::min(list->size(), static_cast<size_t>(capacity));
    std::copy_n(list->begin(), count, values);
    return static_cast<int32_t>(count);
}

bool ResDescription::AddProperty(std::string_view name, ResValue value) {
    return m_Properties.emplace(LowerCase(name), std::move(value)).second;
}

void ResDescription::SetProperty(std::string_view name, ResValue value) {
    m_Properties.insert_or_assign(LowerCase(name), std::move(value));
}

void ResDescription::AddChild(std::unique_ptr<ResDescription> child) {
    child->m_pParent = this;
    m_Children.push_back(std::move(child));
}

std::string ResDescription::Place() const {
    const std::string number = std::to_string(m_nTypeNumber);
    return m_pParent != nullptr ? m_pParent->Place() + " child " + number : number;
}

const ResValue* ResDescription::Find(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    const auto it = m_Properties.find(LowerCase(name));
    return it != m_Properties.end() ? &it->second : nullptr;
}

} // namespace tavrel::data
