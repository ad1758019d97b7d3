/*
 * Keeps, paints and scrolls a list of text lines and signals a line chosen with the mouse. A line
 * has an index, its place among the lines shown, and a slot, its place in m_Lines. DeleteSlot only
 * marks a slot gone and lowers counts in a binary indexed tree, through which painting finds the
 * slot of an index, so the remaining slots keep their numbers. Calls that select or edit by index
 * first run CloseUp, after which index and slot agree. Whatever renumbers slots also changes the
 * slot stamp, so slot numbers held outside must be taken anew. m_nCurSel is a slot number.
 */
#include "toolkit/XListBox.h"

#include "platform/wndsys/DesktopImpl.h"
#include "platform/wndsys/WindowDrawing.h"
#include "platform/wndsys/WindowGeometry.h"
#include "toolkit/ICanvas.h"
#include "toolkit/ITTFont.h"

#include <algorithm>
#include <bit>

XListBox::XListBox() = default;

XListBox::~XListBox() = default;

int32_t XListBox::OnMouseDown(int32_t, int32_t, WPoint point) {
    if (!IsEnabled()) {
        return 0;
    }
    // The keys are taken before the point is looked at, so a press on the bar or below the last
    // line takes them too.
    if (XDesktop* desktop = GetDesktop()) {
        XDesktop::Impl::Of(*desktop).TakeKeys(this);
    }
    // From here an index equals its slot, as SetCurSel and m_nCurSel need.
    CloseUp();
    // A press above or below the thumb scrolls by one page; a press on the thumb is consumed
    // without scrolling.
    if (HasScrollBar() && wndsys::RectHolds(ScrollBarRect(), point)) {
        const WRect thumb = ThumbRect();
        if (point.y < thumb.top) {
            ScrollLines(-GetShownCount());
        } else if (point.y >= thumb.bottom) {
            ScrollLines(GetShownCount());
        }
        return 1;
    }
    const int32_t line = LineAt(point);
    if (line < 0) {
        return 0;
    }
    // The signal follows even when this line was already selected; SetCurSel alone emits nothing.
    SetCurSel(line);
    // A selection handler may destroy the list box; nothing of it is touched after the signal.
    m_sigSelect.emit(line);
    return 1;
}

void XListBox::OnDraw(ICanvas* canvas, const WRect& rect) {
    if (canvas == nullptr) {
        return;
    }
    ITTFont* font = GetFont();
    const WRect& rc = GetWindowRect();
    // The lines keep clear of the scroll bar.
    const WRect lines{rc.left, rc.top, LinesRight(), rc.bottom};
    const int32_t count = LineCount();
    // Wide: a tall line may end past what int32 holds.
    int64_t top = rc.top;
    // Painting does not close up, so it leaves slot numbers alone and asks the tree for each line.
    // The loop runs to the bottom edge, so a last line that fits only in part is drawn as well.
    for (int32_t index = GetTopIndex(); index < count && top < rc.bottom; ++index) {
        const size_t slot = SlotOfLine(index);
        const Line& line = m_Lines[slot];
        // Lines wholly outside the part painted are left out; a font taller than a line reaches
        // out of the line's band.
        const int32_t textTop = font != nullptr ? wndsys::CenteredTextTop(top, m_nItemHeight, font) : 0;
        const int64_t from = font != nullptr ? std::min<int64_t>(top, textTop) : top;
        const int64_t to = font != nullptr
                               ? std::max<int64_t>(top + m_nItemHeight, int64_t{textTop} + font->GetHeight())
                               : top + m_nItemHeight;
        if (from < rect.bottom && to > rect.top) {
            // The selection is compared by slot, as index and slot differ while some slots are
            // gone.
            if (static_cast<int32_t>(slot) == m_nCurSel) {
                canvas->FillRect(ClampedRect(lines.left, top, lines.right, top + m_nItemHeight),
                                 wndsys::kSelectionColor, 0, 255);
            }
            if (font != nullptr) {
                canvas->DrawText(font, line.strText.c_str(), AddClamped(rc.left, 3), textTop,
                                 wndsys::kTextColor, &lines, 0);
            }
        }
        top += m_nItemHeight;
    }
    if (HasScrollBar()) {
        canvas->FillRect(ScrollBarRect(), wndsys::kScrollTrackColor, 0, 255);
        canvas->FillRect(ThumbRect(), wndsys::kScrollThumbColor, 0, 255);
    }
}

