#pragma once

#include <cstdint>

// What the entries keep of a released object until the outermost one frees it. It lives inside
// the object it frees.
struct RetiredObject {
    void* pObject = nullptr;
    void (*pFree)(void* object) = nullptr;
    RetiredObject* pNext = nullptr;
};

// A call into the host may call back into the module before it returns, and may release the module
// there. Every way into the module (the interface, the listeners, the dialogs' messages, the
// windows' handlers, the timers, the boxes) holds a ModuleEntry while it runs. A release tears the
// module down at once but hands the object to the outermost entry, which frees it on the way out,
// so that the code still running under a host call finds its own memory intact. That code makes no
// further host call: the host is reachable only while the module that was entered is still live.
class ModuleEntry {
public:
    ModuleEntry();
    ~ModuleEntry();
    ModuleEntry(const ModuleEntry&) = delete;
    ModuleEntry& operator=(const ModuleEntry&) = delete;

    // Whether the module this entry came into is still live: false once it has been released,
    // even when a new module has started since.
    static bool Live();
    // Ends the life of the module that is live now; entries already running see it released.
    static void EndLife();
    // Frees the released object when the outermost entry returns, or now when none runs.
    static void Retire(RetiredObject& retired);

private:
    uint32_t m_nOuterLife;
};
