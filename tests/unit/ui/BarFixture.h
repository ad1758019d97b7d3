#pragma once

#include "data/PackageParser.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/screen/Screen.h"
#include "toolkit/XMainWnd.h"
#include "ui/controls/ProgressBarEx.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test {

// A window on the sandbox's desktop holding bars built from package text, and a surface to paint
// the desktop into.
class BarFixture : public ::testing::Test {
protected:
    // Parses `window 1 XMainWnd` with the given children text and attaches the window; false with a
    // test failure when the text does not parse.
    bool Describe(const std::string& children);
    IResObject* Child(int32_t index);

    // Paints the whole desktop over a background that no bar image uses.
    void Paint();
    WPixel At(int32_t x, int32_t y) const { return m_Surface.GetPixel(x, y); }

    static constexpr WPixel kBackground = 0x07E0;
    // The window's top-left corner on the desktop.
    static constexpr int32_t kLeft = 20;
    static constexpr int32_t kTop = 30;

    sandbox::SandboxHost m_Host{TAVREL_TEST_DATA_DIR};
    GameDesktop& m_Desktop = m_Host.GetScreen().Desktop();
    std::unique_ptr<tavrel::data::ResDescription> m_pDescription;
    XMainWnd m_Window;
    CSurface m_Surface{sandbox::Screen::kWidth, sandbox::Screen::kHeight};
    CSurfaceCanvas m_Canvas{m_Surface};
};

// The bundled 50 x 6 HP bar cut as the bundled status window cuts it: head 4, body 2, tail 4.
inline const char* const kHpBarImage = "\"Data\\\\Image\\\\Team\\\\hp_bar.png\"";

} // namespace test
