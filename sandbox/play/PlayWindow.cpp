#include "sandbox/play/PlayWindow.h"

#include "platform/wndsys/PngFile.h"
#include "platform/wndsys/Surface.h"
#include "sandbox/play/X11Display.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace sandbox {

namespace {

// Drivers that open windows no one sees; SDL falls back on them when no display answers.
bool ShowsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// A variable that is set but empty counts as not set.
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

} // namespace

std::unique_ptr<PlayDisplay> PlayDisplay::Open(std::string& error) {
    ReportX11Errors();
    if (Set("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        return std::unique_ptr<PlayDisplay>(new PlayDisplay());
    }
    // Each driver that shows a window in SDL's order, until one finds its display. Wayland is not
    // asked without a place to find its server, where its library complains on standard error.
    error.clear();
    const bool wayland = Set("WAYLAND_DISPLAY") || Set("XDG_RUNTIME_DIR");
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (ShowsNothing(driver) || (driver == "wayland" && !wayland)) {
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.data());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            return std::unique_ptr<PlayDisplay>(new PlayDisplay());
        }
        error += (error.empty() ? "" : "; ") + std::string(driver) + ": " + SDL_GetError();
    }
    SDL_Quit();
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)" + (error.empty() ? "" : "; " + error);
    }
    return nullptr;
}

void PlayDisplay::Room(int32_t& width, int32_t& height) const {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_GetDisplayBounds(0, &usable);
    }
    width = std::max(0, usable.w - kFrameAllowanceWidth);
    height = std::max(0, usable.h - kFrameAllowanceHeight);
}

PlayDisplay::~PlayDisplay() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

std::unique_ptr<PlayWindow> PlayWindow::Open(const PlayDisplay&, const char* title, int32_t width,
                                             int32_t height, int32_t up, int32_t down, std::string& error) {
    std::unique_ptr<PlayWindow> window(new PlayWindow(width, height));
    // Nearest pixels: the desktop's own pixels, only bigger.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    window->m_pWindow =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                         width * up / down, height * up / down, SDL_WINDOW_RESIZABLE);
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
    window->m_nDisplayFd = X11ConnectionOf(window->m_pWindow);
    return window;
}

// Freed in the reverse order of creation, since the texture belongs to the renderer and the
// renderer to the window.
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
}

// SDL's own wait wakes itself, when an event comes in during it, with a message to the window sent on
// a second X connection. Nothing orders that message after the window's destruction on the first
// connection, and a busy server that takes it later answers BadWindow. So on X the wait is the
// loop's own, on the window's connection and the other input.
void PlayWindow::WaitForInput(int otherFd, int timeoutMs) {
    if (m_nDisplayFd < 0) {
        if (otherFd >= 0 && (timeoutMs < 0 || timeoutMs > kOtherFdEveryMs)) {
            timeoutMs = kOtherFdEveryMs;
        }
        SDL_WaitEventTimeout(nullptr, timeoutMs);
        return;
    }
    // What the connection has read already (a present reads replies) is not seen by poll.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        return;
    }
    pollfd ready[2] = {{m_nDisplayFd, POLLIN, 0}, {otherFd, POLLIN, 0}};
    poll(ready, otherFd < 0 ? 1 : 2, timeoutMs);
}

// A frame of another size is not uploaded, as the copy would read the wrong amount of memory; the
// previous picture is drawn again.
void PlayWindow::Show(const CSurface& frame) {
    if (frame.GetWidth() == m_nWidth && frame.GetHeight() == m_nHeight) {
        SDL_UpdateTexture(m_pTexture, nullptr, frame.GetPixels(),
                          m_nWidth * static_cast<int>(sizeof(WPixel)));
    }
    Render();
    SDL_RenderPresent(m_pRenderer);
}

// Asked afresh at each use, so a resize needs no handling of its own. If SDL cannot tell the size,
// the last placement stays.
void PlayWindow::FitView() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(m_pRenderer, &width, &height) == 0) {
        m_View.Fit(width, height);
    }
}

// The window is not opened for high-density displays, so its pixels are its renderer's.
WPoint PlayWindow::ToFrame(int32_t x, int32_t y) {
    // For example, an 800x620 frame in a 1700x1300 window has scale 2 and starts at 50,30: window
    // x 51 is frame x 0, and 49 is -1, outside.
    FitView();
    return m_View.ToFrame(x, y);
}

void PlayWindow::Render() {
    FitView();
    const WRect shown = m_View.Shown();
    const SDL_Rect target{shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top};
    // Made smaller, neighbouring pixels are mixed so that the text stays legible; larger, each
    // desktop pixel stays a block of its own colour.
    SDL_SetTextureScaleMode(m_pTexture, m_View.Down() > 1 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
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
    // Four bytes a pixel, multiplied as size_t so that a large window cannot overflow an int.
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (SDL_RenderReadPixels(m_pRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), width * 4) !=
        0) {
        error = SDL_GetError();
        return false;
    }
    // Every fourth byte is alpha; it is set to opaque so that the file does not depend on what the
    // renderer kept there.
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
