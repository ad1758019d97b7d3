// The demo's story, heard from the trace's records as the host serves the module and from the
// titles as the scenario plays them.

#include "host/HostServices.h"
#include "sandbox/demo/DemoProgram.h"
#include "sandbox/host/SandboxHost.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using test::Gbk;

namespace {

using Lines = std::vector<std::string>;

TEST(DemoStory, TellsChaptersChatLinesAndPicturesAsTheyHappen) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    std::ostringstream out;
    sandbox::DemoStory story(out);
    sandbox::Trace& trace = host.GetTrace();
    trace.SetListener(&story);
    IMessageOutput* chat = host.Services()->GetMessageOutput();
    ASSERT_NE(chat, nullptr);

    story.OnTitle("1. First");
    chat->ShowMessage(0, Gbk("石头说\"好\\的\"").c_str());
    // Control bytes stand for nothing printable and keep their escapes: a line stays one line.
    chat->ShowMessage(0, "a\r\nb\x01\xff");
    story.OnTitle("2. Second");
    trace.Add(sandbox::TraceKind::Shot, "shot pics/team/01.png", "pics/team/01.png");
    // Only what a line is counts, not what it reads like.
    trace.Add("line \"not shown\"");
    host.SetModuleReleased(true);
    chat->ShowMessage(0, Gbk("太晚了").c_str());
    host.SetModuleReleased(false);
    trace.SetListener(nullptr);
    chat->ShowMessage(0, "unheard");
    story.Finish(0, "pics");

    // The trace's own lines are as they always were.
    EXPECT_EQ(trace.TakeStep(), (Lines{"line \"石头说\\\"好\\\\的\\\"\"", "line \"a\\r\\nb\\x01\\xff\"",
                                       "shot pics/team/01.png", "line \"not shown\"", "late line \"太晚了\"",
                                       "line \"unheard\""}));
    EXPECT_EQ(out.str(), "\n1. First\n"
                         "   chat     石头说\"好\\的\"\n"
                         "   chat     a\\r\\nb\\x01\\xff\n"
                         "\n2. Second\n"
                         "   picture  pics/team/01.png\n"
                         "\nThe demo played to its end: 2 chapters, 2 chat lines, 1 picture in " +
                             std::filesystem::absolute("pics").lexically_normal().string() + "\n");
}

TEST(DemoStory, BesideTheTraceTellsOnlyTitlesAndWhereItStopped) {
    std::ostringstream out;
    sandbox::DemoStory story(out, false);
    story.OnTitle("3. Third");
    story.OnTraceRecord({sandbox::TraceKind::ChatLine, "line \"x\"", "x"});
    story.Finish(1, "/p");
    EXPECT_EQ(out.str(),
              "\n== 3. Third ==\n\nThe demo stopped (exit 1) in \"3. Third\", for the reason above: "
              "1 chapter, 1 chat line, 0 pictures in " +
                  std::filesystem::absolute("/p").lexically_normal().string() + "\n");
}

} // namespace
