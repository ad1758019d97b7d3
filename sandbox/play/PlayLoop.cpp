#include "sandbox/play/PlayLoop.h"

#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/play/ChatPanel.h"
#include "sandbox/play/PlayWindow.h"
#include "sandbox/play/SessionRecorder.h"
#include "sandbox/rig/Rig.h"
#include "sandbox/scenario/LiveScenario.h"
#include "sandbox/screen/Screen.h"
#include "sandbox/text/Gbk.h"
#include "toolkit/ITTFont.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <ostream>

namespace sandbox {

namespace {

// How often a connected play asks the team server for what it sent: each time waits for one round
// trip, and a tenth of a second is soon enough for what other players do.
constexpr std::chrono::milliseconds kSyncEvery{100};

constexpr const char* kHint =
    "Right press: menu   Left press: buttons, lines, boxes   Keys: type, Backspace, Esc   "
    "F12: picture   Ctrl+Q: quit   stdin: statements";
constexpr WPixel kHintBack = MakeWPixel(16, 20, 24);
constexpr WPixel kHintText = MakeWPixel(200, 200, 190);

// The toolkit's number of an SDL mouse button; 0 for one the game does not use.
int32_t ToolkitButton(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return kMouseLeft;
    case SDL_BUTTON_RIGHT:
        return kMouseRight;
    default:
        return 0;
    }
}

std::string PointText(WPoint point) {
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

} // namespace

PlayLoop::PlayLoop(Rig& rig, LiveScenario& live, PlayWindow& window, ChatPanel& chat, int statementsFd,
                   std::ostream& errors, std::string shotsDir)
    : m_Rig(rig), m_Host(rig.Host()), m_Live(live), m_Window(window), m_Chat(chat),
      m_Statements(statementsFd), m_Errors(errors), m_ShotsDir(std::move(shotsDir)),
      m_Frame(FrameWidth(), FrameHeight()), m_ClockStart(std::chrono::steady_clock::now()) {}

int32_t PlayLoop::FrameWidth() {
    return Screen::kWidth;
}

int32_t PlayLoop::FrameHeight() {
    return Screen::kHeight + ChatPanel::kHeight + kHintHeight;
}

// Both pointers are set together, which is why the other methods test one of them before they use
// the tap or the recorder. Neither is owned, so both must outlive Run.
void PlayLoop::Record(SessionRecorder& recorder, LineTap& tap) {
    m_pRecorder = &recorder;
    m_pTap = &tap;
}

void PlayLoop::Run() {
    InputStep("play window " + std::to_string(FrameWidth()) + "x" + std::to_string(FrameHeight()));
    if (m_pTap != nullptr) {
        m_pTap->Take();
    }
    Paint();
    for (;;) {
        m_Window.WaitForInput(m_Statements.WaitableFd(), WaitMs());
        SDL_Event event;
        while (!m_bClosed && SDL_PollEvent(&event) != 0) {
            Handle(event);
        }
        if (m_bClosed) {
            break;
        }
        TakeStatements();
        RunClock();
        DeliverNotices();
        SyncRemote();
        PaintChanges();
    }
    InputStep("play close");
}

// Nothing changes between inputs but by the clock: the loop sleeps until the next timer of the
// host or the desktop falls due in real time, or the next sync of a connected play.
int PlayLoop::WaitMs() const {
    if (!m_Host.Notices().empty()) {
        return 0;
    }
    std::optional<int64_t> due = m_Host.NextTimerDue();
    if (const int64_t desktopDue = m_Host.GetScreen().Desktop().NextTimerDue(); desktopDue >= 0) {
        due = due ? std::min(*due, desktopDue) : desktopDue;
    }
    // The host's clock is behind real time by what has passed since it was last moved on.
    const auto now = std::chrono::steady_clock::now();
    const int64_t behindMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - m_ClockStart).count() - m_nClockMs;
    std::optional<int64_t> waitMs;
    if (due) {
        waitMs = *due - m_Host.Now() - behindMs;
    }
    if (m_Rig.Remote() != nullptr) {
        const int64_t syncMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_LastSync + kSyncEvery - now).count() + 1;
        waitMs = waitMs ? std::min(*waitMs, syncMs) : syncMs;
    }
    if (!waitMs) {
        return -1;
    }
    return static_cast<int>(std::clamp<int64_t>(*waitMs, 0, std::numeric_limits<int>::max()));
}

