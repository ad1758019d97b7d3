#include "ui/status/CBuffIcon.h"

#include "common/FixedText.h"
#include "core/HostCalls.h"
#include "core/ModuleEntry.h"
#include "host/Character.h"
#include "toolkit/XDesktop.h"
#include "toolkit/XToolTip.h"

#include <cstdio>

namespace {

constexpr int32_t kToolTipOffsetX = 30;
constexpr int32_t kMsPerMinute = 60000;
constexpr int32_t kMsPerSecond = 1000;
// The time line of the tooltip is held to this many bytes with its NUL.
constexpr size_t kTimeLineSize = 29;

// Unlimited when negative, whole minutes above one minute, whole seconds up to it.
void FormatTimeLine(char (&line)[kTimeLineSize], int32_t remainingMs) {
    if (remainingMs < 0) {
        std::snprintf(line, sizeof(line), "%s", "[yc]剩余时间不限");
    } else if (remainingMs > kMsPerMinute) {
        // Integer division drops the rest: 119999 ms reads as 1 minute.
        std::snprintf(line, sizeof(line), "[yc]剩余 %d 分", remainingMs / kMsPerMinute);
    } else {
        // Exactly 60000 ms lands here and reads as 60 seconds; 999 ms reads as 0.
        std::snprintf(line, sizeof(line), "[yc]剩余 %d 秒", remainingMs / kMsPerSecond);
    }
}

XToolTip* SysToolTip(const XWindow& window) {
    XDesktop* desktop = window.GetDesktop();
    return desktop != nullptr ? desktop->GetSysToolTip() : nullptr;
}

const char* TextOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

} // namespace

CBuffIcon::~CBuffIcon() = default;

bool CBuffIcon::IsTransparent(WPoint) {
    return GetBitmap() == nullptr;
}

int32_t CBuffIcon::OnMouseEnter() {
    ModuleEntry entry;
    ShowToolTip();
    return XStaticBitmap::OnMouseEnter();
}

int32_t CBuffIcon::OnMouseExit() {
    if (XToolTip* tip = SysToolTip(*this)) {
        tip->Hide();
    }
    return XStaticBitmap::OnMouseExit();
}

void CBuffIcon::SetOwner(uint32_t idLow, uint32_t idHigh) {
    m_nOwnerIdLow = idLow;
    m_nOwnerIdHigh = idHigh;
}

void CBuffIcon::SetBuff(int32_t iconKey, int32_t index) {
    // Without a resource manager the place is emptied and keeps its old index.
    HostServices* host = Host();
    if (host == nullptr || host->m_pResourceManager == nullptr) {
        ClearBuff();
        return;
    }
    // Set once, so that the same icon again is no change to paint.
    SetBitmap(IconBitmap(iconKey));
    m_nBuffIndex = index;
}

void CBuffIcon::ClearBuff() {
    SetBitmap(nullptr);
}

void CBuffIcon::ShowToolTip() {
    XToolTip* tip = SysToolTip(*this);
    if (tip == nullptr) {
        return;
    }
    // ClearBuff leaves the index as it was, so the bitmap has to decide whether there is a buff to
    // describe; the index alone could name one no longer shown.
    if (GetBitmap() == nullptr) {
        tip->Hide();
        return;
    }
    ICharacter* owner = FindPlayerObject(m_nOwnerIdLow, m_nOwnerIdHigh);
    auto* buffs = owner != nullptr ? static_cast<IBuffList*>(owner->GetList(kListBuffs)) : nullptr;
    IBuffEntry* buff = buffs != nullptr ? buffs->GetItem(m_nBuffIndex) : nullptr;
    if (buff == nullptr) {
        return;
    }
    char timeLine[kTimeLineSize];
    FormatTimeLine(timeLine, buff->GetRemainingMs());
    char text[1024];
    std::snprintf(text, sizeof(text), "[yc]%s\r\n[wc]%s\r\n%s", TextOrEmpty(buff->GetName()),
                  TextOrEmpty(buff->GetDescription()), timeLine);
    // snprintf cuts at 1023 bytes, which can split a multi-byte character. The time line stands
    // last, so a very long description costs that line first.
    EndAtWholeCharacter(text);
    tip->SetText(text);
    const WRect& rc = GetWindowRect();
    tip->Show(AddClamped(rc.right, kToolTipOffsetX), rc.top, this);
}
