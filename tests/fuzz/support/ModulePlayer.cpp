/*
 * Drives the module through its host one step at a time and records how far the input got.
 * Construction adds the cast, applies the caller's settings and starts the module; OpenBoard then
 * builds a team and a board, and BeginSteps marks the end of set-up. Each step acts on the host or
 * its screen and ends in Drop, which clears the sent messages and, once counting, folds the step's
 * effects into one Depth. The destructor adds that Depth to the process's counts.
 */
#include "support/ModulePlayer.h"

#include "host/Character.h"
#include "platform/wndsys/Surface.h"
#include "sandbox/screen/Screen.h"
#include "support/Bytes.h"
#include "toolkit/XEdit.h"
#include "toolkit/XWindow.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

namespace {

// Inputs pick a window by its position here, so reordering the names changes what stored inputs
// reach.
constexpr const char* kWindowNames[ModulePlayer::kWindowCount] = {
    "menu", "status0", "status1", "status2", "status3", "board", "conditions"};
constexpr int32_t kPointerButtons = 2;
constexpr std::string_view kBoxOpened = "box open ";

} // namespace

ModulePlayer::ModulePlayer() : ModulePlayer(std::function<void(sandbox::SandboxHost&)>()) {
    if (!m_bStarted) {
        std::fputs("the module does not start on the sandbox host\n", stderr);
        std::abort();
    }
}

ModulePlayer::ModulePlayer(const std::function<void(sandbox::SandboxHost&)>& configure) {
    m_Harness.AddStandardCast();
    // Must come before Start, because the module reads its package while starting.
    if (configure) {
        configure(m_Harness.Host());
    }
    m_bStarted = m_Harness.Start() == 1;
}

ModulePlayer::~ModulePlayer() {
    // A module that never started took no steps, so its input stays out of the counts.
    if (m_bStarted) {
        CountInput(m_Depth);
    }
}

void ModulePlayer::OpenBoard(Role role) {
    sandbox::SandboxCharacter& self = *m_Harness.World().Player();
    self.m_Attributes[kAttrLevelMinusOne] = 29;
    self.m_Attributes[kAttrProfession] = 2;
    self.m_Pos = CellPos{100, 80};
    m_Harness.World().SetProfession(1, test::Gbk("战士"));
    m_Harness.World().SetProfession(2, test::Gbk("刺客"));
    m_Harness.World().SetProfession(3, test::Gbk("法师"));
    if (role == Role::Leader) {
        m_Harness.FormTeam(1001, {1001, 1002, 1003});
    } else if (role == Role::Member) {
        m_Harness.FormTeam(1002, {1002, 1001, 1003});
    }

    test::Bytes page;
    page.U8(28).Zeros(16).I32(2).I32(2);
    page.I32(77).Field("一队").I32(1).I32(3).I32(1).I32(10).I32(20);
    page.I32(78).Field("二队").I32(0).I32(4);
    Message(page);

    test::Bytes own;
    own.U8(26).Zeros(16).Field("我的队").I32(2).I32(3).I32(30).I32(40).I32(1).I32(10).I32(20);
    Message(own);
}

// Takes the present team and board as the baseline; without it, the team and board that OpenBoard
// set up would count as the input's own progress.
void ModulePlayer::BeginSteps() {
    m_nLastTeam = TeamId();
    m_bLastBoard = BoardShown();
    m_bCounting = true;
}

int32_t ModulePlayer::TeamId() {
    // A hook can release the module during a step; that reads as having no team.
    return m_Harness.Module() != nullptr ? m_Harness.Module()->GetTeamId() : 0;
}

bool ModulePlayer::BoardShown() {
    XWindow* board = m_Harness.Host().GetScreen().FindWindow("board");
    return board != nullptr && board->IsVisible();
}

