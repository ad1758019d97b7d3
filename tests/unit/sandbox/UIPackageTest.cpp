/*
 * Checks UI packages from their text to the bundled layout and its images. PackageParser turns the
 * text into descriptions, which answer property queries by kind and without regard to case; a
 * loader adds the checks of path and key and holds on to what it opened. The parser tests work on
 * strings in memory, while the loader fixture writes its files to a temporary folder. The bundled
 * tests read the real Team.res and its pictures, so a change to that layout or artwork has to keep
 * the numbers they name.
 */
#include "data/PackageLoader.h"
#include "data/PackageParser.h"
#include "platform/wndsys/PngFile.h"
#include "sandbox/host/PackageLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kHeader = "tavrel-ui-package key=kqzv\n";

// Parses a body under the standard header. An empty result means the text was refused. The parser
// lives only for this call, so its error is copied out for callers that pass a string.
std::optional<tavrel::data::PackageContents> Parse(const std::string& body, std::string* error = nullptr) {
    tavrel::data::PackageParser parser("pkg.res");
    std::optional<tavrel::data::PackageContents> contents = parser.Parse(kHeader + body);
    if (error != nullptr) {
        *error = parser.Error();
    }
    return contents;
}

// Turns the null of a missing or non-text property into "(null)". This keeps std::string from
// being built from null and tells a missing property from one that holds "".
std::string Text(IResObject* res, const char* name) {
    const char* text = res->GetString(name);
    return text != nullptr ? text : "(null)";
}

// Reads a list into a buffer of the given capacity and cuts the result to the count returned. With
// "1, 2, 3, 4" and a capacity of 3 it gives {1, 2, 3}; a property that is no list gives an empty
// vector.
std::vector<int32_t> List(IResObject* res, const char* name, int32_t capacity = 16) {
    std::vector<int32_t> values(static_cast<size_t>(capacity), -1);
    values.resize(static_cast<size_t>(res->GetIntegerList(name, values.data(), capacity)));
    return values;
}

TEST(UIPackageParser, RefusesBadTextNamingTheLine) {
    struct Case {
        const char* label;
        std::string body; // after the header, which is line 1
        int32_t line;
        const char* reason;
    };
    const Case cases[] = {
        {"unknown statement", "window 1 X\n  frame 3\nend\n", 3, "unknown statement 'frame'"},
        {"keywords are lower-case", "Window 1 X\nend\n", 2, "unknown statement 'Window'"},
        {"first child not 0", "window 1 X\n child 1 Y\n end\nend\n", 3, "child 1 is out of order"},
        {"a child skipped", "window 1 X\n child 0 Y\n end\n child 2 Y\n end\nend\n", 5, "expects child 1"},
        {"unterminated string", "window 1 X\n text = \"abc\nend\n", 3, "unterminated string"},
        {"escaped closing quote", "window 1 X\n text = \"abc\\\"\nend\n", 3, "unterminated string"},
        {"window without end", "window 1 X\n rect = 1\n", 2, "window 1 X has no 'end'"},
        {"child without end", "window 1 X\n child 0 Y\n", 3, "child 0 Y has no 'end'"},
        {"not a value", "window 1 X\n alpha = @5\nend\n", 3, "not a number, list or string: '@5'"},
        {"digits then letters", "window 1 X\n alpha = 12abc\nend\n", 3, "'12abc' in 'alpha' is not a 32-bit"},
        {"beyond 32 bits", "window 1 X\n alpha = 2147483648\nend\n", 3, "is not a 32-bit integer"},
        {"bad hex", "window 1 X\n color = 0xfg\nend\n", 3, "is not a 32-bit integer"},
        {"list ends with a comma", "window 1 X\n rect = 1, 2,\nend\n", 3, "ends with ','"},
        {"two values", "window 1 X\n rect = 1 2\nend\n", 3, "unexpected '2' after the value"},
        {"no value", "window 1 X\n rect =  # none\nend\n", 3, "'rect' has no value"},
        {"property outside", "rect = 1\n", 2, "property 'rect' outside a window"},
        {"end outside", "end\n", 2, "'end' without a window or child"},
        {"child outside", "child 0 X\nend\n", 2, "'child' outside a window"},
        {"window inside", "window 1 X\n window 2 Y\n end\nend\n", 3, "cannot open inside window 1 X"},
        {"window number twice", "window 1 X\nend\nwindow 1 Y\nend\n", 4, "window 1 is described twice"},
        {"property twice", "window 1 X\n rect = 1\n RECT = 2\nend\n", 4, "'RECT' is given twice"},
        {"window without class", "window 7\nend\n", 2, "wants a number and a class name"},
        {"junk after end", "window 1 X\nend now\n", 3, "unexpected 'now' after 'end'"},
        {"text outside GBK", "window 1 X\n text = \"\xF0\x9F\x98\x80\"\nend\n", 3, "cannot be converted"},
        {"a bare word is ASCII", "window 1 X\n name = 级\nend\n", 3, "not a number, list or string"},
        {"text not UTF-8", "window 1 X\n text = \"\xFF\"\nend\n", 3, "cannot be converted"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.body, &error)) << c.label;
        EXPECT_EQ(error.rfind("pkg.res:" + std::to_string(c.line) + ": ", 0), 0u) << c.label << ": " << error;
        // Only a part of the message is compared, so the wording around it can change without
        // touching the table.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
    }
}

