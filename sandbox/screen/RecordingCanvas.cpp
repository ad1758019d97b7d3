/*
 * Records paint calls as text lines, filed under the window being painted. BeginWindow and
 * EndWindow keep a stack of open windows; a draw call goes to the top one, or to the null key when
 * none is open, and LinesOf returns a window's lines in paint order.
 */
#include "sandbox/screen/RecordingCanvas.h"

#include "sandbox/text/Gbk.h"

#include <cstdio>

namespace sandbox {

namespace {

std::string Color(WPixel color) {
    // Room for "0x", four digits and the terminator: 0x1F becomes 0x001F.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(color));
    return text;
}

} // namespace

void RecordingCanvas::Add(std::string line) {
    m_Lines[m_Stack.empty() ? nullptr : m_Stack.back()].push_back(std::move(line));
}

void RecordingCanvas::FillRect(const WRect& rect, WPixel color, int32_t /*mode*/, int32_t /*alpha*/) {
    Add("paint fill " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
        std::to_string(rect.right) + "," + std::to_string(rect.bottom) + " color=" + Color(color));
}

void RecordingCanvas::DrawText(ITTFont* /*font*/, const char* text, int32_t x, int32_t y, WPixel color,
                               const WRect* /*clip*/, int32_t /*flags*/) {
    // A null text is recorded like an empty one.
    Add("paint text " + QuoteGbk(text == nullptr ? "" : text) + " at=" + std::to_string(x) + "," +
        std::to_string(y) + " color=" + Color(color));
}

void RecordingCanvas::DrawBitmap(IBitmap* /*bitmap*/, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t sx, int32_t sy, int32_t /*flags*/) {
    Add("paint bitmap dst=" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) +
        "," + std::to_string(height) + " src=" + std::to_string(sx) + "," + std::to_string(sy));
}

void RecordingCanvas::BeginWindow(XWindow* window) {
    m_Stack.push_back(window);
}

void RecordingCanvas::EndWindow(XWindow* /*window*/) {
    // An end without a begin is ignored. The window passed is not compared with the top, so calls
    // must nest.
    if (!m_Stack.empty()) {
        m_Stack.pop_back();
    }
}

const std::vector<std::string>& RecordingCanvas::LinesOf(const XWindow* window) const {
    // Static, so the reference returned for a window without lines stays valid.
    static const std::vector<std::string> kNone;
    const auto it = m_Lines.find(window);
    return it == m_Lines.end() ? kNone : it->second;
}

} // namespace sandbox
