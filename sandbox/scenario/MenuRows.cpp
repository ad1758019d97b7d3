// Finds the menu's rows from its painting, as a player finds them on the screen.
#include "sandbox/scenario/MenuRows.h"

#include "sandbox/text/Gbk.h"
#include "toolkit/ICanvas.h"
#include "toolkit/XWindow.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace sandbox {

namespace {

// A row of the menu is 15 pixels high and its text starts 4 pixels below the row's top.
constexpr int32_t kRowHeight = 15;
constexpr int32_t kTextBelowRowTop = 4;

struct CommandTexts {
    int32_t id;
    std::initializer_list<std::string_view> texts; // UTF-8
};

// The texts the module shows for each command; -1 is the loot-rule header of the own menus.
const CommandTexts kCommandTexts[] = {
    {-1, {"**自由拾取**", "**轮流拾取**", "**队长拾取**"}},
    {101, {"邀请加入(Ctrl+C)"}},
    {102, {"申请加入"}},
    {103, {"离开队伍"}},
    {104, {"踢出队伍"}},
    {105, {"更换队长"}},
    {106, {"更改分配方式"}},
    {107, {"自由拾取"}},
    {108, {"队长拾取"}},
    {109, {"轮流拾取"}},
    {110, {"加入家族"}},
    {202, {"悄悄话"}},
    {203, {"交易(Ctrl+V)"}},
    {204, {"加为好友"}},
    {205, {"查看装备(Ctrl+右键)"}},
    {206, {"跟随(Ctrl+F)"}},
    {207, {"工作技能"}},
    {208, {"查看战魂"}},
    {209, {"战魂交易"}},
    {210, {"查看天衣"}},
    {211, {"拜师"}},
    {212, {"收徒"}},
    {213, {"查看元神"}},
    {214, {"加入战队"}},
};

// Keeps the texts the menu window draws itself, not those of its children.
class RowCanvas final : public ICanvas {
public:
    explicit RowCanvas(XWindow& menu) : m_Menu(menu) {}

    void FillRect(const WRect&, WPixel, int32_t, int32_t) override {}
    void DrawText(ITTFont*, const char* text, int32_t x, int32_t y, WPixel, const WRect*, int32_t) override {
        if (!m_Stack.empty() && m_Stack.back() == &m_Menu) {
            m_Rows.push_back(PaintedRow{text == nullptr ? "" : text, x, y});
        }
    }
    void DrawBitmap(IBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void BeginWindow(XWindow* window) override { m_Stack.push_back(window); }
    void EndWindow(XWindow*) override {
        if (!m_Stack.empty()) {
            m_Stack.pop_back();
        }
    }

    std::vector<PaintedRow> TakeRows() { return std::move(m_Rows); }

private:
    XWindow& m_Menu;
    std::vector<XWindow*> m_Stack;
    std::vector<PaintedRow> m_Rows;
};

} // namespace

std::vector<PaintedRow> PaintedRows(XWindow& menu) {
    RowCanvas canvas(menu);
    canvas.BeginWindow(&menu);
    menu.OnPaint(&canvas);
    canvas.EndWindow(&menu);
    std::vector<PaintedRow> rows = canvas.TakeRows();
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PaintedRow& a, const PaintedRow& b) { return a.y < b.y; });
    return rows;
}

std::optional<RowPoint> RowOfCommand(XWindow& menu, int32_t commandId) {
    const auto entry = std::find_if(std::begin(kCommandTexts), std::end(kCommandTexts),
                                    [commandId](const CommandTexts& c) { return c.id == commandId; });
    if (entry == std::end(kCommandTexts)) {
        return std::nullopt;
    }
    const WRect& rc = menu.GetWindowRect();
    for (const PaintedRow& row : PaintedRows(menu)) {
        for (std::string_view text : entry->texts) {
            if (Utf8ToGbk(text) == row.text) {
                // Wide: a menu may span more than int32 holds.
                const int64_t rowTop = int64_t{row.y} - kTextBelowRowTop - rc.top;
                return RowPoint{ClampToInt32(RectWidth(rc) / 2), ClampToInt32(rowTop + kRowHeight / 2)};
            }
        }
    }
    return std::nullopt;
}

} // namespace sandbox
