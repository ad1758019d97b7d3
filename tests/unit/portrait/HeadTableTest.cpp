// The portrait table filled by the sandbox's script-table loader, and its lookups.

#include "portrait/CHeadTable.h"

#include "data/ScriptTableParser.h"
#include "sandbox/host/SandboxHost.h"
#include "support/AllocationCounter.h"
#include "support/DataFolder.h"
#include "toolkit/IBitmap.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr const char* kTablePath = "Data\\Scp\\Head.cse";

class HeadTable : public ::testing::Test {
protected:
    // The host reads from this fixture's own folder and not from the bundled one, so the picture
    // has to be copied in.
    HeadTable() { m_Data.CopyBundled("Data/Image/Team/icon_default.png"); }

    // Writes the table file and has the module's table load it through the host.
    int32_t LoadText(const std::string& text) {
        // Each call overwrites the file and loads it into the same m_Table, so a second call in a
        // test shows what a reload does to the earlier rows.
        m_Data.Write("Data/Scp/Head.cse", text);
        return m_Table.Load(m_Host.Services(), kTablePath);
    }

    std::array<int32_t, 4> ImagesOf(int32_t portrait) const {
        return {m_Table.GetHeadImage(portrait, 0), m_Table.GetHeadImage(portrait, 1),
                m_Table.GetHeadImage(portrait, 2), m_Table.GetHeadImage(portrait, 3)};
    }

    IBitmap* HostBitmap(int32_t image) {
        // Asks the host directly, with the image key passed by address and its size of 4 bytes.
        // Tests compare this pointer with the one the table returns.
        IResource* resource = m_Host.Services()->m_pResourceManager->GetResource(kResourceIcon, &image, 4);
        return resource != nullptr ? resource->GetBitmap() : nullptr;
    }

    // The order matters: m_Host is built from m_Data's path, so the folder must exist first and is
    // removed after the host is gone.
    test::DataFolder m_Data;
    sandbox::SandboxHost m_Host{m_Data.Path()};
    CHeadTable m_Table;
};

using Images = std::array<int32_t, 4>;
constexpr Images kMiss = {-1, -1, -1, -1};

// A table parsed by the loader's own reader, for handing to the sink directly.
std::unique_ptr<tavrel::data::LoadedTable> Parse(const std::string& text) {
    tavrel::data::ScriptTableParser parser("test");
    std::unique_ptr<tavrel::data::LoadedTable> table = parser.Parse(text);
    // gtest's ASSERT macros need a function returning void, so a failed parse is reported with
    // EXPECT and the parser's own message. Pass text that parses, since the tests use the result
    // without checking it.
    EXPECT_NE(table, nullptr) << parser.Error();
    return table;
}

} // namespace

TEST_F(HeadTable, MapsEachVariantAndALaterRowOfTheSameKeyWins) {
    // A row is the portrait key followed by the images of variants 0 to 3. Cells after the fifth,
    // such as 99 and the text here, are ignored.
    ASSERT_EQ(LoadText("12, 1, 2, 3, 4\n"
                       "5, 50, 51, 52, 53, 99, \"more\"\n"
                       "12, 21, 22, 23, 24\n"),
              1);
    EXPECT_EQ(ImagesOf(12), (Images{21, 22, 23, 24}));
    EXPECT_EQ(ImagesOf(5), (Images{50, 51, 52, 53}));
    EXPECT_EQ(ImagesOf(6), kMiss);
    // Image 21 is variant 0 of portrait 12. With its icon present, the null bitmaps below come
    // from the variant being outside 0 to 3 and not from a missing icon.
    m_Host.AddIcon(21);
    for (const int32_t variant : {4, -1, 100}) {
        EXPECT_EQ(m_Table.GetHeadImage(12, variant), -1) << variant;
        EXPECT_EQ(m_Table.GetHeadBitmap(12, variant), nullptr) << variant;
    }
}

