#pragma once

#include <cstdint>

class IResObject;
class IBitmap;
class ITableSink;
class ITimerListener;

class IUIPackage {
public:
    // The window description of that number, or null.
    virtual IResObject* GetDescription(int32_t number) = 0;

protected:
    ~IUIPackage() = default;
};

class IUIPackageLoader {
public:
    // Null when the package cannot be opened with that key.
    virtual IUIPackage* OpenPackage(const char* path, int32_t reserved, const char* key) = 0;

protected:
    ~IUIPackageLoader() = default;
};

class IScriptTable;

// One value of a loaded script table.
struct ScriptValue {
    enum Tag : int32_t { kNil = 0, kInteger = 1, kFloat = 2, kText = 3, kTable = 4 };
    int32_t nTag;
    int32_t nUnused;
    union {
        int32_t nInteger;
        double dFloat;
        const char* pszText;
        IScriptTable* pTable;
    };
};
static_assert(sizeof(ScriptValue) == 16);

class IScriptTable {
public:
    virtual int32_t GetCount() = 0;
    virtual int32_t Reserved1() = 0;
    virtual int32_t Reserved2() = 0;
    virtual int32_t Reserved3() = 0;
    // 0-based; the loader owns the record.
    virtual ScriptValue* GetItem(int32_t index) = 0;

protected:
    ~IScriptTable() = default;
};

class IScriptTableLoader {
public:
    // Non-zero on success; the loaded table reaches the sink.
    virtual int32_t LoadTable(const char* path, ITableSink* sink) = 0;

protected:
    ~IScriptTableLoader() = default;
};

class ITimerService {
public:
    virtual void AddTimer(int32_t reserved, ITimerListener* listener, int32_t intervalMs,
                          const char* name) = 0;
    virtual void RemoveTimer(int32_t reserved, ITimerListener* listener) = 0;

protected:
    ~ITimerService() = default;
};

class IResource {
public:
    virtual IBitmap* GetBitmap() = 0;

protected:
    ~IResource() = default;
};

enum : int32_t { kResourceIcon = 17 };

class IResourceManager {
public:
    virtual IResource* GetResource(int32_t kind, const void* key, int32_t keyLength) = 0;

protected:
    ~IResourceManager() = default;
};

// A location record's name text starts at this byte.
constexpr int kLocationNameOffset = 12;

class IDataCenter {
public:
    // The location record, or null.
    virtual const char* GetLocation(int32_t locationId) = 0;
    // Variant 2 online, 3 offline. 0 for none.
    virtual int32_t GetPortraitIcon(int32_t portraitKey, int32_t variant) = 0;
    virtual const char* GetProfessionName(int32_t professionId) = 0;

protected:
    ~IDataCenter() = default;
};