// Counts whole lines only, 6 for a box 100 high with lines of 16, but at least 1, so that a page
// always moves and a low box can still scroll through its lines.
int32_t XListBox::GetShownCount() const {
    return ClampToInt32(std::max<int64_t>(1, RectHeight(GetWindowRect()) / m_nItemHeight));
}

int32_t XListBox::MaxTop() const {
    return std::max(0, LineCount() - GetShownCount());
}

bool XListBox::HasScrollBar() const {
    return LineCount() > GetShownCount();
}

// m_nTop is clamped on reading because the box can change size without it being updated; read the
// top through here rather than from the field.
int32_t XListBox::GetTopIndex() const {
    return std::clamp(m_nTop, 0, MaxTop());
}

void XListBox::SetTopIndex(int32_t index) {
    const int32_t top = std::clamp(index, 0, MaxTop());
    const bool moved = top != GetTopIndex();
    m_nTop = top;
    if (moved) {
        InvalidRect();
    }
}

void XListBox::ScrollLines(int32_t lines) {
    SetTopIndex(AddClamped(GetTopIndex(), lines));
}

void XListBox::ScrollIntoView(int32_t index) {
    if (index < 0 || index >= LineCount()) {
        return;
    }
    const int32_t top = GetTopIndex();
    if (index < top) {
        SetTopIndex(index);
    } else if (int64_t{index} >= int64_t{top} + GetShownCount()) {
        SetTopIndex(index - GetShownCount() + 1);
    }
}

// Stores the clamped top after lines go or grow taller; otherwise an old, larger value would take
// effect again once lines were added.
void XListBox::KeepTopInRange() {
    m_nTop = GetTopIndex();
}

WRect XListBox::ScrollBarRect() const {
    const WRect& rc = GetWindowRect();
    return WRect{std::max<int32_t>(rc.left, AddClamped(rc.right, -kScrollBarWidth)), rc.top, rc.right,
                 rc.bottom};
}

// With 8 of 32 lines shown on a track of 200, the thumb is 50 long; at top index 12 of at most 24
// it starts 150 * 12 / 24 = 75 below the track's top.
WRect XListBox::ThumbRect() const {
    const WRect bar = ScrollBarRect();
    const int64_t track = RectHeight(bar);
    const int32_t count = LineCount();
    if (track <= 0 || count <= 0) {
        return bar;
    }
    // As much of the track as the lines shown are of all the lines, and never too short to see;
    // in floating point, as a track and a count that int32 holds multiply past int64.
    constexpr int64_t kMinThumb = 6;
    const double share = static_cast<double>(GetShownCount()) / count;
    // The track's length is applied last, so on a track shorter than kMinThumb the thumb fills it
    // rather than sticking out.
    const int64_t length =
        std::min(track, std::max(kMinThumb, static_cast<int64_t>(share * static_cast<double>(track))));
    const int32_t maxTop = MaxTop();
    const int64_t offset =
        maxTop > 0 ? static_cast<int64_t>(static_cast<double>(track - length) * GetTopIndex() / maxTop) : 0;
    return ClampedRect(bar.left, int64_t{bar.top} + offset, bar.right, int64_t{bar.top} + offset + length);
}

int32_t XListBox::LinesRight() const {
    return HasScrollBar() ? ScrollBarRect().left : GetWindowRect().right;
}

int32_t XListBox::GetCount() {
    return LineCount();
}

int32_t XListBox::LineCount() const {
    return static_cast<int32_t>(m_nLines - m_nGone);
}

// Moves the remaining lines together in their order and puts the gone ones behind m_nLines. With
// slots A B C D, B gone and C selected, the result is A C D B with three lines, and the selection
// moves from slot 2 to 1. The lines as shown do not change, so const methods may call it; slot
// numbers do, hence the new stamp.
void XListBox::CloseUp() const {
    if (m_nGone == 0) {
        return;
    }
    size_t to = 0;
    int32_t selected = -1;
    for (size_t from = 0; from < m_nLines; ++from) {
        if (m_Lines[from].bGone) {
            continue;
        }
        if (static_cast<int32_t>(from) == m_nCurSel) {
            selected = static_cast<int32_t>(to);
        }
        if (to != from) {
            // The deleted line goes behind, with its text's storage.
            std::swap(m_Lines[to], m_Lines[from]);
        }
        ++to;
    }
    m_nLines = to;
    m_nGone = 0;
    m_nCurSel = selected;
    ++m_nSlotStamp;
    CountEverySlot();
}

