#pragma once

#include "toolkit/Signal.h"
#include "toolkit/XWindow.h"

#include <string>
#include <vector>

// Lines of text, each with a data pointer, one line selectable. A press on a line selects it and
// raises the selection signal with its index. A list that holds more lines than its rectangle
// shows scrolls: the lines shown start at the top line, and a thin scroll bar inside the right
// edge shows where they lie; a press on the bar above or below its thumb scrolls a page. The
// desktop scrolls it with the wheel, and with the arrow keys once a press on it made it take them.
class WNDSYS_API XListBox : public XWindow {
public:
    XListBox();
    ~XListBox() override;

    int32_t OnMouseDown(int32_t button, int32_t flags, WPoint point) override;
    void OnDraw(ICanvas* canvas, const WRect& rect) override;

    // The list box's own table of virtual operations, in this order.
    virtual int32_t GetCount();
    // Heights below 1 are ignored.
    virtual void SetItemHeight(int32_t height);
    virtual int32_t GetItemHeight();
    // Both append; the new line's index.
    virtual int32_t AddString(const char* text, void* data);
    virtual int32_t AddString(const char* text);
    // The number of lines left, or -1 when the index names no line. The selection follows its
    // line; deleting the selected line selects none.
    virtual int32_t DeleteString(int32_t index);
    // Before the line at index (0 to count); the new line's index, or -1.
    virtual int32_t InsertString(int32_t index, const char* text);
    virtual void ResetContent();
    // 1, or 0 when the index names no line.
    virtual int32_t SetItemData(int32_t index, void* data);
    virtual void* GetItemData(int32_t index);
    // -1 (or any index that names no line) selects none; the index selected, or -1.
    virtual int32_t SetCurSel(int32_t index);
    virtual int32_t GetCurSel();

    // For hosts and tools: a line's text, null when the index names no line.
    const char* GetLineText(int32_t index) const;
    // The line under the point, or -1 (the scroll bar holds none).
    int32_t LineAt(WPoint point) const;
    Signal1& GetSelectSignal();

    // Scrolling. The top line is the first one shown, from 0 to the count less the lines that fit;
    // every change of it is held there.
    static constexpr int32_t kScrollBarWidth = 4;
    int32_t GetTopIndex() const;
    void SetTopIndex(int32_t index);
    // Down (later lines) when positive.
    void ScrollLines(int32_t lines);
    // Scrolls as little as shows the line whole; nothing when the index names no line.
    void ScrollIntoView(int32_t index);
    // The whole lines that the rectangle holds, at least one.
    int32_t GetShownCount() const;
    // True while the list holds more lines than it shows, and so shows its scroll bar.
    bool HasScrollBar() const;

    // Slots, for a caller that deletes many lines and cannot look each one up: a line keeps its
    // slot until the stamp changes (a deletion by index, an insertion, a reset, or the lines
    // closing up over slots deleted before, which the next use by index does once).
    uint32_t GetSlotStamp() const;
    size_t GetSlotCount() const;
    // The data of the line in the slot; null when the slot holds no line.
    void* GetSlotData(size_t slot) const;
    // Deletes the line in the slot as DeleteString would, without moving the others.
    void DeleteSlot(size_t slot);

private:
    struct Line {
        std::string strText;
        void* pData;
        bool bGone = false;
    };

    int32_t LineCount() const;
    // The highest top line: the count less the lines that fit, or 0.
    int32_t MaxTop() const;
    // The scroll bar's column at the right edge, its thumb, and the part left for the lines.
    WRect ScrollBarRect() const;
    WRect ThumbRect() const;
    int32_t LinesRight() const;
    // After lines went or the item height changed: the top line held in its range again.
    void KeepTopInRange();
    // Closes the lines up over the slots deleted, keeping their order.
    void CloseUp() const;
    // Appends, reusing a line kept from before when there is one.
    void AppendLine(const char* text, void* data);
    // The slot that holds the line at the index (0 to the count less one), in time that grows
    // with the logarithm of the slots, however many were deleted before it.
    size_t SlotOfLine(int32_t index) const;
    // Every slot counted as holding a line, as after the lines closed up.
    void CountEverySlot() const;

    // The lines shown are the first m_nLines; the rest were deleted or reset and keep their text's
    // storage, so that a list filled again as long allocates nothing.
    // Lines deleted by slot stay in place, marked, until the lines close up; the selection is a
    // slot until then.
    mutable std::vector<Line> m_Lines;
    // A Fenwick tree over the first m_nLines slots: entry i - 1 counts the slots from i less its
    // lowest set bit (exclusive) to i (1-based) that hold a line. It finds a line's slot without a
    // walk over the deleted slots before it.
    mutable std::vector<uint32_t> m_LineCounts;
    mutable size_t m_nLines = 0;
    mutable size_t m_nGone = 0;
    mutable uint32_t m_nSlotStamp = 1;
    int32_t m_nItemHeight = 16;
    mutable int32_t m_nCurSel = -1;
    // The first line shown, counted among the lines (not slots).
    int32_t m_nTop = 0;
    Signal1 m_sigSelect;
};