void PlayLoop::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        m_bClosed = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
            PointerLeaves();
        } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            m_bClosed = true;
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // The frame is as it was, but the window lost what it showed or changed its size.
            m_bShowAsked = true;
        }
        break;
    case SDL_MOUSEMOTION:
        PointerMove(m_Window.ToFrame(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const int32_t button = ToolkitButton(event.button.button); button != 0) {
            PointerButton(event.type == SDL_MOUSEBUTTONDOWN, button,
                          m_Window.ToFrame(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEWHEEL:
        Wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y);
        break;
    case SDL_KEYDOWN:
        Key(event);
        break;
    case SDL_TEXTINPUT:
        if (const std::optional<std::string> gbk = Utf8ToGbk(event.text.text); gbk && !gbk->empty()) {
            m_Host.GetTrace().Add("play type " + QuoteGbk(*gbk));
            m_Host.GetScreen().Desktop().KeyText(gbk->c_str());
            m_Rig.EndInputStep();
            Recorded("type desktop " + QuoteText(event.text.text));
        }
        break;
    default:
        break;
    }
}

// Over the chat panel, the hint line or the bands around the frame the pointer is off the desktop.
bool PlayLoop::OnDesktop(WPoint point) {
    return point.x >= 0 && point.y >= 0 && point.x < Screen::kWidth && point.y < Screen::kHeight;
}

void PlayLoop::PointerMove(WPoint point) {
    if (!OnDesktop(point)) {
        PointerLeaves();
        return;
    }
    m_Host.GetScreen().Desktop().PointerMove(point);
    m_Rig.EndInputStep();
    Recorded("move desktop " + PointText(point));
}

void PlayLoop::PointerButton(bool down, int32_t button, WPoint point) {
    if (!OnDesktop(point)) {
        PointerLeaves();
        return;
    }
    GameDesktop& desktop = m_Host.GetScreen().Desktop();
    m_Host.GetTrace().Add(std::string(down ? "play down " : "play up ") + std::to_string(button) +
                          " at=" + PointText(point));
    if (down) {
        desktop.PointerDown(button, point);
    } else {
        desktop.PointerUp(button, point);
    }
    m_Rig.EndInputStep();
    Recorded("press desktop " + PointText(point) + (button == kMouseLeft ? "" : " button=right") +
             (down ? " only=down" : " only=up"));
}

// Toward the user (down) when positive, at the pointer, which the moves before brought there.
void PlayLoop::Wheel(int32_t notches) {
    GameDesktop& desktop = m_Host.GetScreen().Desktop();
    const WPoint at = desktop.GetPointer();
    if (notches == 0 || !OnDesktop(at)) {
        return;
    }
    m_Host.GetTrace().Add("play wheel " + std::to_string(notches) + " at=" + PointText(at));
    desktop.PointerWheel(at, notches);
    m_Rig.EndInputStep();
    Recorded("wheel desktop " + std::to_string(notches));
}

void PlayLoop::PointerLeaves() {
    GameDesktop& desktop = m_Host.GetScreen().Desktop();
    const WPoint off{-1, -1};
    const WPoint now = desktop.GetPointer();
    if (now.x != off.x || now.y != off.y) {
        desktop.PointerMove(off);
        m_Rig.EndInputStep();
        Recorded("move desktop " + PointText(off));
    }
}

void PlayLoop::Key(const SDL_Event& event) {
    const SDL_Keysym& key = event.key.keysym;
    if (key.sym == SDLK_q && (key.mod & KMOD_CTRL) != 0) {
        m_bClosed = true;
        return;
    }
    GameDesktop& desktop = m_Host.GetScreen().Desktop();
    switch (key.sym) {
    case SDLK_ESCAPE:
        if (event.key.repeat == 0) {
            m_Host.GetTrace().Add("play key escape");
            desktop.KeyEscape();
            m_Rig.EndInputStep();
            Recorded("key escape");
        }
        break;
    case SDLK_BACKSPACE:
        m_Host.GetTrace().Add("play key backspace");
        desktop.KeyBackspace();
        m_Rig.EndInputStep();
        Recorded("key backspace");
        break;
    case SDLK_UP:
    case SDLK_DOWN: {
        const bool up = key.sym == SDLK_UP;
        m_Host.GetTrace().Add(up ? "play key up" : "play key down");
        if (up) {
            desktop.KeyArrowUp();
        } else {
            desktop.KeyArrowDown();
        }
        m_Rig.EndInputStep();
        Recorded(up ? "key up" : "key down");
        break;
    }
    case SDLK_F12:
        m_bPictureAsked = true;
        break;
    default:
        break;
    }
}

void PlayLoop::TakeStatements() {
    for (const std::string& line : m_Statements.Take()) {
        ++m_nStatementLine;
        // A statement that stops is reported and the window stays: the tester types the next one.
        const int code = m_Live.Play(line, "stdin", m_Errors, m_nStatementLine);
        if (m_pRecorder != nullptr && line.find_first_not_of(" \t") != std::string::npos) {
            std::vector<std::string> lines = m_pTap->Take();
            m_pRecorder->Typed(line, lines, code != kScenarioPassed, MenuShown());
        }
    }
    if (m_Statements.Ended() && !m_bStatementsEndTold) {
        m_bStatementsEndTold = true;
        InputStep("play stdin ended");
    }
}

void PlayLoop::RunClock() {
    const auto elapsed = std::chrono::steady_clock::now() - m_ClockStart;
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    if (nowMs > m_nClockMs) {
        m_Host.Advance(static_cast<int32_t>(nowMs - m_nClockMs));
        const int64_t ms = nowMs - m_nClockMs;
        m_nClockMs = nowMs;
        m_Rig.EndInputStep();
        if (m_pRecorder != nullptr) {
            m_pRecorder->Clock(ms, m_pTap->Take());
        }
    }
}

// The client's own loop hands the event hub's notices back as they come; scenarios do it with
// `deliver`.
void PlayLoop::DeliverNotices() {
    if (!m_Host.Notices().empty()) {
        m_Host.DeliverNotices();
        m_Rig.EndInputStep();
        Recorded("deliver");
    }
}

void PlayLoop::SyncRemote() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_LastSync < kSyncEvery) {
        return;
    }
    m_LastSync = now;
    if (m_Rig.SyncBetweenSteps()) {
        Recorded("sync");
    }
}

