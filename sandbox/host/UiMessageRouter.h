#pragma once

#include "host/UIRouter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameDesktop;
class XWindow;

namespace sandbox {

class ConfirmBoxWindow;
class HostHooks;
class Trace;

// A yes/no box the module opened and that waits for its answer, drawn on the desktop when the
// router has one.
struct ConfirmBox {
    int32_t nBoxId;
    std::string strText; // GBK
    IPopBoxListener* pListener;
    std::unique_ptr<ConfirmBoxWindow> pWindow;
    uint32_t nLife = 0; // of the module that opened it: its listener hears the answer
};

// The router of UI messages: numbered messages to host windows and module dialogs, and the yes/no boxes.
// A message to a window of the desktop that takes messages (a module dialog) reaches its OnMsg at
// once; Show shows or hides a window of the desktop built from that description. The hooks on a
// post or a show play after the window has had it.
class UiMessageRouter final : public IUIRouter {
public:
    UiMessageRouter(Trace& trace, HostHooks& hooks);
    // Boxes still open are closed without an answer: their listeners hear code -1, untraced.
    ~UiMessageRouter();
    UiMessageRouter(const UiMessageRouter&) = delete;
    UiMessageRouter& operator=(const UiMessageRouter&) = delete;

    void Post(int32_t window, int32_t code, intptr_t param1, intptr_t param2) override;
    void Show(int32_t window, int32_t show) override;
    int32_t GetMode() override { return m_nMode; }
    void PostCommand(int32_t window, int32_t code, intptr_t param1, intptr_t param2) override;
    void OpenConfirmBox(const char* text, int32_t arg2, int32_t arg3, int32_t arg4, IPopBoxListener* listener,
                        int32_t arg6, int32_t arg7, int32_t arg8, int32_t boxId) override;

    void SetMode(int32_t mode) { m_nMode = mode; }
    // Where the boxes are drawn; null draws none.
    void SetDesktop(GameDesktop* desktop) { m_pDesktop = desktop; }

    // The open boxes, oldest first.
    const std::vector<ConfirmBox>& Boxes() const { return m_Boxes; }
    // Closes the box at that index and gives its listener the answer code; the listener's result,
    // nullopt when there is no such box.
    std::optional<int32_t> Answer(size_t index, int32_t code);

    // The closing code of a box the host takes away.
    static constexpr int32_t kClosedUnanswered = -1;

private:
    void AnswerFromWindow(ConfirmBoxWindow& window, int32_t code);

    // The top-level window built from that description, or null.
    XWindow* ModuleWindow(int32_t number) const;
    void TraceMessage(const char* word, int32_t window, int32_t code, intptr_t param1, intptr_t param2);

    Trace& m_Trace;
    HostHooks& m_Hooks;
    int32_t m_nMode = 1;
    std::vector<ConfirmBox> m_Boxes;
    // Frees the windows of answered boxes, unless an answer is still being heard.
    void DropClosed();

    // Windows of answered boxes; one may still be inside its own button's press, so they go at the
    // router's next box call that no answer is under (a hooked step may answer a box while another
    // box's listener runs).
    std::vector<std::unique_ptr<ConfirmBoxWindow>> m_Closed;
    int m_nAnswering = 0;
    GameDesktop* m_pDesktop = nullptr;
};

} // namespace sandbox
