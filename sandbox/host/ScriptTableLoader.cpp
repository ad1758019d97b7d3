#include "sandbox/host/ScriptTableLoader.h"

#include "module/Tavrel.h"
#include "platform/wndsys/DataName.h"
#include "sandbox/host/ScriptTableParser.h"
#include "sandbox/host/Trace.h"

#include <fstream>
#include <iterator>

namespace sandbox {

namespace {

// The reason is the host's own text (UTF-8), quoted with the trace's escapes for quotes and
// backslashes.
std::string QuoteReason(std::string_view reason) {
    std::string quoted = "\"";
    for (const char c : reason) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::optional<std::string> ScriptTableLoader::Resolve(std::string_view modulePath) const {
    const std::string relative = wndsys::NormaliseDataName(std::string(modulePath).c_str());
    if (relative.empty()) {
        return std::nullopt;
    }
    return m_strDataDir + "/" + relative;
}

int32_t ScriptTableLoader::LoadTable(const char* path, ITableSink* sink) {
    if (path == nullptr || sink == nullptr) {
        return Refuse("no table path or sink");
    }
    const std::optional<std::string> file = Resolve(path);
    if (!file) {
        return Refuse(std::string(path) + ": not a path inside the data folder");
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        return Refuse(*file + ": cannot be read");
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ScriptTableParser parser(*file);
    std::unique_ptr<LoadedTable> table = parser.Parse(text);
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
    if (m_Trace.Enabled()) {
        m_Trace.Add("table refused " + QuoteReason(reason));
    }
    m_strLastError = std::move(reason);
    return 0;
}

} // namespace sandbox
