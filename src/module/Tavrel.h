#pragma once

// The module's interface to its host and the one-operation listener interfaces it implements.

#include "host/TimerListener.h"

#include <cstdint>

class HostServices;
class ICharacter;
class IAction;
class IScriptTable;
struct TeamMemberInfo;

struct ScreenPoint {
    int32_t x;
    int32_t y;
};

class ITavrel {
public:
    virtual void Release() = 0;
    virtual void ShowPlayerMenu(ICharacter* character, const ScreenPoint* point, int32_t show) = 0;
    virtual int32_t IsTeamMember(int32_t roleId) = 0;
    virtual void LeaveTeam() = 0;
    // Role ids in roster order, the rest 0; lives as long as the module.
    virtual const int32_t* GetMemberIds(int32_t* count) = 0;
    virtual int32_t GetLeaderId() = 0;
    virtual int32_t GetAcceptInvites() = 0;
    virtual void SetAcceptInvites(int32_t accept) = 0;
    virtual void InviteByName(const char* name) = 0;
    virtual void InviteByRoleId(int32_t roleId) = 0;
    virtual int32_t GetTeamId() = 0;

protected:
    ~ITavrel() = default;
};

// Team messages from the event hub: the body after the type word.
class IPacketListener {
public:
    virtual int32_t OnPacket(const uint8_t* data, int32_t length) = 0;

protected:
    ~IPacketListener() = default;
};

class IActionListener {
public:
    virtual void OnAction(IAction* action) = 0;

protected:
    ~IActionListener() = default;
};

class IMenuListener {
public:
    virtual void OnMenuCommand(int32_t commandId) = 0;

protected:
    ~IMenuListener() = default;
};

class IStatusWndListener {
public:
    virtual void OnStatusWndClick(int32_t button, int32_t flags, int32_t x, int32_t y,
                                  const TeamMemberInfo* member) = 0;

protected:
    ~IStatusWndListener() = default;
};

// A yes/no box's answer; code 1 agreed, 0 refused.
class IPopBoxListener {
public:
    virtual int32_t OnAnswer(int32_t first, int32_t code, int32_t third, int32_t fourth) = 0;

protected:
    ~IPopBoxListener() = default;
};

// Messages the host's UI router delivers to a module dialog, by the dialog's description number.
// The parameters are pointer-wide: some codes pass addresses.
class IMsgSink {
public:
    virtual int32_t OnMsg(int32_t nMsg, intptr_t nParam1, intptr_t nParam2) = 0;

protected:
    ~IMsgSink() = default;
};

// Receives a loaded script table.
class ITableSink {
public:
    virtual int32_t OnTable(IScriptTable* table, int32_t second, int32_t third) = 0;
    virtual int32_t OnTableAgain(IScriptTable* table, int32_t second, int32_t third) = 0;

protected:
    ~ITableSink() = default;
};

#define TAVREL_EXPORT extern "C" __attribute__((visibility("default")))

// 1 with *out set on success; 0 otherwise. Version must be 1.
TAVREL_EXPORT int32_t CreateTavrel(int32_t version, HostServices* host, ITavrel** out);

using CreateTavrelFn = int32_t (*)(int32_t, HostServices*, ITavrel**);
