// The sandbox's portrait-table file reader on any text; a table it takes goes to the module's
// portrait table as the loader hands it over.

#include "data/ScriptTableParser.h"
#include "portrait/CHeadTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tavrel::data::ScriptTableParser parser("fuzz");
    std::unique_ptr<tavrel::data::LoadedTable> table =
        parser.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (table == nullptr) {
        return 0;
    }
    CHeadTable head;
    head.OnTable(&table->Rows(), 0, 0);
    head.OnTableAgain(&table->Rows(), 0, 0);
    return 0;
}
