#pragma once

#include <cstdint>

class IPacketListener;

class IEventNotifier {
public:
    // The module passes the event numbers 668 to 672 and zeros.
    virtual void Notify(int32_t event, int32_t param, int32_t reserved1, int32_t reserved2) = 0;

protected:
    ~IEventNotifier() = default;
};

class IMessageOutput {
public:
    // One system line in the chat area. The channel is always 0.
    virtual void ShowMessage(int32_t channel, const char* text) = 0;

protected:
    ~IMessageOutput() = default;
};

class IEventHub {
public:
    // Non-zero when accepted. The hub then hands every message of (type, code) to the listener.
    virtual int32_t AddListener(IPacketListener* listener, int32_t type, int32_t code) = 0;
    virtual void RemoveListener(IPacketListener* listener, int32_t type, int32_t code) = 0;
    // The hub keeps its own copy of the data and hands it back later as an action.
    virtual int32_t PostNotice(int32_t type, const void* data, int32_t length) = 0;
    virtual void WithdrawNotice(int32_t handle) = 0;
    virtual void WithdrawNotices(int32_t type) = 0;

protected:
    ~IEventHub() = default;
};

class INetOutput {
public:
    // One complete message; the buffer lives only for the call.
    virtual void Send(const void* data, int32_t length) = 0;

protected:
    ~INetOutput() = default;
};

class ILogSink {
public:
    // The module calls Write(text, 0xff0000, 9, 0, 1, 0).
    virtual void Write(const char* text, uint32_t color, int32_t arg3, int32_t arg4, int32_t arg5,
                       int32_t arg6) = 0;

protected:
    ~ILogSink() = default;
};
