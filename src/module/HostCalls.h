#pragma once

#include "host/HostServices.h"

#include <cstdint>

// The host's services as every part of the module reaches them: through the process-wide host
// pointer that start-up stores. Each call is skipped quietly when the service is missing.

extern HostServices* g_pHost;

ICharacter* LocalPlayer();
// Prints one system line in the chat area.
void ShowLine(const char* text);
bool HasMessageOutput();
void NotifyEvent(int32_t event);
void PostToWindow(int32_t window, int32_t code, intptr_t param1, intptr_t param2);
void SendToNetwork(const void* data, int32_t length);