TEST_F(HeadTable, ReadsFloatingAndTextCellsAsIntegers) {
    // Text is read as leading blanks, an optional sign, then digits up to the first other
    // character: `12abc` gives 12, `abc` and the empty text give 0, and `- 4` gives 0 because a
    // blank follows the sign. Floats drop their fraction towards zero, so -3.9 gives -3, and the
    // key 2.5 becomes 2. Values too large for 32 bits stop at the limit.
    ASSERT_EQ(LoadText("1, \"  12abc\", \"abc\", 3.9, -3.9\n"
                       "\"+7\", \"-5x\", 0x10, 1e12, -1e12\n"
                       "2.5, \"99999999999\", \"\", \" \t-6\", \"- 4\"\n"),
              1);
    EXPECT_EQ(ImagesOf(1), (Images{12, 0, 3, -3}));
    // The last value is the smallest 32-bit integer, written as a subtraction because 2147483648
    // by itself does not fit an int.
    EXPECT_EQ(ImagesOf(7), (Images{-5, 16, 2147483647, -2147483647 - 1}));
    EXPECT_EQ(ImagesOf(2), (Images{2147483647, 0, -6, 0}));
}

TEST_F(HeadTable, AnImageKeyOfMinusOneIsAMiss) {
    ASSERT_EQ(LoadText("9, 90, 91, -1, 93\n"), 1);
    m_Host.AddIcon(90);
    // This key has the same bits as -1, so the host does hold an icon for it. The table must treat
    // -1 as a miss before it asks the host.
    m_Host.AddIcon(0xFFFFFFFFu);
    // Makes sure the next comparison is not simply null against null.
    ASSERT_NE(HostBitmap(90), nullptr);
    EXPECT_EQ(m_Table.GetHeadBitmap(9, 0), HostBitmap(90));
    EXPECT_EQ(m_Table.GetHeadBitmap(9, 1), nullptr) << "the host has no icon 91";
    EXPECT_EQ(m_Table.GetHeadImage(9, 2), -1);
    EXPECT_EQ(m_Table.GetHeadBitmap(9, 2), nullptr) << "even though the host has an icon of key -1";
    EXPECT_EQ(m_Table.GetHeadBitmap(10, 0), nullptr);

    m_Host.Without(sandbox::Service::Resources);
    m_Host.Services();
    // The table was not loaded again, so it has to notice at lookup time that the resource service
    // is gone: image 90, found above, now gives null.
    EXPECT_EQ(m_Table.GetHeadBitmap(9, 0), nullptr);
}

TEST_F(HeadTable, ANewTableReplacesTheOldAndAnEmptyOneChangesNothing) {
    ASSERT_EQ(LoadText("12, 1, 2, 3, 4\n"), 1);
    ASSERT_EQ(LoadText("5, 50, 51, 52, 53\n"), 1);
    EXPECT_EQ(ImagesOf(12), kMiss);
    EXPECT_EQ(ImagesOf(5), (Images{50, 51, 52, 53}));

    // Loading a file without rows succeeds, while handing empty rows to OnTable directly answers
    // 0. In both cases the earlier portraits stay.
    EXPECT_EQ(LoadText("# no rows\n\n"), 1) << "an empty file is a table";
    EXPECT_EQ(ImagesOf(5), (Images{50, 51, 52, 53}));

    const auto empty = Parse("");
    EXPECT_EQ(m_Table.OnTable(&empty->Rows(), 0, 0), 0);
    EXPECT_EQ(m_Table.OnTableAgain(&empty->Rows(), 0, 0), 0);
    EXPECT_EQ(m_Table.OnTable(nullptr, 0, 0), 0);
    EXPECT_EQ(ImagesOf(5), (Images{50, 51, 52, 53}));
}

