#pragma once

#include "toolkit/XMainWnd.h"
#include "ui/menu/MenuItem.h"

#include <cstdint>
#include <memory>
#include <vector>

class ICanvas;
class IMenuListener;
class IResObject;
class XEdit;

// The module's one pop-up menu: text rows of 15 pixels, the row under the pointer highlighted,
// disabled rows grey. A press hides the menu and tells the listener which row was chosen.
class CMenuWnd final : public XMainWnd {
public:
    static constexpr int32_t kRowHeight = 15;
    // The window is this much taller than its rows.
    static constexpr int32_t kExtraHeight = 4;
    // The pop-up's corner lies this far right of the point it is opened at.
    static constexpr int32_t kPopupOffsetX = 30;

    CMenuWnd();
    ~CMenuWnd() override;

    bool IsTransparent(WPoint point) override;
    int32_t OnMouseDown(int32_t button, int32_t flags, WPoint point) override;
    int32_t OnMouseMove(int32_t button, int32_t flags, WPoint point) override;
    void OnActivate(bool active) override;
    void OnPaint(ICanvas* canvas) override;

    // From the description: the window under the game desktop and the covering edit from its
    // child 0. The menu is hidden afterwards.
    bool Create(IResObject* res);

    void AddItem(int32_t id, const char* text);
    // The window keeps its size until the next AddItem.
    void ClearItems();
    // The first row, top down, with that id.
    void SetItemEnabled(int32_t id, bool enabled);
    void DisableItems(const int32_t* ids, int32_t count);
    // Shows the menu with its top-left corner at (x + 30, y), moved left and up as far as it would
    // cross the desktop's right and bottom edges (never past the left and top ones), or where it
    // last was without a point, and makes it the active window; with show false, hides it.
    void Popup(const WPoint* point, bool show);
    void SetListener(IMenuListener* listener) { m_pListener = listener; }

    int32_t GetItemCount() const { return static_cast<int32_t>(m_nItems); }
    const MenuItem& GetItem(int32_t index) const { return *m_Items[static_cast<size_t>(index)]; }
    int32_t GetHover() const { return m_nHover; }
    XEdit* GetEdit() const { return m_pEdit; }

private:
    // The row index under the point; -1 when the point lies on no row.
    int32_t RowAt(WPoint point) const;
    void FitToItems();
    // What painting a row touches: its band, its highlight and its text.
    WRect RowRect(int32_t row) const;
    void InvalidRow(int32_t row);
    void SetHover(int32_t row);

    XEdit* m_pEdit = nullptr;
    IMenuListener* m_pListener = nullptr;
    int32_t m_nHover = -1;
    WPixel m_clrHighlight = MakeWPixel(100, 100, 0);
    WPixel m_clrText = MakeWPixel(255, 245, 200);
    // The rows shown are the first m_nItems; the rest are kept from longer fills for reuse, so
    // that filling the menu again allocates nothing.
    std::vector<std::unique_ptr<MenuItem>> m_Items;
    size_t m_nItems = 0;
};
