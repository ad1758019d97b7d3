/*
 * Gives uniform access to a loosely typed table cell: the tag checks guard the payload, Count
 * bounds Item, and AsInt converts a scalar and stores the result back. A value that is null or of
 * the wrong kind reads as empty or 0 instead of failing.
 */
#include "portrait/CScriptValue.h"

#include "common/DecimalText.h"

#include <cmath>
#include <limits>

namespace {

constexpr int64_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();

int32_t TruncateFloat(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Both bounds are tested before the cast, because converting a double outside the int32 range
    // is undefined: 3e9 becomes 2147483647, and -2.7 becomes -2.
    if (value <= static_cast<double>(kMinInt)) {
        return static_cast<int32_t>(kMinInt);
    }
    if (value >= static_cast<double>(kMaxInt)) {
        return static_cast<int32_t>(kMaxInt);
    }
    return static_cast<int32_t>(value);
}

} // namespace

// m_pValue points into this very object, so a memberwise copy would refer to the other one's
// record.
CScriptValue::CScriptValue(IScriptTable* table) : m_pValue(&m_Own) {
    m_Own.nTag = table != nullptr ? ScriptValue::kTable : ScriptValue::kNil;
    m_Own.pTable = table;
}

bool CScriptValue::IsTable() const {
    return m_pValue != nullptr && m_pValue->nTag == ScriptValue::kTable && m_pValue->pTable != nullptr;
}

bool CScriptValue::IsScalar() const {
    if (m_pValue == nullptr) {
        return false;
    }
    const int32_t tag = m_pValue->nTag;
    return tag == ScriptValue::kInteger || tag == ScriptValue::kFloat || tag == ScriptValue::kText;
}

int32_t CScriptValue::Count() const {
    if (!IsTable()) {
        return 0;
    }
    const int32_t count = m_pValue->pTable->GetCount();
    return count > 0 ? count : 0;
}

CScriptValue CScriptValue::Item(int32_t index) const {
    if (index < 0 || index >= Count()) {
        return CScriptValue(static_cast<ScriptValue*>(nullptr));
    }
    return CScriptValue(m_pValue->pTable->GetItem(index));
}

int32_t CScriptValue::AsInt() {
    if (!IsScalar()) {
        return 0;
    }
    int32_t value = 0;
    switch (m_pValue->nTag) {
    case ScriptValue::kInteger:
        return m_pValue->nInteger;
    case ScriptValue::kFloat:
        value = TruncateFloat(m_pValue->dFloat);
        break;
    default:
        value = ReadDecimal(m_pValue->pszText);
        break;
    }
    // The tag changes with the integer, so a float 3.9 becomes integer 3 and later reads take the
    // first case.
    m_pValue->nTag = ScriptValue::kInteger;
    m_pValue->nInteger = value;
    return value;
}
