#include "portrait/CHeadTable.h"

#include "core/HostCalls.h"
#include "core/ModuleEntry.h"
#include "host/HostServices.h"
#include "portrait/CScriptValue.h"

namespace {

// The portrait key and the image keys of the four variants.
constexpr int32_t kCellsRead = 1 + CHeadTable::kVariants;

// A row the table can take: a table whose first cells can all be read as integers. Rows of any
// other shape are skipped whole, so that no half-read row reaches the maps and no table or nil
// record of the loader is rewritten.
bool IsUsableRow(const CScriptValue& row) {
    if (row.Count() < kCellsRead) {
        return false;
    }
    for (int32_t cell = 0; cell < kCellsRead; ++cell) {
        if (!row.Item(cell).IsScalar()) {
            return false;
        }
    }
    return true;
}

} // namespace

int32_t CHeadTable::OnTable(IScriptTable* table, int32_t, int32_t) {
    return Fill(table);
}

int32_t CHeadTable::OnTableAgain(IScriptTable* table, int32_t, int32_t) {
    return Fill(table);
}

int32_t CHeadTable::Fill(IScriptTable* table) {
    const CScriptValue rows(table);
    const int32_t count = rows.Count();
    if (count < 1) {
        return 0;
    }
    for (ImageMap& map : m_aImageMaps) {
        map.clear();
    }
    for (int32_t i = 0; i < count; ++i) {
        const CScriptValue row = rows.Item(i);
        if (!IsUsableRow(row)) {
            continue;
        }
        int32_t cells[kCellsRead];
        for (int32_t cell = 0; cell < kCellsRead; ++cell) {
            cells[cell] = row.Item(cell).AsInt();
        }
        for (int32_t variant = 0; variant < kVariants; ++variant) {
            m_aImageMaps[variant][cells[0]] = cells[1 + variant];
        }
    }
    return 1;
}

int32_t CHeadTable::Load(HostServices* host, const char* path) {
    m_pHost = host;
    return host != nullptr && LoadScriptTable(*host, path, this) ? 1 : 0;
}

int32_t CHeadTable::GetHeadImage(int32_t portraitKey, int32_t variant) const {
    if (variant < 0 || variant >= kVariants) {
        return -1;
    }
    const ImageMap& map = m_aImageMaps[variant];
    const auto it = map.find(portraitKey);
    return it != map.end() ? it->second : -1;
}

IBitmap* CHeadTable::GetHeadBitmap(int32_t portraitKey, int32_t variant) const {
    const int32_t image = GetHeadImage(portraitKey, variant);
    return image != -1 && ModuleEntry::Live() ? IconBitmapOf(m_pHost, image) : nullptr;
}
