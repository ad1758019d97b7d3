#include "data/ScriptTable.h"

namespace tavrel::data {

ScriptValue* ScriptTable::GetItem(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_Items.size()) {
        return nullptr;
    }
    return &m_Items[static_cast<size_t>(index)];
}

} // namespace tavrel::data