void ModulePlayer::Drop() {
    const std::vector<std::string> lines = m_Harness.Lines();
    m_Harness.Host().ClearSent();
    if (!m_bCounting) {
        return;
    }
    for (const std::string& line : lines) {
        m_Depth.box = m_Depth.box || line.compare(0, kBoxOpened.size(), kBoxOpened) == 0;
    }
    const int32_t team = TeamId();
    // Leaving gives 0 and doesn't count, but it updates the last team, so going 5, 0, 5 counts on
    // the return while 5, 5 does not.
    m_Depth.team = m_Depth.team || (team != 0 && team != m_nLastTeam);
    m_nLastTeam = team;
    const bool board = BoardShown();
    m_Depth.board = m_Depth.board || (board && !m_bLastBoard);
    m_bLastBoard = board;
}

void ModulePlayer::Message(const std::vector<uint8_t>& body) {
    m_Harness.Recv(body);
    Drop();
}

void ModulePlayer::Action(uint16_t code, int32_t channel, const std::vector<uint8_t>& data) {
    m_Harness.Host().DeliverAction(code, channel, data);
    Drop();
}

void ModulePlayer::Notices() {
    m_Harness.Host().DeliverNotices();
    Drop();
}

void ModulePlayer::Answer(uint8_t index, uint8_t code) {
    const size_t open = m_Harness.Host().OpenBoxes().size();
    if (open > 0) {
        // The check above keeps the modulo from dividing by zero. Code 0x05 answers 1, while 0xFE
        // passes through as -2.
        m_Harness.Host().AnswerBox(index % open, code < 0xC0 ? code & 1 : static_cast<int8_t>(code));
    }
    Drop();
}

void ModulePlayer::Tick(uint16_t ms) {
    m_Harness.Host().Advance(ms);
    Drop();
}

void ModulePlayer::Paint() {
    // One surface for every input: a run paints thousands of times.
    static CSurface surface(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
    m_Harness.Host().GetScreen().Paint(surface);
    if (m_bCounting) {
        for (uint8_t i = 0; i < kWindowCount; ++i) {
            XWindow* window = Window(i);
            // Visibility is read before Drop, straight after painting, as the trace isn't searched
            // for it.
            m_Depth.painted = m_Depth.painted || (window != nullptr && window->IsVisible());
        }
    }
    Drop();
}

XWindow* ModulePlayer::Window(uint8_t index) {
    return m_Harness.Host().GetScreen().FindWindow(kWindowNames[index % kWindowCount]);
}

void ModulePlayer::Move(XWindow* window, int16_t x, int16_t y) {
    if (window != nullptr) {
        m_Harness.Host().GetScreen().Move(window, x, y);
    }
    Drop();
}

void ModulePlayer::Press(XWindow* window, int16_t x, int16_t y, uint8_t button) {
    if (window != nullptr) {
        m_Harness.Host().GetScreen().Press(window, x, y, 1 + button % kPointerButtons);
    }
    Drop();
}

void ModulePlayer::PressChild(XWindow* window, uint8_t child, uint8_t button) {
    if (window != nullptr && window->GetChildCount() > 0) {
        const WRect outer = window->GetWindowRect();
        const WRect inner = window->GetChild(child % window->GetChildCount())->GetWindowRect();
        // Both rectangles share one origin, so subtracting the window's corner makes the point
        // window-relative: a child from 120 to 160 in a window at 100 is pressed at x 40.
        const int32_t x = (inner.left + inner.right) / 2 - outer.left;
        const int32_t y = (inner.top + inner.bottom) / 2 - outer.top;
        m_Harness.Host().GetScreen().Press(window, x, y, 1 + button % kPointerButtons);
    }
    Drop();
}

void ModulePlayer::Type(XWindow* window, uint8_t child, const std::string& text) {
    if (window != nullptr && window->GetChildCount() > 0) {
        // The cast gives null for a child of another kind, and the text is then ignored.
        if (auto* edit = dynamic_cast<XEdit*>(window->GetChild(child % window->GetChildCount()))) {
            edit->TypeText(text.c_str());
        }
    }
    Drop();
}

void ModulePlayer::Step(const std::function<void()>& what) {
    what();
    Drop();
}

void ModulePlayer::Escape() {
    m_Harness.Host().GetScreen().KeyEscape();
    Drop();
}

} // namespace fuzz
