#pragma once

#include "toolkit/WndSysApi.h"

#include <cstdint>

class ITTFont;

namespace wndsys {

// The toolkit's font at that pixel size, made on first use and kept for the process: a fixed-pitch
// CJK face from the system's font folders (a Chinese character two half-width characters wide, at
// the default size), a proportional one with a warning when no such face is installed, or, when no
// CJK font is, a built-in fallback (with a warning on standard error, once). TAVREL_FONT names a
// font file to try first. Never null.
WNDSYS_API ITTFont* GetToolkitFont(int32_t pixelSize);

// The size windows get when their description names none.
constexpr int32_t kDefaultFontSize = 12;

} // namespace wndsys
