#pragma once

#include "host/DataServices.h"

#include <cstdint>

// Reads one value of a loaded script table. The loader owns the record; reading a cell as an
// integer rewrites the record in place so that the next read is plain.
class CScriptValue {
public:
    // Over the loader's record; a null record is a value of no kind.
    explicit CScriptValue(ScriptValue* record) : m_pValue(record) {}
    // Over a table interface: the accessor keeps a table record of its own.
    explicit CScriptValue(IScriptTable* table);
    CScriptValue(const CScriptValue&) = delete;
    CScriptValue& operator=(const CScriptValue&) = delete;

    bool IsTable() const;
    // An integer, floating-point or text value: one that AsInt can read.
    bool IsScalar() const;

    // The table's number of items; 0 for a value that is not a table.
    int32_t Count() const;
    // The item at a 0-based index; a value of no kind outside the table or on a non-table.
    CScriptValue Item(int32_t index) const;

    // Integers as they are, floating values truncated toward zero (clamped to 32 bits), texts
    // scanned for a leading decimal integer (0 without one). Anything else reads 0 and is left
    // untouched: a table record must keep its table.
    int32_t AsInt();

private:
    ScriptValue m_Own{};
    ScriptValue* m_pValue;
};
