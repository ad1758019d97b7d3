#pragma once

// The one-operation listener interfaces the module implements and the host calls.

#include <cstdint>

class IAction;
class IScriptTable;
struct TeamMemberInfo;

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
