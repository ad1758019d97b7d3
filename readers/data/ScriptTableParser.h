#pragma once

#include "data/ScriptTable.h"

#include <memory>
#include <string>
#include <string_view>

namespace tavrel::data {

// Reads the text of a script table (docs/portrait-table.md): one row a line, cells separated by
// commas. Texts are converted from UTF-8 to GBK while reading.
class ScriptTableParser {
public:
    // The source name starts every error message ("NAME:LINE: reason").
    explicit ScriptTableParser(std::string sourceName) : m_strSourceName(std::move(sourceName)) {}

    // Null at the first error, which Error() then describes.
    std::unique_ptr<LoadedTable> Parse(std::string_view text);
    const std::string& Error() const { return m_strError; }

    // Tables inside a cell may nest this deep.
    static constexpr int kMaxDepth = 16;

private:
    // Cells up to the end of the line (closing 0) or up to the closing brace, which is taken.
    bool ParseCells(std::string_view& rest, ScriptTable& into, int depth, char closing);
    bool ParseCell(std::string_view& rest, ScriptValue& cell, int depth);
    bool ParseNumber(std::string_view& rest, ScriptValue& cell);
    bool Fail(std::string_view reason);

    std::string m_strSourceName;
    std::string m_strError;
    int32_t m_nLine = 0;
    LoadedTable* m_pTable = nullptr;
};

} // namespace tavrel::data
