#pragma once

#include "host/DataServices.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tavrel::data {

// One table of a loaded script table file: its values in order.
class ScriptTable final : public IScriptTable {
public:
    int32_t GetCount() override { return static_cast<int32_t>(m_Items.size()); }
    int32_t Reserved1() override { return 0; }
    int32_t Reserved2() override { return 0; }
    int32_t Reserved3() override { return 0; }
    // Null outside the table.
    ScriptValue* GetItem(int32_t index) override;

    void Append(const ScriptValue& value) { m_Items.push_back(value); }

private:
    std::vector<ScriptValue> m_Items;
};

// Everything one load made: the tables, the first of which holds the rows, and the texts that
// text records point at. A sink may rewrite the records it reads, so what the loader owns is held
// here and never reached through a record.
struct LoadedTable {
    std::deque<ScriptTable> tables;
    std::deque<std::string> texts;

    LoadedTable() { tables.emplace_back(); }
    ScriptTable& Rows() { return tables.front(); }
};

} // namespace tavrel::data
