#pragma once

#include "host/HostServices.h"

#include <cstdint>

class IActionListener;
class IBitmap;
class IPacketListener;
class IPopBoxListener;
class ITableSink;
class ITimerListener;

// Every call the module makes into its host goes through here. Each one is skipped quietly when
// the service is missing, and when the module that was entered has been released inside an
// earlier host call (see ModuleEntry): a released module never calls its host again.

extern HostServices* g_pHost;

// Start-up and shut-down reach the host they are given: start-up runs before the module is live,
// shut-down once it has been released. Each answers false without the service.
IUIPackage* OpenUIPackage(HostServices& host, const char* path, const char* key);
bool LoadScriptTable(HostServices& host, const char* path, ITableSink* sink);
bool AddHubListener(HostServices& host, IPacketListener* listener, int32_t type, int32_t code);
void RemoveHubListener(HostServices& host, IPacketListener* listener, int32_t type, int32_t code);
bool AddActionListener(HostServices& host, IActionListener* listener, uint16_t action, int32_t channel,
                       const char* name);
bool RemoveActionListener(HostServices& host, IActionListener* listener, uint16_t action, int32_t channel);
void RemoveHostTimer(HostServices& host, ITimerListener* listener);

// The host while the entered module is live; null otherwise.
HostServices* Host();
ICharacter* LocalPlayer();

// Prints one system line in the chat area.
void ShowLine(const char* text);
bool HasMessageOutput();
void NotifyEvent(int32_t event);
void SendToNetwork(const void* data, int32_t length);
void PostTeamAction(const void* data, int32_t length, int32_t action, int32_t channel);

// The UI router.
void PostToWindow(int32_t window, int32_t code, intptr_t param1, intptr_t param2);
void PostCommandToWindow(int32_t window, int32_t code, intptr_t param1, intptr_t param2);
void ShowHostWindow(int32_t window, int32_t show);
bool HasUIRouter();
// The router's mode; -1 without a router.
int32_t UIRouterMode();
// False when there is nobody to open the box: the listener is then not the host's.
bool OpenConfirmBox(const char* text, IPopBoxListener* listener, int32_t boxId);

// The event hub's notices. PostNotice gives the hub's handle, or -1 without a hub.
bool HasEventHub();
int32_t PostNotice(int32_t type, const void* data, int32_t length);
void WithdrawNotice(int32_t handle);
void WithdrawNotices(int32_t type);

void AddHostTimer(ITimerListener* listener, int32_t intervalMs, const char* name);
void RemoveHostTimer(ITimerListener* listener);

// The bitmap of the resource manager's icon for that key, or null: of the live host, or of the
// given one.
IBitmap* IconBitmap(int32_t key);
IBitmap* IconBitmapOf(HostServices* host, int32_t key);
IDataCenter* DataCenter();
// A character of the scene by its object id halves, only when it is a player character.
ICharacter* FindPlayerObject(uint32_t idLow, uint32_t idHigh);

// The other services.
bool HasMasterService();
void AskToBeApprentice(int32_t roleId);
void TakeApprentice(int32_t roleId);
void AddFriend(int32_t roleId);
void RequestTrade(uint32_t idLow, uint32_t idHigh);
void InviteToFamily(int32_t roleId);
void InviteToBattleTeam(int32_t roleId);
// The word filter's verdict (non-zero: blocked words) and its 32-byte output; false without a filter.
bool FilterWords(const char* input, char* output32, int32_t inputLength, int32_t* verdict);
