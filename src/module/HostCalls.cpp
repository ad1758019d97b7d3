/*
 * Reaches the host's services through g_pHost, testing that pointer and then the service on each
 * call, so a missing one yields null or false, or drops the call.
 */
#include "module/HostCalls.h"

// Null until start-up stores the host, which is why each function tests it first.
HostServices* g_pHost = nullptr;

ICharacter* LocalPlayer() {
    return g_pHost != nullptr ? g_pHost->m_pLocalPlayer : nullptr;
}

bool HasMessageOutput() {
    return g_pHost != nullptr && g_pHost->GetMessageOutput() != nullptr;
}

void ShowLine(const char* text) {
    if (g_pHost == nullptr) {
        return;
    }
    // The output is fetched anew for each line and not kept.
    if (IMessageOutput* output = g_pHost->GetMessageOutput()) {
        output->ShowMessage(0, text);
    }
}

void NotifyEvent(int32_t event) {
    if (g_pHost == nullptr) {
        return;
    }
    if (IEventNotifier* notifier = g_pHost->GetEventNotifier()) {
        notifier->Notify(event, 0, 0, 0);
    }
}

void PostToWindow(int32_t window, int32_t code, intptr_t param1, intptr_t param2) {
    if (g_pHost != nullptr && g_pHost->m_pUIRouter != nullptr) {
        g_pHost->m_pUIRouter->Post(window, code, param1, param2);
    }
}

void SendToNetwork(const void* data, int32_t length) {
    if (g_pHost != nullptr && g_pHost->m_pNetOutput != nullptr) {
        g_pHost->m_pNetOutput->Send(data, length);
    }
}
