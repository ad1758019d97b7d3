#pragma once

#include "sandbox/play/FrameView.h"

#include <cstdint>
#include <memory>
#include <string>

class CSurface;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace sandbox {

// SDL's video, on a display a person can see: held while `play` runs, before its window opens and
// after it closes.
class PlayDisplay {
public:
    // Null, with the reason in `error`, when there is no display: SDL's drivers that show nothing
    // (offscreen, dummy) count only when SDL_VIDEODRIVER asks for them.
    static std::unique_ptr<PlayDisplay> Open(std::string& error);
    ~PlayDisplay();
    PlayDisplay(const PlayDisplay&) = delete;
    PlayDisplay& operator=(const PlayDisplay&) = delete;

    // The room a window's inside has on the first screen: its area free of panels and docks, less
    // what a window manager's frame and title take.
    void Room(int32_t& width, int32_t& height) const;
    // What the window manager's frame and title are allowed.
    static constexpr int32_t kFrameAllowanceWidth = 16;
    static constexpr int32_t kFrameAllowanceHeight = 40;

private:
    PlayDisplay() = default;
};

// The window of `play`: shows 16-bit frames scaled to its size (whole multiples, bands around
// them when its shape differs) and takes pictures of what it shows. Pointer positions in its
// events come in window pixels; ToFrame tells which frame pixel they fall on.
class PlayWindow {
public:
    // A resizable window of the frame's size times up/down, centred on the display; null, with SDL's
    // reason in `error`, when no window can be opened.
    static std::unique_ptr<PlayWindow> Open(const PlayDisplay& display, const char* title, int32_t width,
                                            int32_t height, int32_t up, int32_t down, std::string& error);
    ~PlayWindow();
    PlayWindow(const PlayWindow&) = delete;
    PlayWindow& operator=(const PlayWindow&) = delete;

    // Returns when an event is waiting or after timeoutMs (never when negative); on X also when
    // `otherFd` (if not negative) has input or is at its end. SDL_PollEvent then takes the events.
    // Elsewhere SDL's wait cannot see `otherFd`, which is then looked at every kOtherFdEveryMs.
    void WaitForInput(int otherFd, int timeoutMs);
    static constexpr int kOtherFdEveryMs = 15;
    // Shows a frame of the size the window was opened with.
    void Show(const CSurface& frame);
    // Writes what the window showed last as an RGB PNG of the window's own size; false, with the
    // reason, when it cannot be read back or written.
    bool Picture(const std::string& path, std::string& error);
    // The frame pixel under a window pixel, as the window shows the frame now: outside the frame
    // over the bands around it.
    WPoint ToFrame(int32_t x, int32_t y);

private:
    PlayWindow(int32_t width, int32_t height) : m_View(width, height), m_nWidth(width), m_nHeight(height) {}
    // Places the frame in the window's present size.
    void FitView();
    // Draws the last frame into the window's back buffer.
    void Render();

    SDL_Window* m_pWindow = nullptr;
    SDL_Renderer* m_pRenderer = nullptr;
    SDL_Texture* m_pTexture = nullptr;
    int m_nDisplayFd = -1; // the X connection, when the window is shown through one
    FrameView m_View;
    int32_t m_nWidth;
    int32_t m_nHeight;
};

} // namespace sandbox
