#pragma once

#include "toolkit/WndSysApi.h"

#include <cstdint>

class ITTFont;

namespace wndsys {

// The toolkit's font at that pixel size, made on first use and kept for the process: a CJK font
// from the system's font folders, or, when none is installed, a built-in fallback (with a warning
// on standard error, once). Never null.
WNDSYS_API ITTFont* GetToolkitFont(int32_t pixelSize);

// The size windows get when their description names none.
constexpr int32_t kDefaultFontSize = 12;

} // namespace wndsys
