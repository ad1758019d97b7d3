#pragma once

#include "platform/wndsys/GameDesktop.h"
#include "toolkit/WindowHandle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CSurface;
class XWindow;

namespace sandbox {

class Trace;

// What a program shows under the desktop and wants in its `shot` pictures too.
class IShotFooter {
public:
    virtual int32_t Height() const = 0;
    // Across the surface's width, from `top` down.
    virtual void Paint(CSurface& surface, int32_t top) const = 0;

protected:
    ~IShotFooter() = default;
};

// The game screen of the sandbox: the toolkit's desktop that the module's windows live on, the
// pointer and keyboard that scenarios drive, dumps of windows and screenshots. The desktop's
// tooltip and time axis are traced.
class Screen final : public IDesktopObserver {
public:
    static constexpr int32_t kWidth = 800;
    static constexpr int32_t kHeight = 600;

    Screen(Trace& trace, const std::string& dataDir);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    GameDesktop& Desktop() { return m_Desktop; }
    // The host's main window, at the screen's origin.
    WindowHandle MainWindow() { return &m_MainWindowToken; }

    // A module window by its scenario name: menu, status0 to status3, board, conditions, each
    // optionally with /I for the control built from child I. Null when there is none.
    XWindow* FindWindow(std::string_view name);
    // The child of the window built from child description I (I given as text); null for none.
    static XWindow* ChildBuiltFrom(XWindow& window, std::string_view index);

    // The pointer at a point relative to the window's top-left corner.
    void Move(XWindow* window, int32_t x, int32_t y);
    void Press(XWindow* window, int32_t x, int32_t y, int32_t button);
    void KeyEscape();

    // The window's state and painting as dump lines.
    std::vector<std::string> Dump(XWindow* window, std::string_view name);
    // The screen's background, then every shown window and the tooltip, from the surface's
    // top-left corner; a surface larger than the screen keeps what lies outside it.
    void Paint(CSurface& surface);
    // Paints only what was invalidated since the last paint of it, leaving the pixels that Paint
    // would, into a surface that holds the screen as it was then; the rectangle painted. False,
    // with nothing painted, when nothing on the screen changed.
    bool PaintDirty(CSurface& surface, WRect* painted = nullptr);
    // Paints the whole desktop into a 16-bit surface and writes it as a PNG, with the footer under
    // it when one is set; false when the file cannot be written.
    bool Shot(const std::string& path);
    // Null: pictures of the desktop alone.
    void SetShotFooter(const IShotFooter* footer) { m_pShotFooter = footer; }

    void OnToolTipShow(const char* text, WPoint at) override;
    void OnToolTipHide() override;
    void OnAxisAdd(int32_t intervalMs) override;
    void OnAxisRemove() override;

private:
    Trace& m_Trace;
    GameDesktop m_Desktop;
    char m_MainWindowToken = 0;
    const IShotFooter* m_pShotFooter = nullptr;
};

} // namespace sandbox
