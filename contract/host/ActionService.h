#pragma once

#include <cstdint>

class IActionListener;
class ICharacter;

// An action the host hands to IActionListener::OnAction.
class IAction {
public:
    virtual uint16_t GetCode() = 0;
    // Writes the size of the data in bytes.
    virtual const void* GetData(int32_t* size) = 0;

protected:
    ~IAction() = default;
};

class IActionService {
public:
    virtual void PostAction(const void* data, int32_t length, int32_t action, int32_t channel,
                            ICharacter* sender) = 0;
    // Non-zero when accepted.
    virtual int32_t AddActionListener(IActionListener* listener, uint16_t action, int32_t channel,
                                      int32_t reserved, const char* name) = 0;
    // Non-zero when a registration was withdrawn.
    virtual int32_t RemoveActionListener(IActionListener* listener, uint16_t action, int32_t channel,
                                         int32_t reserved) = 0;

protected:
    ~IActionService() = default;
};