void PlayLoop::Paint() {
    // The whole frame covers whatever was invalidated before it.
    m_Host.GetScreen().Desktop().TakeDirty(nullptr);
    m_Host.GetScreen().Paint(m_Frame);
    m_Chat.TakeChanged();
    m_Chat.Paint(m_Frame, Screen::kHeight);
    CSurfaceCanvas canvas(m_Frame);
    const WRect hint{0, FrameHeight() - kHintHeight, FrameWidth(), FrameHeight()};
    canvas.FillRect(hint, kHintBack, 0, 255);
    ITTFont* font = m_Host.GetScreen().Desktop().GetDefaultFont();
    const int32_t top = hint.top + (kHintHeight - font->GetHeight()) / 2;
    canvas.DrawText(font, kHint, 6, top, kHintText, &hint, 0);
    ShowFrame();
}

void PlayLoop::PaintChanges() {
    // The hint line under the desktop never changes, so the frame keeps it; a window reaching past
    // the desktop's bottom paints over the chat panel, which is then painted again.
    WRect painted{};
    bool chatCovered = false;
    if (m_Host.GetScreen().PaintDirty(m_Frame, &painted)) {
        m_bShowAsked = true;
        chatCovered = painted.bottom > Screen::kHeight;
    }
    if (m_Chat.TakeChanged() || chatCovered) {
        m_Chat.Paint(m_Frame, Screen::kHeight);
        m_bShowAsked = true;
    }
    if (m_bShowAsked) {
        ShowFrame();
    } else if (m_bPictureAsked) {
        m_bPictureAsked = false;
        TakePicture();
    }
}

void PlayLoop::ShowFrame() {
    m_bShowAsked = false;
    m_Window.Show(m_Frame);
    if (m_bPictureAsked) {
        m_bPictureAsked = false;
        TakePicture();
    }
}

// The number goes up before the attempt, so the first file is window-1.png and a failed picture
// leaves a gap in the numbers. A failure is reported and play goes on.
void PlayLoop::TakePicture() {
    const std::string path =
        (std::filesystem::path(m_ShotsDir) / ("window-" + std::to_string(++m_nPictures) + ".png")).string();
    std::string error;
    if (m_Window.Picture(path, error)) {
        InputStep("play shot " + path);
    } else {
        m_Errors << path << ": " << error << '\n';
    }
}

void PlayLoop::InputStep(std::string line) {
    m_Host.GetTrace().Add(std::move(line));
    m_Rig.EndInputStep();
    // The window's own steps are not the module's: a replay has nothing to do for them.
    if (m_pTap != nullptr) {
        m_pTap->Take();
    }
}

// Call it after EndInputStep, so that the tap already holds what ending the step wrote. Without a
// recorder it does nothing, and the menu's state is not followed either.
void PlayLoop::Recorded(std::string statement) {
    if (m_pRecorder != nullptr) {
        std::vector<std::string> lines = m_pTap->Take();
        m_pRecorder->Step(std::move(statement), lines, MenuShown());
    }
}

// Reports the change from hidden to visible, not the visible state, and remembers the state for
// the next call. If the menu is hidden, shown, shown, hidden and shown at five calls, the second
// and the fifth give a line. Call it once a step, as a second call would find the change already
// used up.
std::optional<std::string> PlayLoop::MenuShown() {
    Screen& screen = m_Host.GetScreen();
    XWindow* menu = screen.FindWindow("menu");
    const bool shown = menu != nullptr && menu->IsVisible();
    const bool cameOut = shown && !m_bMenuShown;
    m_bMenuShown = shown;
    if (!cameOut) {
        return std::nullopt;
    }
    return screen.Dump(menu, "menu").front();
}

} // namespace sandbox
