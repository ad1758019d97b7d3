#pragma once

#include <cstdint>

// A window description from a UI package: a class name, named properties and child descriptions.
// Property names are matched without regard to case.
class IResObject {
public:
    virtual const char* GetClassName() = 0;
    // The description's type number: its number in the package for a top-level description, its
    // index among its parent's children for a child.
    virtual int32_t GetTypeNumber() = 0;
    virtual int32_t GetChildCount() = 0;
    // Null when the index names no child.
    virtual IResObject* GetChild(int32_t index) = 0;
    // 1 and *value set when the property is there and is an integer; 0 and *value untouched
    // otherwise.
    virtual int32_t GetInteger(const char* name, int32_t* value) = 0;
    // The property's text (GBK), or null when there is none.
    virtual const char* GetString(const char* name) = 0;
    // Copies up to capacity integers of a list property into values; the number copied (0 when the
    // property is missing or is not a list of integers).
    virtual int32_t GetIntegerList(const char* name, int32_t* values, int32_t capacity) = 0;

protected:
    ~IResObject() = default;
};
