// The demo's closing summary, heard from the trace's records as the host serves the module.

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

TEST(DemoSummary, ListsChatLinesAsReadAndPicturesWithinTheirFolder) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    sandbox::DemoSummary summary;
    sandbox::Trace& trace = host.GetTrace();
    trace.SetListener(&summary);
    IMessageOutput* chat = host.Services()->GetMessageOutput();
    ASSERT_NE(chat, nullptr);

    chat->ShowMessage(0, Gbk("石头说\"好\\的\"").c_str());
    // Control bytes stand for nothing printable and keep their escapes: a line stays one line.
    chat->ShowMessage(0, "a\r\nb\x01\xff");
    trace.Add(sandbox::TraceKind::Shot, "shot pics/team/01.png", "pics/team/01.png");
    // Only what a line is counts, not what it reads like.
    trace.Add("line \"not shown\"");
    host.SetModuleReleased(true);
    chat->ShowMessage(0, Gbk("太晚了").c_str());
    host.SetModuleReleased(false);
    trace.SetListener(nullptr);
    chat->ShowMessage(0, "unheard");

    // The trace's own lines are as they always were.
    EXPECT_EQ(trace.TakeStep(), (Lines{"line \"石头说\\\"好\\\\的\\\"\"", "line \"a\\r\\nb\\x01\\xff\"",
                                       "shot pics/team/01.png", "line \"not shown\"", "late line \"太晚了\"",
                                       "line \"unheard\""}));
    EXPECT_EQ(summary.ChatLines(), (Lines{"石头说\"好\\的\"", "a\\r\\nb\\x01\\xff"}));
    EXPECT_EQ(summary.Shots(), (Lines{"pics/team/01.png"}));

    std::ostringstream out;
    summary.Print(out, "pics");
    EXPECT_EQ(out.str(), "\n== Chat lines ==\n石头说\"好\\的\"\na\\r\\nb\\x01\\xff\n\n== Screenshots in " +
                             std::filesystem::absolute("pics").lexically_normal().string() +
                             " ==\nteam/01.png\n");
}

} // namespace
