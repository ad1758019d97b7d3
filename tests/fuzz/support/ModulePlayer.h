#pragma once

#include "support/Depth.h"
#include "support/ModuleHarness.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class XWindow;

namespace fuzz {

// The module started on the sandbox host with the standard cast, driven step by step by a module
// target. Every step drops the trace and the sent messages it caused, so a long input stays small,
// and notes how deep the input went (Depth); the player counts its input when it goes.
class ModulePlayer {
public:
    // The player's place when the board opens.
    enum class Role : uint8_t { Leader, Alone, Member, Count };

    // Aborts when the module does not start on the standard host.
    ModulePlayer();
    // The host configured before the start; the start may fail (Started).
    explicit ModulePlayer(const std::function<void(sandbox::SandboxHost&)>& configure);
    ~ModulePlayer();
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;

    bool Started() const { return m_bStarted; }
    test::ModuleHarness& Harness() { return m_Harness; }
    // A first page of two teams and the player's own entry open the board through the inbound
    // path. The Leader leads a team of three, the Member is in one led by 1002, Alone has no team
    // (the own entry is then dropped, and the board offers its teams to apply to).
    void OpenBoard(Role role = Role::Leader);
    // What happened so far was set-up: from here on the steps count towards the input's depth.
    void BeginSteps();

    void Message(const std::vector<uint8_t>& body);
    void Action(uint16_t code, int32_t channel, const std::vector<uint8_t>& data);
    void Notices();
    // The open box at index modulo the boxes open; code below 0xC0 answers its low bit (0 no,
    // 1 yes), any other is the code as a signed byte.
    void Answer(uint8_t index, uint8_t code);
    void Tick(uint16_t ms);
    // Paints the whole desktop, every shown window and the tooltip.
    void Paint();

    // The module window of that index modulo the count: menu, status0 to status3, board, conditions.
    XWindow* Window(uint8_t index);
    static constexpr uint8_t kWindowCount = 7;
    void Move(XWindow* window, int16_t x, int16_t y);
    void Press(XWindow* window, int16_t x, int16_t y, uint8_t button);
    void PressChild(XWindow* window, uint8_t child, uint8_t button);
    // Types into the window's child of that index when it is an edit box.
    void Type(XWindow* window, uint8_t child, const std::string& text);
    void Escape();

    // Any other step of the target's own: what it does, then the trace and the sends dropped.
    void Step(const std::function<void()>& what);

    // A host hook of the input ran.
    void HookFired() { m_Depth.hook = true; }

private:
    void Drop();
    int32_t TeamId();
    bool BoardShown();

    test::ModuleHarness m_Harness;
    bool m_bStarted = false;
    bool m_bCounting = false;
    int32_t m_nLastTeam = 0;
    bool m_bLastBoard = false;
    Depth m_Depth;
};

} // namespace fuzz
