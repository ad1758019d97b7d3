#pragma once

#include <cstdint>

class IPopBoxListener;

// Numbered messages to host windows and to the module's dialogs, and the yes/no boxes.
// Parameters that carry addresses are pointer-wide.
class IUIRouter {
public:
    // Delivers to the window built from that description number; a module dialog has handled the
    // message when Post returns.
    virtual void Post(int32_t window, int32_t code, intptr_t param1, intptr_t param2) = 0;
    virtual void Show(int32_t window, int32_t show) = 0;
    // 0: the host handles a right press on a teammate itself.
    virtual int32_t GetMode() = 0;
    virtual void PostCommand(int32_t window, int32_t code, intptr_t param1, intptr_t param2) = 0;
    // The module calls OpenConfirmBox(text, 1, 2, 0, listener, 0, 0, 0, box id); the host calls the
    // listener's OnAnswer once.
    virtual void OpenConfirmBox(const char* text, int32_t arg2, int32_t arg3, int32_t arg4,
                                IPopBoxListener* listener, int32_t arg6, int32_t arg7, int32_t arg8,
                                int32_t boxId) = 0;

protected:
    ~IUIRouter() = default;
};