TEST(UIPackageParser, RefusesTextWithoutTheHeaderFirst) {
    tavrel::data::PackageParser parser("pkg.res");
    EXPECT_FALSE(parser.Parse("# comment\n\nwindow 1 X\nend\n"));
    EXPECT_EQ(parser.Error(), "pkg.res:3: expected the header line 'tavrel-ui-package key=KEY'");
    // The same parser is used again, and its second error must replace the first. No line is named
    // because no statement was found at all.
    EXPECT_FALSE(parser.Parse("# only a comment\n"));
    EXPECT_EQ(parser.Error(), "pkg.res: no header line 'tavrel-ui-package key=KEY'");
}

TEST(UIPackageParser, ReadsWindowsChildrenAndEveryKindOfValue) {
    tavrel::data::PackageParser parser("pkg.res");
    // One text gathers the forms a hand-edited file may have: a BOM, CRLF, trailing comments,
    // uneven spaces, signed and hexadecimal numbers, and a last line without a line break.
    const std::string text = "\xEF\xBB\xBF# a designer's file, saved with a BOM and CRLF\r\n"
                             "  tavrel-ui-package key=ab c  \r\n"
                             "window 0x10 ProgressBarEx   # hex number\r\n"
                             "    rect = -3, +4 ,0x1F,7\r\n"
                             "    alpha = 200\r\n"
                             "    path = \"Data\\Image\\a.png\"   # backslashes stay\r\n"
                             "    quote = \"say \\\"hi\\\" \\\\ # not a comment\"\r\n"
                             "    word = Data\\Image\\b.png\r\n"
                             "    empty = \"\"\r\n"
                             "    child 0 xButton\r\n"
                             "    end\r\n"
                             "    child 1 XLabel\r\n"
                             "        child 0 XEdit\r\n"
                             "        end\r\n"
                             "    end\r\n"
                             "end\r\n"
                             "window -2 A\nend";
    std::optional<tavrel::data::PackageContents> contents = parser.Parse(text);
    ASSERT_TRUE(contents) << parser.Error();
    // The spaces around the key are trimmed, the one inside it is kept.
    EXPECT_EQ(contents->key, "ab c");
    ASSERT_EQ(contents->descriptions.size(), 2u);
    // The window was numbered 0x10, so it is found under 16. The pointer is borrowed from
    // contents, which must stay alive while it is used.
    IResObject* window = contents->descriptions.at(16).get();
    EXPECT_STREQ(window->GetClassName(), "ProgressBarEx");
    EXPECT_EQ(window->GetTypeNumber(), 16);
    // The signs and the hexadecimal value are resolved: -3, +4, 0x1F and 7 become -3, 4, 31 and 7.
    EXPECT_EQ(List(window, "rect"), (std::vector<int32_t>{-3, 4, 31, 7}));
    // A backslash that escapes neither a quote nor another backslash stays as it is, so image
    // paths need no doubling.
    EXPECT_EQ(Text(window, "path"), "Data\\Image\\a.png");
    EXPECT_EQ(Text(window, "quote"), "say \"hi\" \\ # not a comment");
    EXPECT_EQ(Text(window, "word"), "Data\\Image\\b.png");
    EXPECT_EQ(Text(window, "empty"), "");
    ASSERT_EQ(window->GetChildCount(), 2);
    EXPECT_STREQ(window->GetChild(0)->GetClassName(), "xButton");
    // A child's type number is its index in the parent. Numbering starts again at 0 on each level,
    // so the XEdit inside child 1 is child 0.
    EXPECT_EQ(window->GetChild(1)->GetTypeNumber(), 1);
    ASSERT_EQ(window->GetChild(1)->GetChildCount(), 1);
    EXPECT_STREQ(window->GetChild(1)->GetChild(0)->GetClassName(), "XEdit");
    // An index past the last child or below 0 gives null.
    EXPECT_EQ(window->GetChild(2), nullptr);
    EXPECT_EQ(window->GetChild(-1), nullptr);
    EXPECT_EQ(contents->descriptions.at(-2)->GetTypeNumber(), -2);
}

