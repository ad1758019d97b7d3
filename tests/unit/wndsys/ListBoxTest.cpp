/*
 * Drives an XListBox through its calls and compares what it reports: texts, selection, data
 * pointers, hit tests and painting. Edits run from tables of steps, and painting goes to a canvas
 * that records rectangles and texts instead of pixels. Tests on slots delete from one list by slot
 * and from its twin by index, and expect the same result. Slot numbers hold until the list closes
 * up its gaps, which changes the slot stamp, so slots and stamp are read before lines are asked
 * for by index.
 */
#include "platform/wndsys/GameDesktop.h"
#include "toolkit/ICanvas.h"
#include "toolkit/ITTFont.h"
#include "toolkit/XListBox.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Stands outside the unnamed namespace because std::vector's own comparison looks for it through
// WRect's namespace; inside, comparing two vectors of rectangles would not compile.
constexpr bool operator==(const WRect& a, const WRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const WRect& rc) {
    return out << "{" << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom << "}";
}

namespace {

struct Op {
    enum Kind { Add, Insert, Delete, Select, Reset } kind;
    int32_t index;
    const char* text;
    int32_t result; // what the operation returns; not checked for Add and Reset
};

struct Sequence {
    const char* name;
    std::vector<Op> ops;
    std::vector<std::string> lines;
    int32_t selected;
};

// The chosen index is also the expected return value of the select step, so it must be one
// SetCurSel accepts: 0 to 2 for these three lines.
std::vector<Op> Abc(int32_t selected) {
    return {{Op::Add, 0, "a", 0},
            {Op::Add, 0, "b", 1},
            {Op::Add, 0, "c", 2},
            {Op::Select, selected, nullptr, selected}};
}

std::vector<Op> Then(std::vector<Op> ops, std::initializer_list<Op> more) {
    ops.insert(ops.end(), more);
    return ops;
}

TEST(WndListBox, TheSelectionFollowsItsLine) {
    const Sequence cases[] = {
        {"insert before the selection", Then(Abc(1), {{Op::Insert, 0, "x", 0}}), {"x", "a", "b", "c"}, 2},
        {"insert at the selection", Then(Abc(1), {{Op::Insert, 1, "x", 1}}), {"a", "x", "b", "c"}, 2},
        {"insert after the selection", Then(Abc(1), {{Op::Insert, 3, "x", 3}}), {"a", "b", "c", "x"}, 1},
        {"insert out of range",
         Then(Abc(1), {{Op::Insert, 4, "x", -1}, {Op::Insert, -1, "x", -1}}),
         {"a", "b", "c"},
         1},
        {"delete the selected line", Then(Abc(1), {{Op::Delete, 1, nullptr, 2}}), {"a", "c"}, -1},
        {"delete above the selection", Then(Abc(2), {{Op::Delete, 0, nullptr, 2}}), {"b", "c"}, 1},
        {"delete below the selection", Then(Abc(0), {{Op::Delete, 2, nullptr, 2}}), {"a", "b"}, 0},
        {"delete out of range",
         Then(Abc(0), {{Op::Delete, 3, nullptr, -1}, {Op::Delete, -1, nullptr, -1}}),
         {"a", "b", "c"},
         0},
        {"select out of range", Then(Abc(1), {{Op::Select, 3, nullptr, -1}}), {"a", "b", "c"}, -1},
        {"select none", Then(Abc(1), {{Op::Select, -1, nullptr, -1}}), {"a", "b", "c"}, -1},
        {"reset", Then(Abc(1), {{Op::Reset, 0, nullptr, 0}, {Op::Add, 0, "d", 0}}), {"d"}, -1},
    };
    for (const Sequence& c : cases) {
        XListBox list;
        for (const Op& op : c.ops) {
            switch (op.kind) {
            // An add is checked too: it returns the new line's index, hence 0, 1 and 2 in Abc and
            // 0 for the line added after a reset.
            case Op::Add:
                EXPECT_EQ(list.AddString(op.text), op.result) << c.name;
                break;
            case Op::Insert:
                EXPECT_EQ(list.InsertString(op.index, op.text), op.result) << c.name;
                break;
            case Op::Delete:
                EXPECT_EQ(list.DeleteString(op.index), op.result) << c.name;
                break;
            case Op::Select:
                EXPECT_EQ(list.SetCurSel(op.index), op.result) << c.name;
                break;
            case Op::Reset:
                list.ResetContent();
                break;
            }
        }
        std::vector<std::string> lines;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            lines.emplace_back(list.GetLineText(i));
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(list.GetCurSel(), c.selected) << c.name;
        EXPECT_EQ(list.GetLineText(list.GetCount()), nullptr) << c.name;
    }
}

TEST(WndListBox, DataPointersStayWithTheirLines) {
    int first = 1;
    int second = 2;
    int third = 3;
    XListBox list;
    list.AddString("one", &first);
    list.AddString("two", &second);
    list.InsertString(0, "zero");
    EXPECT_EQ(list.GetItemData(0), nullptr);
    EXPECT_EQ(list.GetItemData(2), &second);

    EXPECT_EQ(list.SetItemData(0, &third), 1);
    list.DeleteString(1);
    EXPECT_EQ(list.GetItemData(0), &third);
    EXPECT_EQ(list.GetItemData(1), &second);

    EXPECT_EQ(list.SetItemData(2, &first), 0);
    EXPECT_EQ(list.GetItemData(2), nullptr);
    EXPECT_EQ(list.GetItemData(-1), nullptr);
}

TEST(WndListBox, LinesLieFromTheTopAtTheItemHeight) {
    XListBox list;
    list.SetWindowPos(WRect{10, 100, 60, 150});
    list.SetItemHeight(0);
    EXPECT_EQ(list.GetItemHeight(), 16);
    list.SetItemHeight(20);
    for (const char* text : {"a", "b", "c", "d"}) {
        list.AddString(text);
    }
    struct Case {
        WPoint at;
        int32_t line;
    };
    // Two whole lines fit: the scroll bar takes the last four columns.
    const Case cases[] = {
        {{10, 100}, 0}, {{55, 119}, 0},  {{20, 120}, 1}, {{20, 149}, 2},  {{56, 110}, -1},
        {{20, 99}, -1}, {{60, 110}, -1}, {{9, 110}, -1}, {{20, 150}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.LineAt(c.at), c.line) << c.at.x << "," << c.at.y;
    }
}

class LineCanvas : public ICanvas {
public:
    void FillRect(const WRect& rect, WPixel, int32_t, int32_t) override { m_Fills.push_back(rect); }
    // Copies the text at once, so the record does not depend on how long the caller's pointer
    // lives.
    void DrawText(ITTFont*, const char* text, int32_t x, int32_t y, WPixel, const WRect*, int32_t) override {
        m_Texts.push_back(std::string(text) + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    void DrawBitmap(IBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void BeginWindow(XWindow*) override {}
    void EndWindow(XWindow*) override {}

    std::vector<WRect> m_Fills;
    std::vector<std::string> m_Texts;
};

TEST(WndListBox, DrawsTheVisibleLinesAndHighlightsTheSelectedOne) {
    GameDesktop desktop(100, 100);
    ITTFont* font = desktop.GetDefaultFont();
    XListBox list;
    list.SetWindowPos(WRect{10, 20, 90, 60});
    list.SetItemHeight(16);
    list.SetFont(font);
    for (const char* text : {"a", "b", "c", "d"}) {
        list.AddString(text);
    }
    list.SetCurSel(1);
    LineCanvas canvas;

    list.OnPaint(&canvas);

    // The selection, clear of the scroll bar; then the bar's track, and its thumb over the top
    // half of it, as two of the four lines show from the first.
    const std::vector<WRect> fills = {{10, 36, 86, 52}, {86, 20, 90, 60}, {86, 20, 90, 40}};
    EXPECT_EQ(canvas.m_Fills, fills);
    // The third line starts inside the box; the fourth does not.
    const int32_t offset = (16 - font->GetHeight()) / 2;
    // Lines start at 20, 36 and 52; a fourth would start at 68, past the bottom at 60. Text begins
    // three columns in, and the offset centres the font's height in the 16 rows of a line.
    const std::vector<std::string> expected = {"a@13," + std::to_string(20 + offset),
                                               "b@13," + std::to_string(36 + offset),
                                               "c@13," + std::to_string(52 + offset)};
    EXPECT_EQ(canvas.m_Texts, expected);
}

} // namespace

namespace {

std::vector<std::string> LinesOf(XListBox& list) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        lines.emplace_back(list.GetLineText(i));
    }
    return lines;
}

// Ten lines "0" to "9", each carrying the address of its own digit, with line 6 selected.
void FillDigits(XListBox& list, char (&digits)[10]) {
    for (int32_t i = 0; i < 10; ++i) {
        digits[i] = static_cast<char>('0' + i);
        const char text[2] = {digits[i], '\0'};
        list.AddString(text, &digits[i]);
    }
    list.SetCurSel(6);
}

} // namespace

TEST(WndListBox, DeletingBySlotLeavesWhatDeletingByIndexLeaves) {
    XListBox bySlot;
    XListBox byIndex;
    char slotDigits[10];
    char indexDigits[10];
    FillDigits(bySlot, slotDigits);
    FillDigits(byIndex, indexDigits);
    const uint32_t stamp = bySlot.GetSlotStamp();
    for (const size_t slot : {8u, 2u, 5u}) {
        ASSERT_EQ(bySlot.GetSlotData(slot), &slotDigits[slot]);
        bySlot.DeleteSlot(slot);
        EXPECT_EQ(bySlot.GetSlotData(slot), nullptr) << slot;
        // Deleting again, or past the end, does nothing.
        bySlot.DeleteSlot(slot);
        bySlot.DeleteSlot(100);
    }
    // The other lines have not moved.
    EXPECT_EQ(bySlot.GetSlotStamp(), stamp);
    EXPECT_EQ(bySlot.GetSlotData(9), &slotDigits[9]);
    EXPECT_EQ(bySlot.GetCount(), 7);
    byIndex.DeleteString(8);
    byIndex.DeleteString(5);
    byIndex.DeleteString(2);

    EXPECT_EQ(LinesOf(bySlot), LinesOf(byIndex));
    EXPECT_EQ(bySlot.GetCurSel(), byIndex.GetCurSel());
    EXPECT_EQ(bySlot.GetCurSel(), 4);
    // Reading by index has closed the gaps, so slot numbers noted earlier no longer apply.
    EXPECT_NE(bySlot.GetSlotStamp(), stamp);
    for (int32_t i = 0; i < byIndex.GetCount(); ++i) {
        EXPECT_EQ(*static_cast<char*>(bySlot.GetItemData(i)), *static_cast<char*>(byIndex.GetItemData(i)))
            << i;
    }
    // A line added after the deletions comes last, in the storage of a deleted one.
    EXPECT_EQ(bySlot.AddString("x", nullptr), 7);
    EXPECT_EQ(LinesOf(bySlot).back(), "x");
}

TEST(WndListBox, DeletingTheSelectedSlotSelectsNone) {
    XListBox list;
    char digits[10];
    FillDigits(list, digits);
    list.DeleteSlot(2);
    // Still slot 6 after slot 2 has gone; by index the same line would now be 5.
    list.DeleteSlot(6);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.GetCount(), 8);
    EXPECT_STREQ(list.GetLineText(5), "7");
}

