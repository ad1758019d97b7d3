#pragma once

#include "host/HostTypes.h"

// Scene objects and characters as the host hands them to the module. Operations are declared in
// the host's order; the module never frees any of these objects.

enum : int32_t { kKindPlayerCharacter = 1 };

class ITypeInfo {
public:
    // kKindPlayerCharacter for a player character.
    virtual int32_t GetKind() = 0;

protected:
    ~ITypeInfo() = default;
};

class ISceneObject {
public:
    virtual uint64_t GetObjectId() = 0;
    virtual CellPos* GetCellPos(CellPos* out) = 0;
    virtual ITypeInfo* GetTypeInfo() = 0;

protected:
    ~ISceneObject() = default;
};

// Numbered lists of a character: 10 buffs, 14 work skills, 31 battle team.
enum : int32_t { kListBuffs = 10, kListWorkSkills = 14, kListBattleTeam = 31 };

// Attribute indices read by the module.
enum : int32_t {
    kAttrLevelMinusOne = 4,
    kAttrProfession = 6,
    kAttrHP = 7,
    kAttrMaxHP = 8,
    kAttrMP = 9,
    kAttrMaxMP = 10,
    kAttrMasterLink = 1075,
};

class IGameList {
public:
    virtual int32_t GetCount() = 0;

protected:
    ~IGameList() = default;
};

class IBuffEntry {
public:
    // Negative: unlimited.
    virtual int32_t GetRemainingMs() = 0;
    // 4-byte key of the icon in the resource manager (kind 17).
    virtual int32_t GetIconKey() = 0;
    virtual int32_t GetIndex() = 0;
    virtual const char* GetName() = 0;
    virtual const char* GetDescription() = 0;

protected:
    ~IBuffEntry() = default;
};

// List 10.
class IBuffList : public IGameList {
public:
    // Null when the index holds no entry.
    virtual IBuffEntry* GetItem(int32_t index) = 0;

protected:
    ~IBuffList() = default;
};

// List 14: offers ShowFor in the place of GetItem.
class IWorkSkillList : public IGameList {
public:
    virtual void ShowFor(uint32_t objIdLow, uint32_t objIdHigh) = 0;

protected:
    ~IWorkSkillList() = default;
};

// The local player and every player character found in the scene.
class ICharacter : public ISceneObject {
public:
    virtual const char* GetName() = 0;
    virtual int32_t GetAttribute(int32_t index) = 0;
    // The list of that number, or null. List 10 is an IBuffList, 14 an IWorkSkillList.
    virtual IGameList* GetList(int32_t number) = 0;
    virtual int32_t GetRoleId() = 0;

protected:
    ~ICharacter() = default;
};

class IObjectTable {
public:
    virtual ISceneObject* FindObject(uint32_t idLow, uint32_t idHigh) = 0;

protected:
    ~IObjectTable() = default;
};

class ISceneManager {
public:
    virtual IObjectTable* GetObjectTable() = 0;

protected:
    ~ISceneManager() = default;
};