TEST(UIPackageParser, HandsTextsOnInGbk) {
    std::optional<tavrel::data::PackageContents> contents = Parse("window 1 X\n text = \"队伍 X\"\nend\n");
    ASSERT_TRUE(contents);
    // The two Chinese characters become two GBK bytes each; the space and the X stay single bytes.
    EXPECT_EQ(Text(contents->descriptions.at(1).get(), "text"), "\xB6\xD3\xCE\xE9 X");
}

TEST(UIPackageDescription, AnswersEachKindOfPropertyOnlyAsItsKind) {
    std::optional<tavrel::data::PackageContents> contents =
        Parse("window 1 X\n Alpha = 7\n rect = 1, 2, 3, 4\n text = \"12\"\n bare = Word\nend\n");
    ASSERT_TRUE(contents);
    IResObject* res = contents->descriptions.at(1).get();

    struct IntegerCase {
        const char* name;
        int32_t result;
        int32_t value;
    };
    // The value -99 stands for an output that was not written. "text" holds the digits 12 and
    // still does not count as an integer, and neither does the list of four numbers.
    const IntegerCase integers[] = {
        {"alpha", 1, 7},  {"ALPHA", 1, 7},  {"aLpHa", 1, 7},     {"rect", 0, -99},
        {"text", 0, -99}, {"bare", 0, -99}, {"missing", 0, -99},
    };
    for (const IntegerCase& c : integers) {
        int32_t value = -99;
        EXPECT_EQ(res->GetInteger(c.name, &value), c.result) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    // Without a place to write to, the answer is 0 even for a property that exists.
    EXPECT_EQ(res->GetInteger("alpha", nullptr), 0);
    EXPECT_EQ(res->GetInteger(nullptr, nullptr), 0);

    EXPECT_EQ(Text(res, "TEXT"), "12");
    EXPECT_EQ(Text(res, "Bare"), "Word");
    EXPECT_EQ(Text(res, "alpha"), "(null)");
    EXPECT_EQ(Text(res, "rect"), "(null)");
    EXPECT_EQ(Text(res, "missing"), "(null)");

    // The list is found under "Rect" although it was written "rect".
    EXPECT_EQ(List(res, "Rect"), (std::vector<int32_t>{1, 2, 3, 4}));
    // A list longer than the buffer is cut to its capacity, and the count returned is the number
    // of values written.
    EXPECT_EQ(List(res, "rect", 3), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(List(res, "alpha"), (std::vector<int32_t>{7})) << "an integer is a list of one";
    EXPECT_EQ(List(res, "text"), (std::vector<int32_t>{}));
    EXPECT_EQ(List(res, "missing"), (std::vector<int32_t>{}));
    int32_t untouched = -1;
    // A capacity of zero or below writes nothing. The variable is checked afterwards, so a write
    // in spite of the capacity would show.
    EXPECT_EQ(res->GetIntegerList("rect", &untouched, 0), 0);
    EXPECT_EQ(res->GetIntegerList("rect", &untouched, -5), 0);
    EXPECT_EQ(untouched, -1);
}

TEST(UIPackageDescription, CountsAOneElementListAsAnInteger) {
    // The description is filled directly here, without the parser.
    tavrel::data::ResDescription res("X", 0);
    res.SetProperty("Single", std::vector<int32_t>{42});
    res.SetProperty("pair", std::vector<int32_t>{1, 2});
    int32_t value = 0;
    EXPECT_EQ(res.GetInteger("single", &value), 1);
    EXPECT_EQ(value, 42);
    // Two numbers are no integer, and the first one is not given in their place.
    EXPECT_EQ(res.GetInteger("pair", &value), 0);
    // AddProperty refuses a name that is already there, compared without case. SetProperty
    // replaces the value instead, even by one of another kind, as the next two lines show.
    EXPECT_FALSE(res.AddProperty("SINGLE", std::string("x")));
    res.SetProperty("SINGLE", std::string("x"));
    EXPECT_STREQ(res.GetString("single"), "x");
}

// A loader over a data folder of its own, with package files the test writes.
class UIPackageLoader : public ::testing::Test {
protected:
    // The folder carries the test's name, so that tests running at the same time do not share
    // files. Removing it first clears what an interrupted run may have left.
    void SetUp() override {
        m_Dir = std::filesystem::path(::testing::TempDir()) /
                ("uipackage-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "Data" / "Scp");
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    // Writes a file below the test's folder. Binary mode keeps line breaks and NUL bytes as given,
    // and the temporary stream is closed at the end of the statement, so a loader can read the
    // whole file right away. The folders must exist already; SetUp makes Data/Scp.
    std::string Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = m_Dir / relative;
        std::ofstream(path, std::ios::binary) << text;
        // Joined with forward slashes, the form in which the loaders name a file in their errors.
        return m_Dir.generic_string() + "/" + relative;
    }

    std::filesystem::path m_Dir;
};

// Window 5 has a rectangle and a child without one, window 6 only a text. The tests that drop and
// move windows rely on these differences.
constexpr const char* kTwoWindows = "tavrel-ui-package key=kqzv\n"
                                    "window 5 XMainWnd\n rect = 1, 2, 3, 4\n child 0 XButton\n end\nend\n"
                                    "window 6 XMainWnd\n text = \"six\"\nend\n";

TEST_F(UIPackageLoader, OpensAPackageAndListsItsNumbers) {
    Write("Data/Scp/Two.res", kTwoWindows);
    sandbox::PackageLoader loader(m_Dir.generic_string());
    // Before a package has been opened there is none to ask for.
    EXPECT_EQ(loader.Package(), nullptr);
    IUIPackage* package = loader.OpenPackage("Data\\Scp\\Two.res", 0, "kqzv");
    ASSERT_NE(package, nullptr) << loader.LastError();
    EXPECT_EQ(loader.Package(), package);
    EXPECT_EQ(loader.Package()->Numbers(), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(loader.LastError(), "");
    ASSERT_NE(package->GetDescription(5), nullptr);
    EXPECT_EQ(package->GetDescription(5)->GetChildCount(), 1);
    // A number the package does not hold gives null, not an error.
    EXPECT_EQ(package->GetDescription(7), nullptr);
}

TEST_F(UIPackageLoader, SaysWhyAPackageDoesNotOpen) {
    const std::string broken = Write("Data/Scp/Broken.res", "tavrel-ui-package key=kqzv\nwindow 1 X\n");
    // Well-formed and complete; only its key differs from the one asked for below.
    Write("Data/Scp/Other.res", "tavrel-ui-package key=abcd\n");
    sandbox::PackageLoader loader(m_Dir.generic_string());
    EXPECT_EQ(loader.OpenPackage("Data\\Scp\\Broken.res", 0, "kqzv"), nullptr);
    EXPECT_EQ(loader.LastError(), broken + ":2: window 1 X has no 'end'");
    EXPECT_EQ(loader.OpenPackage("Data\\Scp\\Other.res", 0, "kqzv"), nullptr);
    EXPECT_NE(loader.LastError().find("key"), std::string::npos) << loader.LastError();
    EXPECT_EQ(loader.OpenPackage("Data\\Scp\\None.res", 0, "kqzv"), nullptr);
    EXPECT_NE(loader.LastError().find("cannot be read"), std::string::npos) << loader.LastError();
    EXPECT_EQ(loader.OpenPackage("..\\x.res", 0, "kqzv"), nullptr);
    EXPECT_NE(loader.LastError().find("not a path inside the data folder"), std::string::npos);
    // None of the four failures left a package behind.
    EXPECT_EQ(loader.Package(), nullptr);
}

// The data library's loader, which a client takes as it is: a package it could not read whole is
// refused with its reason, never handed to the module in part.
TEST_F(UIPackageLoader, TheLibrarysLoaderTakesNoPackageItCouldNotReadWhole) {
    using namespace std::string_literals;
    // A folder under the file's name: the path exists, but there is no text to read from it.
    std::filesystem::create_directories(m_Dir / "Data" / "Scp" / "Folder.res");
    struct Case {
        const char* name;
        std::string text; // empty: the folder above stands in the file's place
        std::string reason;
    };
    const std::string header = "tavrel-ui-package key=kqzv\n";
    const Case cases[] = {
        {"Folder.res", "", m_Dir.generic_string() + "/Data/Scp/Folder.res: cannot be read"},
        {"NulText.res", header + "window 1 X\n text = \"ab\0cd\"\nend\n"s, ":3: a NUL byte in the text"},
        {"NulComment.res", header + "window 1 X # \0\nend\n"s, ":2: a NUL byte in the text"},
        {"NulAfterEnd.res", header + "window 1 X\nend\n\0"s, ":4: a NUL byte in the text"},
    };
    tavrel::data::PackageLoader loader(m_Dir.generic_string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.text.empty() ? "" : Write("Data/Scp/"s + c.name, c.text);
        EXPECT_EQ(loader.OpenPackage(("Data\\Scp\\"s + c.name).c_str(), 0, "kqzv"), nullptr);
        // The folder case carries its full message. The others get the path of the file just
        // written put before the line number and reason.
        EXPECT_EQ(loader.LastError(), c.text.empty() ? c.reason : file + c.reason);
        EXPECT_EQ(loader.Package(), nullptr);
    }
    // The same loader has just refused four packages. A good one must still open and must clear
    // the last error.
    Write("Data/Scp/Two.res", kTwoWindows);
    ASSERT_NE(loader.OpenPackage("Data\\Scp\\Two.res", 0, "kqzv"), nullptr) << loader.LastError();
    EXPECT_EQ(loader.LastError(), "");
}

TEST_F(UIPackageLoader, DropsAndMovesDescriptionsOfPackagesOpenedLater) {
    Write("Data/Scp/Two.res", kTwoWindows);
    sandbox::PackageLoader loader(m_Dir.generic_string());
    IUIPackage* before = loader.OpenPackage("Data\\Scp\\Two.res", 0, "kqzv");
    ASSERT_NE(before, nullptr);
    // The changes are set after the first package was opened and before the second, so the two
    // show which packages they apply to.
    loader.DropDescription(6);
    loader.OverrideRect(5, 10, 20, 30, 40);
    // Window 6 is dropped and 99 does not exist. Moving either must not bring a description into
    // being, and the list of numbers checked below stays at 5 alone.
    loader.OverrideRect(6, 1, 1, 1, 1);
    loader.OverrideRect(99, 1, 1, 1, 1);
    IUIPackage* after = loader.OpenPackage("Data\\Scp\\Two.res", 0, "kqzv");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetDescription(6), nullptr);
    EXPECT_EQ(List(after->GetDescription(5), "RECT"), (std::vector<int32_t>{10, 20, 30, 40}));
    // The new rectangle belongs to the window. Its child had none and must not receive one.
    EXPECT_EQ(List(after->GetDescription(5)->GetChild(0), "rect"), (std::vector<int32_t>{}));
    EXPECT_EQ(loader.Package()->Numbers(), (std::vector<int32_t>{5}));
    // The first package is what the module was given: it stays as it was.
    ASSERT_NE(before->GetDescription(6), nullptr);
    EXPECT_EQ(Text(before->GetDescription(6), "text"), "six");
    // Still readable after the second opening, so the loader has to keep earlier packages alive
    // and apply the changes to separate descriptions.
    EXPECT_EQ(List(before->GetDescription(5), "rect"), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(UIPackageLoader, UsesTheHostFileInsteadOfTheModulesStillCheckingTheKey) {
    Write("Data/Scp/Two.res", kTwoWindows);
    const std::string mine = Write("Mine.res", "tavrel-ui-package key=kqzv\nwindow 9 XMainWnd\nend\n");
    const std::string foreign = Write("Foreign.res", "tavrel-ui-package key=zzzz\nwindow 9 XMainWnd\nend\n");
    sandbox::PackageLoader loader(m_Dir.generic_string());
    loader.UseFile(mine);
    // The module's path is still the one asked for, but window 9 shows that the text came from the
    // host's file. That file lies outside Data/Scp.
    ASSERT_NE(loader.OpenPackage("Data\\Scp\\Two.res", 0, "kqzv"), nullptr) << loader.LastError();
    EXPECT_EQ(loader.Package()->Numbers(), (std::vector<int32_t>{9}));
    loader.UseFile(foreign);
    EXPECT_EQ(loader.OpenPackage("Data\\Scp\\Two.res", 0, "kqzv"), nullptr);
    // The error must start with the path of the file that was really read, not with the one the
    // module named.
    EXPECT_EQ(loader.LastError().rfind(foreign, 0), 0u) << loader.LastError();
}

// Where a child sits, in its window's coordinates.
struct Box {
    int32_t left, top, right, bottom;
};

// Reads a rectangle of exactly four numbers. A missing or shorter one is recorded as a failure and
// leaves zeros in the places that were not written, so the caller can go on.
Box RectOf(IResObject* res) {
    int32_t rect[4] = {};
    EXPECT_EQ(res->GetIntegerList("rect", rect, 4), 4) << res->GetClassName() << " " << res->GetTypeNumber();
    return {rect[0], rect[1], rect[2], rect[3]};
}

TEST(UIPackageBundled, TeamResDescribesTheFourWindows) {
    sandbox::PackageLoader loader(TAVREL_TEST_DATA_DIR);
    IUIPackage* package = loader.OpenPackage("Data\\Scp\\Team.res", 0, "kqzv");
    ASSERT_NE(package, nullptr) << loader.LastError();
    EXPECT_EQ(loader.Package()->Numbers(), (std::vector<int32_t>{480, 481, 48115, 48140}));
    // Each pair is a window number and the count of its children.
    const std::pair<int32_t, int32_t> children[] = {{480, 1}, {481, 5}, {48115, 13}, {48140, 16}};
    for (const auto& [number, count] : children) {
        IResObject* window = package->GetDescription(number);
        ASSERT_NE(window, nullptr) << number;
        EXPECT_EQ(window->GetTypeNumber(), number);
        ASSERT_EQ(window->GetChildCount(), count) << number;
        const Box frame = RectOf(window);
        // A window's rectangle is in desktop coordinates and has to fit a desktop of 800 by 600.
        EXPECT_TRUE(frame.left >= 0 && frame.top >= 0 && frame.right <= 800 && frame.bottom <= 600) << number;
        for (int32_t i = 0; i < count; ++i) {
            IResObject* child = window->GetChild(i);
            EXPECT_EQ(child->GetTypeNumber(), i) << number;
            const Box box = RectOf(child);
            // A child's rectangle is relative to its window, so it is held against the window's
            // width and height and not against its right and bottom edges.
            EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.left < box.right && box.top < box.bottom &&
                        box.right <= frame.right - frame.left && box.bottom <= frame.bottom - frame.top)
                << number << " child " << i << " lies outside its window";
            if (std::string(child->GetClassName()) == "XButton") {
                // A drop-down arrow ("v") may be narrow; a button with a word needs room for it.
                const char* text = child->GetString("text");
                // The condition covers both tests before the '?': only a text of one byte allows a
                // width of 16. A button without text needs 40, and so does a single Chinese
                // character, which is two bytes long.
                const int32_t least = text != nullptr && std::strlen(text) == 1 ? 16 : 40;
                EXPECT_TRUE(box.right - box.left >= least && box.bottom - box.top >= 18)
                    << number << " child " << i;
            }
        }
    }
    IResObject* status = package->GetDescription(481);
    for (const int32_t bar : {1, 2}) {
        IResObject* child = status->GetChild(bar);
        EXPECT_STREQ(child->GetClassName(), "ProgressBarEx");
        // The buffer has room for 16 values, more than the 12 expected, so a list that grew would
        // show up as another count.
        int32_t values[16];
        EXPECT_EQ(child->GetIntegerList("paramlist", values, 16), 12) << bar;
    }
}

// Scenarios of other teams name these coordinates: the status window's size and the places of its
// portrait, bars and buff icon, and the menu's width.
TEST(UIPackageBundled, TeamResKeepsTheCoordinatesScenariosName) {
    sandbox::PackageLoader loader(TAVREL_TEST_DATA_DIR);
    IUIPackage* package = loader.OpenPackage("Data\\Scp\\Team.res", 0, "kqzv");
    ASSERT_NE(package, nullptr) << loader.LastError();
    IResObject* status = package->GetDescription(481);
    const Box frame = RectOf(status);
    EXPECT_EQ(frame.right - frame.left, 100);
    EXPECT_EQ(frame.bottom - frame.top, 45);
    // These boxes agree with the sizes of the images tested further down: the portrait is 37 - 3 =
    // 34 wide, a bar 93 - 43 = 50 by 11 - 5 = 6, and the buff icon 58 - 43 = 15. A change to one
    // side calls for a change to the other.
    const Box children[] = {{3, 3, 37, 37}, {43, 5, 93, 11}, {43, 13, 93, 19}, {43, 22, 58, 37}};
    for (int32_t i = 0; i < 4; ++i) {
        const Box box = RectOf(status->GetChild(i));
        EXPECT_TRUE(box.left == children[i].left && box.top == children[i].top &&
                    box.right == children[i].right && box.bottom == children[i].bottom)
            << "status child " << i;
    }
    IResObject* menu = package->GetDescription(480);
    const Box menuFrame = RectOf(menu);
    const Box menuEdit = RectOf(menu->GetChild(0));
    EXPECT_EQ(menuFrame.right - menuFrame.left, 130);
    // The menu's first child takes the whole width of the menu, so both have to change together.
    EXPECT_EQ(menuEdit.right - menuEdit.left, 130);
}

// The board opens right of the column of status windows, and the conditions dialog, which overlaps
// the board, leaves its close and action buttons uncovered.
TEST(UIPackageBundled, TeamResOpensTheDialogsClearOfWhatThePlayerPresses) {
    sandbox::PackageLoader loader(TAVREL_TEST_DATA_DIR);
    IUIPackage* package = loader.OpenPackage("Data\\Scp\\Team.res", 0, "kqzv");
    ASSERT_NE(package, nullptr) << loader.LastError();
    const Box status = RectOf(package->GetDescription(481));
    IResObject* board = package->GetDescription(48115);
    const Box boardFrame = RectOf(board);
    const Box dialog = RectOf(package->GetDescription(48140));
    EXPECT_GT(boardFrame.left, status.right);
    EXPECT_GT(dialog.left, status.right);
    for (const int32_t button : {0, 8, 9, 10}) {
        const Box box = RectOf(board->GetChild(button));
        // The button's box is relative to the board and the dialog's is on the desktop, so the
        // board's corner is added before the two are compared.
        const Box onDesktop{boardFrame.left + box.left, boardFrame.top + box.top, boardFrame.left + box.right,
                            boardFrame.top + box.bottom};
        // Two boxes overlap when their ranges cross on both axes. The comparisons are strict: a
        // button that ends at 340 beside a dialog that starts at 340 counts as uncovered.
        const bool covered = onDesktop.left < dialog.right && dialog.left < onDesktop.right &&
                             onDesktop.top < dialog.bottom && dialog.top < onDesktop.bottom;
        EXPECT_FALSE(covered) << "board button " << button;
    }
}

TEST(UIPackageBundled, TeamResNamesOnlyImagesThatExist) {
    sandbox::PackageLoader loader(TAVREL_TEST_DATA_DIR);
    IUIPackage* package = loader.OpenPackage("Data\\Scp\\Team.res", 0, "kqzv");
    ASSERT_NE(package, nullptr) << loader.LastError();
    int32_t named = 0;
    for (const int32_t number : loader.Package()->Numbers()) {
        // Walks the window and its nested children with a stack. The order of the visits does not
        // matter, as each image is checked on its own.
        std::vector<IResObject*> pending = {package->GetDescription(number)};
        while (!pending.empty()) {
            IResObject* res = pending.back();
            pending.pop_back();
            for (const char* property : {"bitmap", "barbitmap", "flashbitmap"}) {
                // A description without this property, or with one that is no text, gives null and
                // is passed over.
                if (const char* name = res->GetString(property)) {
                    std::string relative = name;
                    // Names in the package use backslashes, which are not separators on every
                    // platform, so they are turned before the file is looked up.
                    std::replace(relative.begin(), relative.end(), '\\', '/');
                    EXPECT_TRUE(
                        std::filesystem::is_regular_file(std::string(TAVREL_TEST_DATA_DIR) + "/" + relative))
                        << name;
                    ++named;
                }
            }
            for (int32_t i = 0; i < res->GetChildCount(); ++i) {
                pending.push_back(res->GetChild(i));
            }
        }
    }
    // The count keeps the loop from passing without checking anything, for example after a
    // property was renamed. Frame, portrait and mark make 3, and two images for each of two bars
    // make 4 more.
    EXPECT_EQ(named, 7) << "the status window's frame, portrait, mark and both bars' two images";
}

std::string ImagePath(const std::string& name) {
    return std::string(TAVREL_TEST_DATA_DIR) + "/Data/Image/Team/" + name;
}

// Packs a pixel as 0xRRGGBBAA, so opaque magenta is 0xFF00FFFF. In an image 20 wide, (9, 5) starts
// at byte (5 x 20 + 9) x 4 = 436. The coordinates are not checked and must lie inside the image.
uint32_t Pixel(const PngImage& image, int32_t x, int32_t y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + x) * 4];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

TEST(UIPackageImages, HaveTheirSizesAndOnlyTheFrameIsTranslucent) {
    struct Case {
        const char* name;
        int32_t width, height;
    };
    const Case cases[] = {
        {"status_frame.png", 100, 45}, {"portrait_default.png", 34, 34},
        {"portrait_1.png", 34, 34},    {"portrait_2.png", 34, 34},
        {"portrait_3.png", 34, 34},    {"portrait_4.png", 34, 34},
        {"leader_mark.png", 20, 25},   {"hp_bar.png", 50, 6},
        {"hp_flash.png", 50, 6},       {"mp_bar.png", 50, 6},
        {"mp_flash.png", 50, 6},       {"buff_1.png", 15, 15},
        {"buff_2.png", 15, 15},        {"buff_3.png", 15, 15},
        {"buff_4.png", 15, 15},        {"buff_5.png", 15, 15},
        {"buff_6.png", 15, 15},        {"icon_default.png", 15, 15},
    };
    // The pixels of the images read so far, kept to find two files with the same picture.
    std::vector<std::vector<uint8_t>> seen;
    for (const Case& c : cases) {
        PngImage image;
        ASSERT_TRUE(ReadPng(ImagePath(c.name).c_str(), image)) << c.name;
        EXPECT_EQ(image.width, c.width) << c.name;
        EXPECT_EQ(image.height, c.height) << c.name;
        bool translucent = false;
        // Starts at the first pixel's alpha byte and moves from one alpha to the next. A single
        // value below 255 makes the image count as translucent.
        for (size_t i = 3; i < image.rgba.size(); i += 4) {
            translucent = translucent || image.rgba[i] != 255;
        }
        EXPECT_EQ(translucent, std::string(c.name) == "status_frame.png") << c.name;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), image.rgba), 0)
            << c.name << " looks like another image";
        // Added only after the comparison, or each image would match itself.
        seen.push_back(image.rgba);
    }
    PngImage mark;
    ASSERT_TRUE(ReadPng(ImagePath("leader_mark.png").c_str(), mark));
    // The mask is a colour and not transparency: these pixels are fully opaque, in line with the
    // check that only the frame is translucent.
    EXPECT_EQ(Pixel(mark, 0, 0), 0xFF00FFFFu) << "the mask's magenta";
    EXPECT_NE(Pixel(mark, 9, 5), 0xFF00FFFFu) << "the crown";
    // The mark lies over the portrait: below the crown it is all mask, and the face shows through.
    for (int32_t y = 9; y < mark.height; ++y) {
        // Rows 9 to 24 are checked over the full width of 20, which makes 320 pixels of mask.
        for (int32_t x = 0; x < mark.width; ++x) {
            ASSERT_EQ(Pixel(mark, x, y), 0xFF00FFFFu) << "at " << x << "," << y;
        }
    }
}

