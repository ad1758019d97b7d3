// The portrait table's reading of script values: a table of rows built from the input, with cells
// of every kind (nil, integers, floating values, texts, nested tables, tables met again and kinds
// the loader does not know), handed to CHeadTable as the host's loader hands a loaded table.

#include "data/ScriptTable.h"
#include "portrait/CHeadTable.h"
#include "support/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int kMaxDepth = 4;
constexpr uint8_t kMaxItems = 16;

class TableBuilder {
public:
    explicit TableBuilder(fuzz::FuzzInput& in) : m_In(in) {}

    tavrel::data::LoadedTable& Build() {
        const uint8_t rows = m_In.U8();
        for (uint8_t i = 0; i < rows && !m_In.Empty(); ++i) {
            m_Table.Rows().Append(Value(1));
        }
        return m_Table;
    }

private:
    ScriptValue Value(int depth) {
        ScriptValue value{};
        switch (m_In.U8() % 7) {
        case 0:
            value.nTag = ScriptValue::kNil;
            break;
        case 1:
            value.nTag = ScriptValue::kInteger;
            value.nInteger = m_In.I32();
            break;
        case 2: {
            value.nTag = ScriptValue::kFloat;
            uint8_t bits[sizeof(double)] = {};
            for (uint8_t& bit : bits) {
                bit = m_In.U8();
            }
            std::memcpy(&value.dFloat, bits, sizeof(bits));
            break;
        }
        case 3:
            value.nTag = ScriptValue::kText;
            value.pszText = m_Table.texts.emplace_back(m_In.Text(m_In.U8())).c_str();
            break;
        case 4: {
            value.nTag = ScriptValue::kTable;
            tavrel::data::ScriptTable& table = m_Table.tables.emplace_back();
            value.pTable = &table;
            const uint8_t items = depth < kMaxDepth ? m_In.U8() % kMaxItems : 0;
            for (uint8_t i = 0; i < items; ++i) {
                table.Append(Value(depth + 1));
            }
            break;
        }
        case 5: {
            // A table met again, the rows themselves included.
            value.nTag = ScriptValue::kTable;
            value.pTable = &m_Table.tables[m_In.U8() % m_Table.tables.size()];
            break;
        }
        default: {
            // A kind the loader does not know; its payload must never be read.
            const int32_t tag = m_In.I32();
            value.nTag = tag >= ScriptValue::kNil && tag <= ScriptValue::kTable ? -1 - tag : tag;
            value.nInteger = m_In.I32();
            break;
        }
        }
        return value;
    }

    fuzz::FuzzInput& m_In;
    tavrel::data::LoadedTable m_Table;
};

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "portrait table: %s\n", what);
        std::abort();
    }
}

bool IsReadable(const ScriptValue* cell) {
    return cell != nullptr && (cell->nTag == ScriptValue::kInteger || cell->nTag == ScriptValue::kFloat ||
                               cell->nTag == ScriptValue::kText);
}

// The rows whose first five cells could be read, as the table read them; the last row of a key wins.
std::map<int32_t, std::vector<int32_t>> ReadRows(tavrel::data::ScriptTable& rows) {
    std::map<int32_t, std::vector<int32_t>> read;
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
        ScriptValue* row = rows.GetItem(i);
        if (row->nTag != ScriptValue::kTable || row->pTable == nullptr || row->pTable->GetCount() < 5) {
            continue;
        }
        std::vector<int32_t> cells;
        for (int32_t c = 0; c < 5 && IsReadable(row->pTable->GetItem(c)); ++c) {
            cells.push_back(c);
        }
        if (cells.size() < 5) {
            continue;
        }
        for (int32_t c = 0; c < 5; ++c) {
            const ScriptValue* cell = row->pTable->GetItem(c);
            Check(cell->nTag == ScriptValue::kInteger, "a cell of a usable row is left unread");
            cells[static_cast<size_t>(c)] = cell->nInteger;
        }
        read[cells[0]] = cells;
    }
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    TableBuilder builder(in);
    tavrel::data::LoadedTable& loaded = builder.Build();

    // Table records keep their tables whatever the reading does.
    std::vector<std::pair<ScriptValue*, IScriptTable*>> tableRecords;
    for (tavrel::data::ScriptTable& table : loaded.tables) {
        for (int32_t i = 0; i < table.GetCount(); ++i) {
            ScriptValue* item = table.GetItem(i);
            if (item->nTag == ScriptValue::kTable) {
                tableRecords.emplace_back(item, item->pTable);
            }
        }
    }

    CHeadTable head;
    const int32_t filled = head.OnTable(&loaded.Rows(), 0, 0);
    Check(filled == (loaded.Rows().GetCount() > 0 ? 1 : 0), "filled without rows or refused rows");
    for (const auto& [record, table] : tableRecords) {
        Check(record->nTag == ScriptValue::kTable && record->pTable == table, "a table record was rewritten");
    }
    for (const auto& [key, cells] : ReadRows(loaded.Rows())) {
        for (int32_t variant = 0; variant < CHeadTable::kVariants; ++variant) {
            Check(head.GetHeadImage(key, variant) == cells[1 + static_cast<size_t>(variant)],
                  "a row's image is not the one read");
        }
    }
    // Read again, every cell is already plain.
    head.OnTableAgain(&loaded.Rows(), 0, 0);
    Check(head.GetHeadImage(0, CHeadTable::kVariants) == -1, "a variant beyond the four");
    return 0;
}
