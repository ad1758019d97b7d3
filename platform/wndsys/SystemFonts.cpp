/*
 * Lists candidate font paths for the platform it is compiled for, without checking that any of
 * them exists, so a listed file may be absent.
 */
#include "platform/wndsys/SystemFonts.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace wndsys {

#if defined(_WIN32)

std::vector<std::string> SystemFontFiles() {
    char windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
    // The call returns 0 on failure and the size it needs when the buffer is too small, so both
    // cases fall back to the usual folder.
    const std::string folder =
        (length > 0 && length < MAX_PATH ? std::string(windows, length) : "C:\\Windows") + "\\Fonts\\";
    // SimSun's collection holds NSimSun, the fixed-pitch face.
    std::vector<std::string> files;
    for (const char* name : {"simsun.ttc", "msyh.ttc", "simhei.ttf", "msjh.ttc"}) {
        files.push_back(folder + name);
    }
    return files;
}

#else

std::vector<std::string> SystemFontFiles() {
    // Fixed paths with no folder search: a font installed elsewhere is not listed.
    return {
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/arphic/uming.ttc",
    };
}

#endif

} // namespace wndsys
