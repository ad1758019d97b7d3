#pragma once

#include "toolkit/XStaticBitmap.h"

#include <cstdint>

// One of a status window's three buff places. It remembers only whose buff it shows and the
// buff's index; the tooltip asks the character afresh. It shows a buff exactly while it has a
// bitmap.
class CBuffIcon : public XStaticBitmap {
public:
    CBuffIcon() = default;
    ~CBuffIcon() override;

    // Transparent while it shows no buff, so that the pointer goes through an empty place.
    bool IsTransparent(WPoint point) override;
    int32_t OnMouseEnter() override;
    int32_t OnMouseExit() override;

    void SetOwner(uint32_t idLow, uint32_t idHigh);
    // Shows the icon of that key (kind 17) and remembers the index, also when the key has no icon.
    void SetBuff(int32_t iconKey, int32_t index);
    // Takes the bitmap away; the index stays.
    void ClearBuff();

    int32_t GetBuffIndex() const { return m_nBuffIndex; }

private:
    void ShowToolTip();

    int32_t m_nBuffIndex = 0;
    uint32_t m_nOwnerIdLow = 0xFFFFFFFFu;
    uint32_t m_nOwnerIdHigh = 0xFFFFFFFFu;
};
