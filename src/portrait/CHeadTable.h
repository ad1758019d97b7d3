#pragma once

#include "common/CNodePool.h"
#include "tavrel/Listeners.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

class HostServices;
class IBitmap;

// The portrait table: for each portrait key the image keys of its four variants, filled from the
// script table the host's loader reads. Each row is a portrait key and the image keys of variants
// 0 to 3; a later row of the same key replaces the earlier one.
class CHeadTable final : public ITableSink {
public:
    static constexpr int32_t kVariants = 4;

    CHeadTable() = default;
    CHeadTable(const CHeadTable&) = delete;
    CHeadTable& operator=(const CHeadTable&) = delete;

    // 1 when filled, 0 for a table without rows (the table then keeps what it held).
    int32_t OnTable(IScriptTable* table, int32_t second, int32_t third) override;
    int32_t OnTableAgain(IScriptTable* table, int32_t second, int32_t third) override;
    virtual ~CHeadTable() = default;

    // Asks the host's script-table loader for the file with this table as the sink; its answer.
    int32_t Load(HostServices* host, const char* path);

    // The image key, or -1 for an unknown portrait or a variant outside 0 to 3.
    int32_t GetHeadImage(int32_t portraitKey, int32_t variant) const;
    // The resource manager's bitmap for that image, or null.
    IBitmap* GetHeadBitmap(int32_t portraitKey, int32_t variant) const;

private:
    using ImageMap = std::unordered_map<int32_t, int32_t, std::hash<int32_t>, std::equal_to<int32_t>,
                                        CPoolAllocator<std::pair<const int32_t, int32_t>>>;

    int32_t Fill(IScriptTable* table);

    ImageMap m_aImageMaps[kVariants];
    HostServices* m_pHost = nullptr;
};
