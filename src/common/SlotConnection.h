#pragma once

#include "toolkit/Signal.h"

#include <cstdint>
#include <new>

class XWindow;

// Binds a toolkit signal to a member operation of a window. The signal owns the binding and frees
// it through Free; nobody else deletes it.
template <class T> class CSlotConnection0 final : public BasicConnection0 {
public:
    using Handler = void (T::*)();

    CSlotConnection0(T* target, Handler handler) : m_pTarget(target), m_pfnHandler(handler) {}

    XWindow* GetTarget() override { return m_pTarget; }
    void Free() override { delete this; }
    void Invoke() override { (m_pTarget->*m_pfnHandler)(); }

private:
    ~CSlotConnection0() = default;

    T* m_pTarget;
    Handler m_pfnHandler;
};

template <class T> class CSlotConnection1 final : public BasicConnection1 {
public:
    using Handler = void (T::*)(int32_t);

    CSlotConnection1(T* target, Handler handler) : m_pTarget(target), m_pfnHandler(handler) {}

    XWindow* GetTarget() override { return m_pTarget; }
    void Free() override { delete this; }
    void Invoke(int32_t arg) override { (m_pTarget->*m_pfnHandler)(arg); }

private:
    ~CSlotConnection1() = default;

    T* m_pTarget;
    Handler m_pfnHandler;
};

// Connects the signal to target->handler; false when the binding cannot be made.
template <class T> bool ConnectSlot(Signal0& signal, T* target, void (T::*handler)()) {
    auto* connection = new (std::nothrow) CSlotConnection0<T>(target, handler);
    if (connection == nullptr) {
        return false;
    }
    signal.connect(connection);
    return true;
}

template <class T> bool ConnectSlot(Signal1& signal, T* target, void (T::*handler)(int32_t)) {
    auto* connection = new (std::nothrow) CSlotConnection1<T>(target, handler);
    if (connection == nullptr) {
        return false;
    }
    signal.connect(connection);
    return true;
}
