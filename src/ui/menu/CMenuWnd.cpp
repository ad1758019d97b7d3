#include "ui/menu/CMenuWnd.h"

#include "core/ModuleEntry.h"
#include "tavrel/Listeners.h"
#include "toolkit/ICanvas.h"
#include "toolkit/IResObject.h"
#include "toolkit/ITTFont.h"
#include "toolkit/XDesktop.h"
#include "ui/controls/ResWindow.h"
#include "ui/menu/CMenuEdit.h"

#include <algorithm>
#include <new>

namespace {

constexpr WPixel kDisabledTextColor = MakeWPixel(128, 128, 128);
constexpr int32_t kHighlightInset = 2;
constexpr int32_t kTextTopOffset = 4;
// Texts are centred in the window's width less this.
constexpr int32_t kTextMargin = 4;
constexpr int32_t kTextFlags = 1;

} // namespace

CMenuWnd::CMenuWnd() = default;

CMenuWnd::~CMenuWnd() {
    ClearItems();
}

bool CMenuWnd::Create(IResObject* res) {
    if (res == nullptr || !InitResWindow(nullptr, this, res)) {
        return false;
    }
    auto* edit = new (std::nothrow) CMenuEdit;
    if (edit == nullptr) {
        return false;
    }
    if (!CreateResChild(this, edit, res->GetChild(0))) {
        delete edit;
        return false;
    }
    // From here on the menu's child list owns it.
    edit->SetAutoDelete(true);
    m_pEdit = edit;
    m_pEdit->SetWindowPos(GetWindowRect());
    SetVisible(false);
    return true;
}

void CMenuWnd::AddItem(int32_t id, const char* text) {
    const char* row = text != nullptr ? text : "";
    if (m_nItems < m_Items.size()) {
        // A row kept from an earlier fill keeps its text's storage.
        MenuItem& item = *m_Items[m_nItems];
        item.nId = id;
        item.strText.assign(row);
        item.bEnabled = 1;
    } else {
        m_Items.push_back(std::make_unique<MenuItem>(MenuItem{id, row, 1}));
    }
    ++m_nItems;
    FitToItems();
    InvalidRow(static_cast<int32_t>(m_nItems) - 1);
}

void CMenuWnd::FitToItems() {
    WRect rc = GetWindowRect();
    rc.bottom = AddClamped(rc.top, int64_t{kRowHeight} * GetItemCount() + kExtraHeight);
    SetWindowPos(rc);
    if (m_pEdit != nullptr) {
        m_pEdit->SetWindowPos(rc);
    }
}

void CMenuWnd::ClearItems() {
    if (m_nItems != 0) {
        m_nItems = 0;
        InvalidRect();
    }
}

WRect CMenuWnd::RowRect(int32_t row) const {
    // The highlight reaches past the row's foot, and the shadowed text may reach further.
    const WRect& rc = GetWindowRect();
    const int64_t top = int64_t{rc.top} + int64_t{kRowHeight} * row;
    ITTFont* font = GetFont();
    const int64_t textFoot = font != nullptr ? kTextTopOffset + font->GetHeight() + 1 : 0;
    return ClampedRect(rc.left, top, rc.right,
                       top + std::max<int64_t>(kRowHeight + kHighlightInset, textFoot));
}

void CMenuWnd::InvalidRow(int32_t row) {
    if (row >= 0 && row < GetItemCount()) {
        const WRect rect = RowRect(row);
        InvalidRect(&rect);
    }
}

void CMenuWnd::SetHover(int32_t row) {
    if (row != m_nHover) {
        InvalidRow(m_nHover);
        m_nHover = row;
        InvalidRow(m_nHover);
    }
}

void CMenuWnd::SetItemEnabled(int32_t id, bool enabled) {
    for (size_t i = 0; i < m_nItems; ++i) {
        MenuItem& item = *m_Items[i];
        if (item.nId == id) {
            const int32_t value = enabled ? 1 : 0;
            if (item.bEnabled != value) {
                item.bEnabled = value;
                InvalidRow(static_cast<int32_t>(i));
            }
            return;
        }
    }
}

