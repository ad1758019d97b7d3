/*
 * Checks the host's arguments, directs the log to the host's sink, then builds and starts the one
 * module object; *out receives it only after Create succeeds, and a failed start is released
 * first.
 */
#include "core/CLog.h"
#include "core/ModuleEntry.h"
#include "host/HostServices.h"
#include "module/CTavrel.h"
#include "tavrel/Tavrel.h"

int32_t CreateTavrel(int32_t version, HostServices* host, ITavrel** out) {
    if (version != 1 || host == nullptr || out == nullptr) {
        return 0;
    }
    *out = nullptr;
    ModuleEntry entry;
    g_Log.SetSink(host->m_pLogSink);

    CTavrel* module = CTavrel::GetInstance();
    if (module == nullptr || module->IsCreating()) {
        return 0;
    }
    if (!module->Create(host)) {
        g_Log.Log("Tavrel - 创建组队模块失败");
        module->Release();
        return 0;
    }
    *out = module;
    return 1;
}
