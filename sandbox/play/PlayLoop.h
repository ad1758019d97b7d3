#pragma once

#include "host/HostTypes.h"
#include "platform/wndsys/Surface.h"
#include "sandbox/play/LineFeed.h"
#include "toolkit/Geometry.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

union SDL_Event;

namespace sandbox {

class ChatPanel;
class LineTap;
class LiveScenario;
class PlayWindow;
class Rig;
class SessionRecorder;
class SandboxHost;

// The running `play` window: real pointer and keys to the desktop as steps of the rig, standard
// input's statements to the scenario, the host's clock on real time, the event hub's notices handed back as
// they come, and a frame of the desktop with the chat panel and the hint line under it painted into the
// window, until the window is closed.
class PlayLoop {
public:
    // The hint line's height, under the desktop.
    static constexpr int32_t kHintHeight = 20;

    PlayLoop(Rig& rig, LiveScenario& live, PlayWindow& window, ChatPanel& chat, int statementsFd,
             std::ostream& errors, std::string shotsDir);

    // Writes the session down as it goes: the tap holds the trace's lines of each step.
    void Record(SessionRecorder& recorder, LineTap& tap);

    // Runs until the window is closed (its close button or Ctrl+Q).
    void Run();

    // The frame the window shows: the desktop, the chat panel under it, then the hint line.
    static int32_t FrameWidth();
    static int32_t FrameHeight();

private:
    // How long to wait for input before the clock has something to do: -1 for as long as it takes.
    int WaitMs() const;
    void Handle(const SDL_Event& event);
    static bool OnDesktop(WPoint point);
    void PointerMove(WPoint point);
    void PointerButton(bool down, int32_t button, WPoint point);
    void PointerLeaves();
    void Wheel(int32_t notches);
    void Key(const SDL_Event& event);
    void TakeStatements();
    void RunClock();
    void DeliverNotices();
    // A connected play: what the team server sent, every kSyncEvery.
    void SyncRemote();
    // The whole frame, shown: the first pass.
    void Paint();
    // What changed since, shown only when something did or the window asks to be drawn again.
    void PaintChanges();
    void ShowFrame();
    void TakePicture();
    // Ends the step of a real input with its trace line first.
    void InputStep(std::string line);
    // The statement that replays the step just ended, to the recorder with the step's lines.
    void Recorded(std::string statement);
    // The menu's dump line when the menu has come out since the last step.
    std::optional<std::string> MenuShown();

    Rig& m_Rig;
    SandboxHost& m_Host;
    LiveScenario& m_Live;
    PlayWindow& m_Window;
    ChatPanel& m_Chat;
    LineFeed m_Statements;
    std::ostream& m_Errors;
    std::string m_ShotsDir;
    CSurface m_Frame;
    std::chrono::steady_clock::time_point m_ClockStart;
    int64_t m_nClockMs = 0; // real time the host's clock was moved on by
    std::chrono::steady_clock::time_point m_LastSync;
    int m_nStatementLine = 0;
    int m_nPictures = 0;
    bool m_bPictureAsked = false;
    bool m_bShowAsked = false;
    bool m_bClosed = false;
    bool m_bStatementsEndTold = false;
    SessionRecorder* m_pRecorder = nullptr;
    LineTap* m_pTap = nullptr;
    bool m_bMenuShown = false;
};

} // namespace sandbox