namespace {

// The value of the lowest set bit, 4 for 12 (binary 1100). It is 0 for 0, with which the walk in
// DeleteSlot would never advance, so tree positions count from 1.
size_t LowestBit(size_t i) {
    return i & (~i + 1);
}

} // namespace

// Tree node i, kept at i - 1, counts the lines in the LowestBit(i) slots that end with slot i - 1.
// With no slot gone the count is that number itself.
void XListBox::CountEverySlot() const {
    for (size_t i = 1; i <= m_nLines; ++i) {
        m_LineCounts[i - 1] = static_cast<uint32_t>(LowestBit(i));
    }
}

// The index must lie within 0 and LineCount() - 1. With 5 slots and slot 1 gone, nodes 1 to 5 hold
// 1, 1, 1, 3, 1. For index 1, step 4 is refused (3 > 1), step 2 is taken (1 <= 1, remaining 0) and
// step 1 is refused (1 > 0), giving slot 2.
size_t XListBox::SlotOfLine(int32_t index) const {
    if (m_nGone == 0) {
        return static_cast<size_t>(index);
    }
    // Down the tree from its highest power of two: the longest prefix of slots holding no more
    // than index lines ends just before the line's slot.
    size_t remaining = static_cast<size_t>(index);
    size_t position = 0;
    size_t step = std::bit_floor(m_nLines);
    for (; step != 0; step >>= 1) {
        const size_t next = position + step;
        if (next <= m_nLines && m_LineCounts[next - 1] <= remaining) {
            position = next;
            remaining -= m_LineCounts[next - 1];
        }
    }
    return position;
}

uint32_t XListBox::GetSlotStamp() const {
    return m_nSlotStamp;
}

size_t XListBox::GetSlotCount() const {
    return m_nLines;
}

// Null for a slot that is gone or out of range, as well as for a line without data. It does not
// close up, so slots can be walked and deleted in one pass.
void* XListBox::GetSlotData(size_t slot) const {
    return slot < m_nLines && !m_Lines[slot].bGone ? m_Lines[slot].pData : nullptr;
}

void XListBox::DeleteSlot(size_t slot) {
    if (slot >= m_nLines || m_Lines[slot].bGone) {
        return;
    }
    m_Lines[slot].bGone = true;
    ++m_nGone;
    // Only the nodes whose range covers the slot are lowered: for slot 1 of 5 these are nodes 2
    // and 4, and the next, 8, lies past the end. The stamp stays, as no other slot moves.
    for (size_t i = slot + 1; i <= m_nLines; i += LowestBit(i)) {
        --m_LineCounts[i - 1];
    }
    if (m_nCurSel == static_cast<int32_t>(slot)) {
        m_nCurSel = -1;
    }
    KeepTopInRange();
    InvalidRect();
}

void XListBox::AppendLine(const char* text, void* data) {
    CloseUp();
    const char* shown = text != nullptr ? text : "";
    // Slots past m_nLines are left from deleted lines. Such a slot may still be marked gone, so
    // each field is set again.
    if (m_nLines < m_Lines.size()) {
        Line& line = m_Lines[m_nLines];
        line.strText.assign(shown);
        line.pData = data;
        line.bGone = false;
    } else {
        m_Lines.push_back(Line{shown, data, false});
        m_LineCounts.push_back(0);
    }
    ++m_nLines;
    // The lines are closed up, so every slot below holds one.
    m_LineCounts[m_nLines - 1] = static_cast<uint32_t>(LowestBit(m_nLines));
}

// Heights below 1 are ignored, since the height is a divisor in GetShownCount and LineAt.
void XListBox::SetItemHeight(int32_t height) {
    if (height >= 1 && height != m_nItemHeight) {
        m_nItemHeight = height;
        KeepTopInRange();
        InvalidRect();
    }
}

