#pragma once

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
// events come in frame pixels.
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

private:
    PlayWindow() = default;
    // Draws the last frame into the window's back buffer.
    void Render();

    SDL_Window* m_pWindow = nullptr;
    SDL_Renderer* m_pRenderer = nullptr;
    SDL_Texture* m_pTexture = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

} // namespace sandbox
