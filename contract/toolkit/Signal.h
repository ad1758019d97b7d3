#pragma once

#include "toolkit/WndSysApi.h"

#include <cstdint>
#include <vector>

class XWindow;

// A binding of a signal to a target's operation. The signal that holds it frees it (Free).
class BasicConnection0 {
public:
    virtual XWindow* GetTarget() = 0;
    virtual void Free() = 0;
    virtual void Invoke() = 0;

protected:
    ~BasicConnection0() = default;
};

class BasicConnection1 {
public:
    virtual XWindow* GetTarget() = 0;
    virtual void Free() = 0;
    virtual void Invoke(int32_t arg) = 0;

protected:
    ~BasicConnection1() = default;
};

// A signal without an argument; it owns its connections and frees them when it goes.
class WNDSYS_API Signal0 {
public:
    Signal0();
    ~Signal0();
    Signal0(const Signal0&) = delete;
    Signal0& operator=(const Signal0&) = delete;

    // A null connection is ignored.
    void connect(BasicConnection0* connection);
    // Calls every connection in the order they were connected.
    void emit();
    int32_t GetConnectionCount() const;

private:
    std::vector<BasicConnection0*> m_Connections;
    // Set while emit runs, so that a signal destroyed by one of its targets stops the emit.
    bool* m_pDestroyed = nullptr;
};

// A signal with one 32-bit argument.
class WNDSYS_API Signal1 {
public:
    Signal1();
    ~Signal1();
    Signal1(const Signal1&) = delete;
    Signal1& operator=(const Signal1&) = delete;

    void connect(BasicConnection1* connection);
    void emit(int32_t arg);
    int32_t GetConnectionCount() const;

private:
    std::vector<BasicConnection1*> m_Connections;
    bool* m_pDestroyed = nullptr;
};
