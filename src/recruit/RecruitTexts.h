#pragma once

#include <cstdint>

// The data center's name of the profession; "(null)" when there is no name to give, as the
// formatted lines have always shown it.
const char* ProfessionNameOf(int32_t profession);

// Logs "ERROR: <where> m_pDataCenter==NULL".
void LogNoDataCenter(const char* where);