TEST_F(HeadTable, SkipsRowsItCannotReadAndLeavesTheirCellsAlone) {
    // Row 0 is a table of rows as the loader hands it; the module is given the first row, whose
    // items are themselves rows of every shape.
    const auto loaded = Parse("{1, 10, 11, 12, 13}, 7, \"8, 80, 81, 82, 83\", {2, 20, 21}, "
                              "{3, 30, nil, 32, 33}, {4, 40, {41}, 42, 43}, {}, {5, 50, 51, 52, 53}");
    IScriptTable* rows = loaded->Rows().GetItem(0)->pTable;
    // One good row is enough for an answer of 1. Skipped are a bare number, a row given as text, a
    // row of three cells, one with a nil cell, one with a table as a cell and an empty row; the
    // rows after them are still read.
    ASSERT_EQ(m_Table.OnTable(rows, 0, 0), 1);
    EXPECT_EQ(ImagesOf(1), (Images{10, 11, 12, 13}));
    EXPECT_EQ(ImagesOf(5), (Images{50, 51, 52, 53}));
    for (const int32_t skipped : {7, 8, 2, 3, 4}) {
        EXPECT_EQ(ImagesOf(skipped), kMiss) << skipped;
    }
    // Items count from 0, so this is the `{41}` inside portrait 4's row. Reading a cell can turn
    // it into an integer in place, so a skipped row must keep the tags and contents it came with.
    const ScriptValue* tableCell = rows->GetItem(5)->pTable->GetItem(2);
    EXPECT_EQ(tableCell->nTag, ScriptValue::kTable);
    EXPECT_EQ(tableCell->pTable->GetCount(), 1);
    EXPECT_EQ(rows->GetItem(4)->pTable->GetItem(2)->nTag, ScriptValue::kNil);
    EXPECT_EQ(rows->GetItem(2)->nTag, ScriptValue::kText);
}

TEST_F(HeadTable, RefillingAndLookingUpAllocateNothing) {
    TAVREL_NEEDS_ALLOCATION_COUNTS();
    const auto loaded =
        Parse("1, 10, 11, 12, 13\n2, 20, 21, 22, 23\n3, 30, 31, 32, 33\n4, \"40\", 4.1, 42, 43\n");
    ASSERT_EQ(LoadText("1, 10, 11, 12, 13\n"), 1);
    m_Host.AddIcon(10);
    // This first fill happens outside the counted scope. It takes in the new keys 2 to 4 and
    // converts the cells in place, so the refill below finds both already done.
    ASSERT_EQ(m_Table.OnTable(&loaded->Rows(), 0, 0), 1);
    // The cells read are integers from now on.
    IScriptTable* row = loaded->Rows().GetItem(3)->pTable;
    // In the row of portrait 4, the text `40` has become the integer 40 and 4.1 has become 4.
    for (const auto& [cell, value] : {std::pair{1, 40}, std::pair{2, 4}}) {
        EXPECT_EQ(row->GetItem(cell)->nTag, ScriptValue::kInteger);
        EXPECT_EQ(row->GetItem(cell)->nInteger, value);
    }
    test::AllocationScope scope;
    EXPECT_EQ(m_Table.OnTableAgain(&loaded->Rows(), 0, 0), 1);
    EXPECT_EQ(m_Table.GetHeadImage(4, 0), 40);
    EXPECT_NE(m_Table.GetHeadBitmap(1, 0), nullptr);
    EXPECT_EQ(scope.Count(), 0u);
}

TEST(HeadTableLoad, AnswersZeroWithoutAHostOrItsLoader) {
    CHeadTable table;
    EXPECT_EQ(table.Load(nullptr, kTablePath), 0);
    // A table that never loaded has no host to ask, and the lookup must answer null all the same.
    EXPECT_EQ(table.GetHeadBitmap(2, 0), nullptr);
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    host.Without(sandbox::Service::ScriptTable);
    EXPECT_EQ(table.Load(host.Services(), kTablePath), 0);
}

TEST(HeadTableLoad, TheBundledTableHoldsThePortraitsOfTheBundledScenarios) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    CHeadTable table;
    ASSERT_EQ(table.Load(host.Services(), kTablePath), 1);
    for (const int32_t portrait : {2, 3, 4, 7, 8}) {
        for (int32_t variant = 0; variant < 4; ++variant) {
            // The bundled images are numbered by portrait and variant: portrait 7, variant 3 is
            // 703.
            EXPECT_EQ(table.GetHeadImage(portrait, variant), portrait * 100 + variant);
        }
    }
    // 200 is portrait 2, variant 0. The width of 34 checked below is that of the picture named
    // here.
    host.AddIcon(200, "Data\\Image\\Team\\portrait_1.png");
    IBitmap* bitmap = table.GetHeadBitmap(2, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 34);
}
