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

// The window of `play`: shows 16-bit frames scaled to its size (whole multiples, bands around
// them when its shape differs) and takes pictures of what it shows. Pointer positions in its
// events come in window pixels; ToFrame tells which frame pixel they fall on.
class PlayWindow {
public:
    // A resizable window of the frame's size times scale; null, with SDL's reason in `error`, when
    // no window can be opened (no display, say).
    static std::unique_ptr<PlayWindow> Open(const char* title, int32_t width, int32_t height, int32_t scale,
                                            std::string& error);
    ~PlayWindow();
    PlayWindow(const PlayWindow&) = delete;
    PlayWindow& operator=(const PlayWindow&) = delete;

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
    FrameView m_View;
    int32_t m_nWidth;
    int32_t m_nHeight;
};

} // namespace sandbox
