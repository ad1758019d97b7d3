#pragma once

#include "support/ModuleHarness.h"

#include <cstdint>
#include <string>
#include <vector>

class XWindow;

namespace fuzz {

// The module started on the sandbox host with the standard cast, driven step by step by a module
// target. Every step drops the trace and the sent messages it caused, so a long input stays small.
class ModulePlayer {
public:
    ModulePlayer();

    test::ModuleHarness& Harness() { return m_Harness; }
    // A team led by the player, a first page of two teams and the player's own entry: the board is
    // open and the conditions dialog can be reached from it.
    void OpenBoard();

    void Message(const std::vector<uint8_t>& body);
    void Action(uint16_t code, int32_t channel, const std::vector<uint8_t>& data);
    void Notices();
    void Answer(uint8_t index, int8_t code);
    void Tick(uint16_t ms);

    // The module window of that index: menu, status0 to status3, board, conditions.
    XWindow* Window(uint8_t index);
    void Move(XWindow* window, int16_t x, int16_t y);
    void Press(XWindow* window, int16_t x, int16_t y, uint8_t button);
    void PressChild(XWindow* window, uint8_t child, uint8_t button);
    // Types into the window's child of that index when it is an edit box.
    void Type(XWindow* window, uint8_t child, const std::string& text);
    void Escape();

private:
    void Drop();

    test::ModuleHarness m_Harness;
};

} // namespace fuzz
