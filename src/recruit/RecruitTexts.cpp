/*
 * Turns a missing data center or an unnamed profession into a text that can be printed, and writes
 * the error line callers share.
 */
#include "recruit/RecruitTexts.h"

#include "core/CLog.h"
#include "core/HostCalls.h"

namespace {

constexpr const char* kNoName = "(null)";

} // namespace

const char* ProfessionNameOf(int32_t profession) {
    IDataCenter* data = DataCenter();
    const char* name = data != nullptr ? data->GetProfessionName(profession) : nullptr;
    return name != nullptr ? name : kNoName;
}

void LogNoDataCenter(const char* where) {
    g_Log.Log("ERROR: %s m_pDataCenter==NULL", where);
}
