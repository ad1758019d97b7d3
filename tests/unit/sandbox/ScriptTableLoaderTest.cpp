// The sandbox's script tables: the text format, its errors, and how the loader hands a table over.

#include "sandbox/host/ScriptTableLoader.h"

#include "data/ScriptTableParser.h"
#include "sandbox/trace/HostHooks.h"
#include "sandbox/trace/Trace.h"
#include "support/Bytes.h"
#include "support/DataFolder.h"
#include "tavrel/Listeners.h"

#include <gtest/gtest.h>

namespace {

// Remembers which operation the loader called and the table it was given.
class RecordingSink final : public ITableSink {
public:
    int32_t OnTable(IScriptTable* table, int32_t, int32_t) override { return Record("OnTable", table); }
    int32_t OnTableAgain(IScriptTable* table, int32_t, int32_t) override {
        return Record("OnTableAgain", table);
    }

    std::vector<std::string> calls;
    // The table handed over last, not owned. It is readable after the call only because the loader
    // keeps its tables alive.
    IScriptTable* last = nullptr;

private:
    // Answers 0 for both operations. LoadTable is expected to return 1 all the same, which shows
    // that the sink's answer does not decide the result.
    int32_t Record(const char* name, IScriptTable* table) {
        calls.emplace_back(name);
        last = table;
        return 0;
    }
};

// Parses a text that should be valid and reports the parser's error if it is not. The result may
// still be null, so a caller has to check it before use. The parser ends with this function, and
// the table must stay usable without it.
std::unique_ptr<tavrel::data::LoadedTable> ParseOk(const std::string& text) {
    tavrel::data::ScriptTableParser parser("t");
    std::unique_ptr<tavrel::data::LoadedTable> table = parser.Parse(text);
    EXPECT_NE(table, nullptr) << parser.Error();
    return table;
}

} // namespace

TEST(ScriptTableParser, ReadsCellsOfEveryKind) {
    const auto table =
        ParseOk("\xEF\xBB\xBF# comment\r\n"
                "\n"
                "  1, -2, +0x1F, -2147483648, 3.5, -1e3, .25, nil  # trailing comment\r\n"
                "\"a \\\"q\\\" \\\\ C:\\path # not a comment\", \"队伍\", \"\", {1, {2}}, {}\n");
    ASSERT_NE(table, nullptr);
    // The comment line and the blank line make no rows; only the two lines with cells count.
    ASSERT_EQ(table->Rows().GetCount(), 2);
    IScriptTable* first = table->Rows().GetItem(0)->pTable;
    IScriptTable* second = table->Rows().GetItem(1)->pTable;
    ASSERT_EQ(first->GetCount(), 8);
    // The smallest 32-bit integer is written as a subtraction because 2147483648 alone does not
    // fit an int before the minus is applied.
    const int32_t integers[] = {1, -2, 31, -2147483647 - 1};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(first->GetItem(i)->nTag, ScriptValue::kInteger);
        EXPECT_EQ(first->GetItem(i)->nInteger, integers[i]);
    }
    // These values have exact binary forms, so comparing them with equality is sound.
    const double floats[] = {3.5, -1000.0, 0.25};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(first->GetItem(4 + i)->nTag, ScriptValue::kFloat);
        EXPECT_EQ(first->GetItem(4 + i)->dFloat, floats[i]);
    }
    EXPECT_EQ(first->GetItem(7)->nTag, ScriptValue::kNil);
    // Index 8 is one past the last cell. Out of range on either side gives null.
    EXPECT_EQ(first->GetItem(8), nullptr);
    EXPECT_EQ(first->GetItem(-1), nullptr);

    ASSERT_EQ(second->GetCount(), 5);
    // Only the escaped quote and the double backslash are unescaped. The backslash in C:\path
    // stays, and a '#' inside quotes starts no comment.
    EXPECT_STREQ(second->GetItem(0)->pszText, "a \"q\" \\ C:\\path # not a comment");
    EXPECT_EQ(second->GetItem(1)->pszText, test::Gbk("队伍"));
    EXPECT_STREQ(second->GetItem(2)->pszText, "");
    IScriptTable* nested = second->GetItem(3)->pTable;
    ASSERT_EQ(nested->GetCount(), 2);
    // The cell {1, {2}} is a table whose second cell is again a table, and that one holds the 2.
    EXPECT_EQ(nested->GetItem(1)->pTable->GetItem(0)->nInteger, 2);
    EXPECT_EQ(second->GetItem(4)->pTable->GetCount(), 0);
}