void CMenuWnd::DisableItems(const int32_t* ids, int32_t count) {
    if (ids == nullptr) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        SetItemEnabled(ids[i], false);
    }
}

void CMenuWnd::Popup(const WPoint* point, bool show) {
    if (!show) {
        SetVisible(false);
        return;
    }
    if (point != nullptr) {
        const WRect& rc = GetWindowRect();
        // Wide: the menu's description may put it anywhere; the move stops at the int32 limits.
        int64_t left = int64_t{point->x} + kPopupOffsetX;
        int64_t top = point->y;
        // A menu that would cross the desktop's right or bottom edge comes back inside by what
        // it crosses, so that every row can be reached, but never past the left or top edge.
        if (const XDesktop* desktop = GetDesktop()) {
            const WRect& area = desktop->GetWindowRect();
            left = std::min(left, std::max<int64_t>(area.right - RectWidth(rc), area.left));
            top = std::min(top, std::max<int64_t>(area.bottom - RectHeight(rc), area.top));
        }
        MoveWindow(ClampToInt32(left - rc.left), ClampToInt32(top - rc.top));
    }
    SetVisible(true);
    SetActive();
}

bool CMenuWnd::IsTransparent(WPoint) {
    return false;
}

int32_t CMenuWnd::RowAt(WPoint point) const {
    // Truncation toward zero: a point a little above the window still lies on the first row.
    const int64_t row = (static_cast<int64_t>(point.y) - GetWindowRect().top) / kRowHeight;
    return row >= 0 && row < GetItemCount() ? static_cast<int32_t>(row) : -1;
}

int32_t CMenuWnd::OnMouseMove(int32_t, int32_t, WPoint point) {
    const int32_t row = RowAt(point);
    if (row >= 0) {
        SetHover(row);
    }
    return 0;
}

int32_t CMenuWnd::OnMouseDown(int32_t, int32_t, WPoint point) {
    ModuleEntry entry;
    // Hidden first: the listener may show the menu again.
    SetVisible(false);
    const int32_t row = RowAt(point);
    if (row < 0) {
        return 0;
    }
    SetHover(row);
    const MenuItem& item = *m_Items[static_cast<size_t>(row)];
    if (m_pListener != nullptr && item.bEnabled) {
        m_pListener->OnMenuCommand(item.nId);
    }
    return 0;
}

void CMenuWnd::OnActivate(bool active) {
    SetVisible(active);
}

void CMenuWnd::OnPaint(ICanvas* canvas) {
    XWindow::OnPaint(canvas);
    if (canvas == nullptr || !IsVisible()) {
        return;
    }
    const WRect& rc = GetWindowRect();
    // The rows paint nothing outside the window: their texts are clipped to it.
    const WRect shown = ClipToPaint(rc);
    if (shown.left >= shown.right || shown.top >= shown.bottom) {
        return;
    }
    const int64_t width = RectWidth(rc);
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        // A row outside the part painted is left out.
        const WRect row = ClipToPaint(RowRect(i));
        const bool painted = row.left < row.right && row.top < row.bottom;
        const int64_t rowTop = int64_t{rc.top} + kRowHeight * i;
        if (i == m_nHover && painted) {
            const WRect band =
                ClampedRect(int64_t{rc.left} + kHighlightInset, rowTop + kHighlightInset,
                            int64_t{rc.right} - kHighlightInset, rowTop + kRowHeight + kHighlightInset);
            canvas->FillRect(band, m_clrHighlight, 0, 255);
        }
        ITTFont* font = GetFont();
        if (font == nullptr) {
            return;
        }
        if (!painted) {
            continue;
        }
        const MenuItem& item = *m_Items[static_cast<size_t>(i)];
        const int32_t textWidth = font->GetTextWidth(item.strText.c_str());
        const int32_t x = CenteredStart(rc.left, width - kTextMargin, textWidth);
        canvas->DrawText(font, item.strText.c_str(), x, AddClamped(rowTop, kTextTopOffset),
                         item.bEnabled ? m_clrText : kDisabledTextColor, &rc, kTextFlags);
    }
}
