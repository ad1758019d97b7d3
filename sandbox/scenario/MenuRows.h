#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class XWindow;

namespace sandbox {

// The rows of the module's menu as it paints them: the texts it draws itself, top to bottom.
struct PaintedRow {
    std::string text; // GBK
    int32_t x;
    int32_t y;
};

std::vector<PaintedRow> PaintedRows(XWindow& menu);

// The point, relative to the menu's top-left corner, at the centre of the topmost painted row that
// shows a text of the command id; nullopt when no row does.
struct RowPoint {
    int32_t x;
    int32_t y;
};
std::optional<RowPoint> RowOfCommand(XWindow& menu, int32_t commandId);

} // namespace sandbox
