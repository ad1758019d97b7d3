#include "sandbox/play/PlayWindow.h"

#include "platform/wndsys/PngFile.h"
#include "platform/wndsys/Surface.h"

#include <SDL.h>

namespace sandbox {

std::unique_ptr<PlayWindow> PlayWindow::Open(const char* title, int32_t width, int32_t height, int32_t scale,
                                             std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<PlayWindow> window(new PlayWindow(width, height));
    // Nearest pixels: the desktop's own pixels, only bigger.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    window->m_pWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                         width * scale, height * scale, SDL_WINDOW_RESIZABLE);
    if (window->m_pWindow != nullptr) {
        window->m_pRenderer = SDL_CreateRenderer(window->m_pWindow, -1, 0);
    }
    if (window->m_pRenderer != nullptr) {
        window->m_pTexture = SDL_CreateTexture(window->m_pRenderer, SDL_PIXELFORMAT_RGB565,
                                               SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    if (window->m_pTexture == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_StartTextInput();
    return window;
}

PlayWindow::~PlayWindow() {
    if (m_pTexture != nullptr) {
        SDL_DestroyTexture(m_pTexture);
    }
    if (m_pRenderer != nullptr) {
        SDL_DestroyRenderer(m_pRenderer);
    }
    if (m_pWindow != nullptr) {
        SDL_DestroyWindow(m_pWindow);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void PlayWindow::Show(const CSurface& frame) {
    if (frame.GetWidth() == m_nWidth && frame.GetHeight() == m_nHeight) {
        SDL_UpdateTexture(m_pTexture, nullptr, frame.GetPixels(),
                          m_nWidth * static_cast<int>(sizeof(WPixel)));
    }
    Render();
    SDL_RenderPresent(m_pRenderer);
}

void PlayWindow::FitView() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(m_pRenderer, &width, &height) == 0) {
        m_View.Fit(width, height);
    }
}

// The window is not opened for high-density displays, so its pixels are its renderer's.
WPoint PlayWindow::ToFrame(int32_t x, int32_t y) {
    FitView();
    return m_View.ToFrame(x, y);
}

void PlayWindow::Render() {
    FitView();
    const WRect shown = m_View.Shown();
    const SDL_Rect target{shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top};
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255);
    SDL_RenderClear(m_pRenderer);
    SDL_RenderCopy(m_pRenderer, m_pTexture, nullptr, &target);
}

bool PlayWindow::Picture(const std::string& path, std::string& error) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(m_pRenderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        error = SDL_GetError();
        return false;
    }
    // The back buffer is undefined after a present, so the frame is drawn again to be read.
    Render();
    PngImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (SDL_RenderReadPixels(m_pRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), width * 4) !=
        0) {
        error = SDL_GetError();
        return false;
    }
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    if (!WritePngRgba(image, path.c_str())) {
        error = "cannot be written";
        return false;
    }
    return true;
}

} // namespace sandbox