TEST(ScriptTableParser, SaysWhereAndWhyATableIsWrong) {
    // One level more than the allowed 16; the last check of this test covers the limit itself.
    const std::string tooDeep = std::string(17, '{') + std::string(17, '}');
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"1, 2,\n", "t:1: a ',' with no cell after it"},
        {"\n1,,2\n", "t:2: a cell is missing"},
        {"{1, }", "t:1: a ',' with no cell after it"},
        {"1 2", "t:1: expected ',' between cells, not '2'"},
        {"\"abc", "t:1: unterminated text"},
        {"{1, 2 # }", "t:1: '{' has no '}'"},
        {"abc, 1", "t:1: unknown cell 'abc' (a text is written in quotes)"},
        {"2147483648", "t:1: '2147483648' is not a 32-bit integer"},
        {"-0x80000001", "t:1: '-0x80000001' is not a 32-bit integer"},
        {"12abc", "t:1: '12abc' is not a 32-bit integer"},
        {"1e999", "t:1: '1e999' is not a finite floating-point number"},
        {"3.9.1", "t:1: '3.9.1' is not a finite floating-point number"},
        {"1}", "t:1: expected ',' between cells, not '}'"},
        {"}", "t:1: unexpected '}'"},
        {"\"\xFF\"", "t:1: a text cannot be converted from UTF-8 to GBK"},
        {tooDeep, "t:1: tables nested deeper than 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new parser for each case, so that an error left from the case before cannot pass for
        // this one's.
        tavrel::data::ScriptTableParser parser("t");
        EXPECT_EQ(parser.Parse(c.text), nullptr);
        EXPECT_EQ(parser.Error(), c.error);
    }
    EXPECT_NE(ParseOk(std::string(16, '{') + std::string(16, '}')), nullptr) << "16 deep is allowed";
}

TEST(ScriptTableLoader, HandsATableOverFirstThroughOnTableThenThroughOnTableAgain) {
    test::DataFolder data;
    // Two rows: the first with the cells 1 and 2, the second with 3.
    data.Write("Data/Scp/Head.cse", "1, 2\n3\n");
    sandbox::Trace trace;
    sandbox::HostHooks hooks(trace);
    sandbox::ScriptTableLoader loader(hooks, data.Path());
    RecordingSink sink;
    EXPECT_EQ(loader.LoadTable("Data\\Scp\\Head.cse", &sink), 1) << "whatever the sink answers";
    ASSERT_NE(sink.last, nullptr);
    EXPECT_EQ(sink.last->GetCount(), 2);
    // Kept aside before the next successful load overwrites sink.last.
    IScriptTable* first = sink.last;
    // The path would resolve to a folder inside the data folder, but any ".." is refused. The sink
    // is not called, so this attempt does not count as the first or second delivery.
    EXPECT_EQ(loader.LoadTable("data/scp/../Scp/./Head.cse", &sink), 0) << "no '..' at all";
    // Forward slashes name the same file as the backslashes above.
    EXPECT_EQ(loader.LoadTable("Data/Scp/Head.cse", &sink), 1);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"OnTable", "OnTableAgain"}));
    EXPECT_EQ(first->GetItem(0)->pTable->GetItem(1)->nInteger, 2) << "an earlier table stays alive";
    // The successful load has cleared the reason left by the refused path.
    EXPECT_EQ(loader.LastError(), "");
    EXPECT_EQ(trace.TakeStep().size(), 1u) << "only the refusal is traced";
}

TEST(ScriptTableLoader, RefusesWhatItCannotLoadAndTracesWhy) {
    test::DataFolder data;
    // Write returns the file's full path, which the expected error begins with. The first row is
    // valid and the second ends in a comma, so a table that fails late must not reach the sink in
    // part.
    const std::string broken = data.Write("Data/Scp/Broken.cse", "1, 2\n3,\n");
    sandbox::Trace trace;
    sandbox::HostHooks hooks(trace);
    sandbox::ScriptTableLoader loader(hooks, data.Path());
    RecordingSink sink;
    const struct {
        const char* path;
        ITableSink* sink;
        std::string error;
    } cases[] = {
        {"Data\\Scp\\Broken.cse", &sink, broken + ":2: a ',' with no cell after it"},
        {"Data\\Scp\\Missing.cse", &sink, data.Path() + "/Data/Scp/Missing.cse: cannot be read"},
        {"..\\Head.cse", &sink, "..\\Head.cse: not a path inside the data folder"},
        {"/etc/hostname", &sink, "/etc/hostname: not a path inside the data folder"},
        {nullptr, &sink, "no table path or sink"},
        {"Data\\Scp\\Broken.cse", nullptr, "no table path or sink"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(loader.LoadTable(c.path, c.sink), 0);
        EXPECT_EQ(loader.LastError(), c.error);
        // The trace writes the reason in quotes with each backslash doubled, so "..\Head.cse"
        // appears there as "..\\Head.cse". The expected line is built the same way.
        std::string quoted;
        for (const char ch : c.error) {
            quoted += ch == '\\' ? "\\\\" : std::string(1, ch);
        }
        // Comparing the whole step also checks that a refusal leaves exactly one line.
        EXPECT_EQ(trace.TakeStep(), std::vector<std::string>{"table refused \"" + quoted + "\""});
    }
    EXPECT_TRUE(sink.calls.empty());
}