// The colours docs/ui-package.md gives for the pieces: head columns 0-3, body 4-45, tail 46-49.
TEST(UIPackageImages, BarsAreThreePiecesOfTheDocumentedColours) {
    struct Case {
        const char* name;
        uint32_t head, body, tail; // RGB
    };
    const Case cases[] = {
        {"hp_bar.png", 0xFF8284, 0xC62021, 0xE76163},
        {"hp_flash.png", 0xFFE3E7, 0xFFA2A5, 0xFFFFFF},
        {"mp_bar.png", 0x84C3FF, 0x2141C6, 0x63A2E7},
        {"mp_flash.png", 0xE7F3FF, 0xA5B2FF, 0xD6FBFF},
    };
    for (const Case& c : cases) {
        PngImage image;
        ASSERT_TRUE(ReadPng(ImagePath(c.name).c_str(), image)) << c.name;
        // The column limits below hold only for this width, so another width stops the test here.
        ASSERT_EQ(image.width, 50);
        for (int32_t y = 0; y < image.height; ++y) {
            for (int32_t x = 0; x < image.width; ++x) {
                // The tail takes whatever is not head or body: columns 46 to 49. The body in
                // between is 42 columns wide.
                const uint32_t rgb = x < 4 ? c.head : x < 46 ? c.body : c.tail;
                // The table leaves out alpha, so it is added to match Pixel: 0xFF8284 becomes
                // 0xFF8284FF. The ASSERT stops at the first wrong pixel instead of reporting up to
                // 300 for one image.
                ASSERT_EQ(Pixel(image, x, y), (rgb << 8) | 0xFF) << c.name << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