int32_t XListBox::GetItemHeight() {
    return m_nItemHeight;
}

// Returns the new line's index. Adding at the end moves no other line, so the stamp changes only
// if CloseUp had gaps to close.
int32_t XListBox::AddString(const char* text, void* data) {
    AppendLine(text, data);
    InvalidRect();
    return LineCount() - 1;
}

int32_t XListBox::AddString(const char* text) {
    return AddString(text, nullptr);
}

// Returns the number of lines left, or -1 for an index out of range.
int32_t XListBox::DeleteString(int32_t index) {
    CloseUp();
    if (index < 0 || index >= LineCount()) {
        return -1;
    }
    // The line goes behind the ones shown, where it waits with its text's storage for reuse.
    std::rotate(m_Lines.begin() + index, m_Lines.begin() + index + 1, m_Lines.begin() + LineCount());
    // The tree needs no update: after CloseUp its nodes count full ranges, and those of the slots
    // that remain do not reach past the new end.
    --m_nLines;
    ++m_nSlotStamp;
    if (m_nCurSel == index) {
        m_nCurSel = -1;
    } else if (m_nCurSel > index) {
        --m_nCurSel;
    }
    KeepTopInRange();
    InvalidRect();
    return LineCount();
}

// An index equal to the line count appends. The line is added at the end and then rotated into
// place, which moves the lines from index on, and a selection among them, one further.
int32_t XListBox::InsertString(int32_t index, const char* text) {
    CloseUp();
    if (index < 0 || index > LineCount()) {
        return -1;
    }
    AppendLine(text, nullptr);
    std::rotate(m_Lines.begin() + index, m_Lines.begin() + LineCount() - 1, m_Lines.begin() + LineCount());
    ++m_nSlotStamp;
    if (m_nCurSel >= index) {
        ++m_nCurSel;
    }
    InvalidRect();
    return index;
}

void XListBox::ResetContent() {
    const bool shown = m_nLines != 0;
    // The lines stay in m_Lines for reuse; AppendLine writes each one's tree count anew as it
    // takes the slot.
    m_nLines = 0;
    m_nGone = 0;
    ++m_nSlotStamp;
    m_nCurSel = -1;
    m_nTop = 0;
    // An empty list shows the same after it.
    if (shown) {
        InvalidRect();
    }
}

int32_t XListBox::SetItemData(int32_t index, void* data) {
    CloseUp();
    if (index < 0 || index >= LineCount()) {
        return 0;
    }
    // Nothing is repainted, as the data is not drawn.
    m_Lines[static_cast<size_t>(index)].pData = data;
    return 1;
}

void* XListBox::GetItemData(int32_t index) {
    CloseUp();
    if (index < 0 || index >= LineCount()) {
        return nullptr;
    }
    return m_Lines[static_cast<size_t>(index)].pData;
}

// An index out of range clears the selection; the result is the index now selected, or -1.
int32_t XListBox::SetCurSel(int32_t index) {
    CloseUp();
    const int32_t selected = index >= 0 && index < LineCount() ? index : -1;
    if (selected != m_nCurSel) {
        m_nCurSel = selected;
        InvalidRect();
    }
    return selected;
}

int32_t XListBox::GetCurSel() {
    CloseUp();
    return m_nCurSel;
}

// The pointer leads into the line's own string, so adding, deleting or moving lines can make it
// invalid.
const char* XListBox::GetLineText(int32_t index) const {
    CloseUp();
    if (index < 0 || static_cast<size_t>(index) >= m_nLines) {
        return nullptr;
    }
    return m_Lines[static_cast<size_t>(index)].strText.c_str();
}

int32_t XListBox::LineAt(WPoint point) const {
    CloseUp();
    if (!PtInWindow(point) || point.x >= LinesRight()) {
        return -1;
    }
    // The point lies in the window, so the distance is not negative; it may exceed int32.
    const int64_t line = GetTopIndex() + (int64_t{point.y} - GetWindowRect().top) / m_nItemHeight;
    return static_cast<uint64_t>(line) < m_nLines ? static_cast<int32_t>(line) : -1;
}

Signal1& XListBox::GetSelectSignal() {
    return m_sigSelect;
}