namespace {

struct SlotDrawCase {
    const char* name;
    // In ascending order, because the deletions by index walk it backwards.
    std::vector<size_t> deleted; // slots of a list of 40 lines "0" to "39"
    // Set after the deletions, so it counts the lines that remain; it may lie past the end.
    int32_t top;
    int32_t selected; // before the deletions
};

} // namespace

// Drawing after deletions by slot shows what deleting the same lines by index shows, and leaves
// the slots where they are.
TEST(WndListBox, DrawsOverDeletedSlotsWhatDeletingByIndexShows) {
    std::vector<size_t> firstThirty(30);
    std::vector<size_t> everyOther;
    std::vector<size_t> aroundTheTop;
    for (size_t i = 0; i < 40; ++i) {
        if (i < 30) {
            firstThirty[i] = i;
        }
        if (i % 2 == 1) {
            everyOther.push_back(i);
        }
        if (i < 10 || (i >= 15 && i < 26)) {
            aroundTheTop.push_back(i);
        }
    }
    const SlotDrawCase cases[] = {
        {"the first thirty gone", firstThirty, 0, 35},
        {"every other gone, scrolled", everyOther, 5, 14},
        {"runs gone before and among the lines shown", aroundTheTop, 3, 27},
        {"the selected line gone", {1, 2, 3}, 0, 2},
        {"scrolled to the end", aroundTheTop, 100, 39},
    };
    GameDesktop desktop(100, 100);
    for (const SlotDrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        XListBox bySlot;
        XListBox byIndex;
        for (XListBox* list : {&bySlot, &byIndex}) {
            list->SetWindowPos(WRect{10, 20, 90, 70});
            list->SetItemHeight(16);
            list->SetFont(desktop.GetDefaultFont());
            for (int32_t i = 0; i < 40; ++i) {
                list->AddString(std::to_string(i).c_str());
            }
            list->SetCurSel(c.selected);
        }
        for (const size_t slot : c.deleted) {
            bySlot.DeleteSlot(slot);
        }
        for (auto slot = c.deleted.rbegin(); slot != c.deleted.rend(); ++slot) {
            byIndex.DeleteString(static_cast<int32_t>(*slot));
        }
        bySlot.SetTopIndex(c.top);
        byIndex.SetTopIndex(c.top);
        // Read after scrolling, so that the check below covers the painting alone.
        const uint32_t stamp = bySlot.GetSlotStamp();
        LineCanvas drawnBySlot;
        LineCanvas drawnByIndex;

        bySlot.OnPaint(&drawnBySlot);
        byIndex.OnPaint(&drawnByIndex);

        EXPECT_EQ(drawnBySlot.m_Texts, drawnByIndex.m_Texts);
        EXPECT_EQ(drawnBySlot.m_Fills, drawnByIndex.m_Fills);
        // Two empty drawings would be equal as well, so something must have been drawn.
        EXPECT_FALSE(drawnBySlot.m_Texts.empty());
        EXPECT_EQ(bySlot.GetSlotStamp(), stamp);
    }
}
