#pragma once

#include "toolkit/ICanvas.h"

#include <map>
#include <string>
#include <vector>

namespace sandbox {

// A canvas that paints nothing and writes down every call as a dump line, under the window whose
// painting it was.
class RecordingCanvas final : public ICanvas {
public:
    void FillRect(const WRect& rect, WPixel color, int32_t mode, int32_t alpha) override;
    void DrawText(ITTFont* font, const char* text, int32_t x, int32_t y, WPixel color, const WRect* clip,
                  int32_t flags) override;
    void DrawBitmap(IBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx,
                    int32_t sy, int32_t flags) override;
    void BeginWindow(XWindow* window) override;
    void EndWindow(XWindow* window) override;

    // The lines painted by the window itself, in paint order ("paint text ...", without indent).
    const std::vector<std::string>& LinesOf(const XWindow* window) const;

private:
    void Add(std::string line);

    std::vector<XWindow*> m_Stack;
    std::map<const XWindow*, std::vector<std::string>> m_Lines;
};

} // namespace sandbox
