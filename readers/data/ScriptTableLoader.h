#pragma once

#include "data/ScriptTable.h"
#include "host/DataServices.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::data {

// Loads script tables (docs/portrait-table.md) from the data folder and hands each to the sink
// during LoadTable: through OnTable the first time a file is loaded, through OnTableAgain when it
// is loaded again. Every table loaded lives as long as the loader.
class ScriptTableLoader final : public IScriptTableLoader {
public:
    explicit ScriptTableLoader(std::string dataDir) : m_strDataDir(std::move(dataDir)) {}

    // 1 once the table reached the sink, whatever the sink answered; 0 when the name is refused,
    // the file is missing or it is not a valid table (LastError() then says why).
    int32_t LoadTable(const char* path, ITableSink* sink) override;

    // The file the module's name stands for inside the data folder; nullopt for an absolute name
    // or one that climbs out of the folder.
    std::optional<std::string> Resolve(std::string_view modulePath) const;

    // Why the last LoadTable answered 0 ("FILE:LINE: reason" for a parse error); empty after one
    // that succeeded.
    const std::string& LastError() const { return m_strLastError; }

private:
    int32_t Refuse(std::string reason);

    std::string m_strDataDir;
    std::string m_strLastError;
    std::set<std::string> m_LoadedFiles;
    std::vector<std::unique_ptr<LoadedTable>> m_Tables;
};

} // namespace tavrel::data
