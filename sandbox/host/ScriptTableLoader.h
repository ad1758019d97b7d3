#pragma once

#include "data/ScriptTableLoader.h"
#include "host/DataServices.h"

#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

class HostHooks;

// The host's script-table loader: the data library's, with the trace of each refusal ("table
// refused" with the reason) and the hooks that play inside the module's call.
class ScriptTableLoader final : public IScriptTableLoader {
public:
    ScriptTableLoader(HostHooks& hooks, std::string dataDir) : m_Hooks(hooks), m_Reader(std::move(dataDir)) {}

    // 1 once the table reached the sink, whatever the sink answered; 0 when the name is refused,
    // the file is missing or it is not a valid table (LastError() then says why).
    int32_t LoadTable(const char* path, ITableSink* sink) override;

    std::optional<std::string> Resolve(std::string_view modulePath) const {
        return m_Reader.Resolve(modulePath);
    }

    // Why the last LoadTable answered 0 ("FILE:LINE: reason" for a parse error); empty after one
    // that succeeded.
    const std::string& LastError() const { return m_Reader.LastError(); }

private:
    HostHooks& m_Hooks;
    tavrel::data::ScriptTableLoader m_Reader;
};

} // namespace sandbox
