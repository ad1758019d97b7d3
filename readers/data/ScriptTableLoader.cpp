#include "data/ScriptTableLoader.h"

#include "data/DataFile.h"
#include "data/ScriptTableParser.h"
#include "tavrel/Listeners.h"

namespace tavrel::data {

std::optional<std::string> ScriptTableLoader::Resolve(std::string_view modulePath) const {
    return ResolveDataFile(m_strDataDir, modulePath);
}

int32_t ScriptTableLoader::LoadTable(const char* path, ITableSink* sink) {
    if (path == nullptr || sink == nullptr) {
        return Refuse("no table path or sink");
    }
    const std::optional<std::string> file = Resolve(path);
    if (!file) {
        return Refuse(std::string(path) + ": not a path inside the data folder");
    }
    const std::optional<std::string> text = ReadWholeFile(*file);
    if (!text) {
        return Refuse(*file + ": cannot be read");
    }
    ScriptTableParser parser(*file);
    std::unique_ptr<LoadedTable> table = parser.Parse(*text);
    if (!table) {
        return Refuse(parser.Error());
    }
    m_strLastError.clear();
    ScriptTable& rows = table->Rows();
    m_Tables.push_back(std::move(table));
    if (m_LoadedFiles.insert(*file).second) {
        sink->OnTable(&rows, 0, 0);
    } else {
        sink->OnTableAgain(&rows, 0, 0);
    }
    return 1;
}

int32_t ScriptTableLoader::Refuse(std::string reason) {
    m_strLastError = std::move(reason);
    return 0;
}

} // namespace tavrel::data
