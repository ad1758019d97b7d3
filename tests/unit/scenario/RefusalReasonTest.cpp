// Broken data folders: each start-up the host cannot serve is told in one line of its own, before
// the module's failure line, and a misspelt class is warned of while start-up goes on.

#include "platform/wndsys/PngFile.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/scenario/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Looked for in the trace of a start-up: it has to be absent when the module starts, and a
// refusal's reason has to stand before it.
const std::string kFailure = "log \"Tavrel - 创建组队模块失败\"";

std::string ReadText(const fs::path& path) {
    // Read and written in binary, so that the line ends of the package stay as they are and the
    // edit is the sole difference.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the host opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// The first `from` in the package replaced by `to`.
std::function<void(const fs::path&)> EditPackage(std::string from, std::string to) {
    // Both texts are captured by copy, because the edit runs long after EditPackage has returned.
    return [from, to](const fs::path& dir) {
        const fs::path package = dir / "Data" / "Scp" / "Team.res";
        std::string text = ReadText(package);
        const size_t at = text.find(from);
        // An edit that finds nothing would leave a sound package and a puzzling failure later.
        // ASSERT_NE returns from this lambda alone, so the case is still played afterwards.
        ASSERT_NE(at, std::string::npos) << from;
        WriteText(package, text.replace(at, from.size(), to));
    };
}

// A way to damage a fresh copy of the data folder and the trace line that has to tell of it.
struct BrokenFolder {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    std::string reason; // the whole line, with DIR for the folder
    // True for the misspelt class alone, which is warned of and does not stop the module.
    bool starts;
};

// Plays the shortest scenario that starts the module, on the given folder. The exit code and the
// errors are dropped, since the reasons under test are lines of the trace.
std::string Play(const fs::path& dir) {
    // Forward slashes on every platform, the same form that later replaces DIR in the expected
    // line.
    sandbox::SandboxHost host(dir.generic_string());
    std::ostringstream trace;
    std::ostringstream errors;
    sandbox::ScenarioRunner runner("player role=1001 name=林风 obj=11:0\nstart\n", "t.scn", host,
                                   &CreateTavrel, trace, errors);
    runner.SetShotsDir(TAVREL_TEST_OUTPUT_DIR);
    runner.Run();
    return trace.str();
}

TEST(RefusalReasonTest, EachBrokenFolderSaysWhyInOneLine) {
    const std::string mpBar = "\"Data\\Image\\Team\\mp_bar.png\"";
    // The edits lean on exact text. 'window 481 ' ends in a blank so that it does not match
    // 'window 48115', and turning 48115 into 481 is what makes the duplicate. The first row takes
    // away just the closing quote, so the string runs into the end of its line.
    const BrokenFolder cases[] = {
        {"unclosed quote", EditPackage(mpBar, "\"Data\\Image\\Team\\mp_bar.png"),
         "package refused \"DIR/Data/Scp/Team.res:41: unterminated string in 'barbitmap'\"", false},
        {"unknown key", EditPackage("key=kqzv", "key=abcd"),
         "package refused \"DIR/Data/Scp/Team.res:4: the package's key 'abcd' is not the module's\"", false},
        {"bad number", EditPackage("max = 0", "max = 0x"),
         "package refused \"DIR/Data/Scp/Team.res:32: '0x' in 'max' is not a 32-bit integer\"", false},
        {"duplicate window", EditPackage("window 48115", "window 481"),
         "package refused \"DIR/Data/Scp/Team.res:60: window 481 is described twice\"", false},
        {"misspelt class", EditPackage("child 2 ProgressBarEx", "child 2 ProgresBarEx"),
         "window warning 481 child 2: class 'ProgresBarEx' is not ProgressBarEx", true},
        {"missing image", [](const fs::path& dir) { fs::remove(dir / "Data/Image/Team/mp_bar.png"); },
         "window refused 481 child 2: image 'Data\\Image\\Team\\mp_bar.png' is missing", false},
        {"oversized image",
         [](const fs::path& dir) {
             PngImage wide;
             // One pixel over the limit in width. A height of 1 keeps the picture small, at four
             // bytes for each of its pixels.
             wide.width = kMaxPngSide + 1;
             wide.height = 1;
             wide.rgba.assign(static_cast<size_t>(wide.width) * 4, 0xFF);
             ASSERT_TRUE(WritePngRgba(wide, (dir / "Data/Image/Team/mp_bar.png").string().c_str()));
         },
         "window refused 481 child 2: image 'Data\\Image\\Team\\mp_bar.png' is larger than the toolkit's "
         "8192 "
         "pixels a side",
         false},
        {"missing child",
         EditPackage("    child 4 XStaticBitmap\n        rect = 0, 0, 20, 25\n"
                     "        bitmap = \"Data\\Image\\Team\\leader_mark.png\"\n        mask = 1\n    end\n",
                     ""),
         "window refused 481 child 4: the description has no such child", false},
        {"missing window", EditPackage("window 481 ", "window 482 "),
         "window refused 481: the package has no such window", false},
        {"empty folder", [](const fs::path& dir) { fs::remove_all(dir / "Data"); },
         "package refused \"DIR/Data/Scp/Team.res: cannot be read\"", false},
    };
    for (const BrokenFolder& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::path(TAVREL_TEST_OUTPUT_DIR) / "broken-data" / c.name;
        // What an earlier run left must go first: its damage would add to this one, and the copy
        // below throws when a file is already there.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(TAVREL_TEST_DATA_DIR) / "Data", dir / "Data", fs::copy_options::recursive);
        c.breakIt(dir);
        const std::string trace = Play(dir);
        std::string reason = c.reason;
        // The reasons that begin with 'window' hold no DIR and stay as they are.
        if (const size_t at = reason.find("DIR"); at != std::string::npos) {
            reason.replace(at, 3, dir.generic_string());
        }
        // The added line break makes the reason reach to the end of its line, and the check of the
        // character before it makes it start one. Together they demand the whole line.
        const size_t line = trace.find(reason + "\n");
        if (line == std::string::npos) {
            ADD_FAILURE() << "no line " << reason << " in\n" << trace;
            // Without a position the checks below mean nothing, so the loop goes on with the next
            // folder.
            continue;
        }
        // Position 0 is tested first, because there is no character before it to read.
        EXPECT_TRUE(line == 0 || trace[line - 1] == '\n') << trace;
        const size_t failure = trace.find(kFailure);
        if (c.starts) {
            EXPECT_EQ(failure, std::string::npos) << trace;
            EXPECT_NE(trace.find("create 1\n"), std::string::npos) << trace;
        } else {
            EXPECT_LT(line, failure) << trace;
            EXPECT_NE(trace.find("create 0\n"), std::string::npos) << trace;
        }
    }
}

} // namespace
