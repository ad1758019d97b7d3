// Inbound bodies are untrusted: a body of a wrong length, an unknown sub-type or counts whose bounds
// would wrap are refused with nothing changed and nothing said. The address sanitizer run proves
// that no byte outside a body is read (the host hands over exact-size copies).

#include "support/ModuleHarness.h"

#include <gtest/gtest.h>

using test::Bytes;

namespace {

// Each test begins in team 501 of 1001 (leader), 1002 and 1003, with the trace and the sent list
// empty. The quiet refusals are measured against that state.
class Inbound : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddStandardCast();
        ASSERT_EQ(h.Start(), 1);
        h.FormTeam(1001, {1001, 1002, 1003});
    }

    // The roster as the host can see it.
    std::string State() {
        int32_t count = 0;
        const int32_t* ids = h.Module()->GetMemberIds(&count);
        std::string s =
            std::to_string(h.Module()->GetTeamId()) + "/" + std::to_string(h.Module()->GetLeaderId());
        // All five places are read whatever the count says, so an id left behind past the count
        // shows up too. The fixture's team starts as 501/1001,1001,1002,1003 and ends in #3.
        for (int i = 0; i < 5; ++i) {
            s += "," + std::to_string(ids[i]);
        }
        return s + "#" + std::to_string(count);
    }

    // The trace and the sent list must be empty on entry. Lines() drains the trace, but nothing
    // here clears the sent list, so a test that gets a message sent cannot use this check
    // afterwards.
    void ExpectRefusedQuietly(const std::vector<uint8_t>& body, const std::string& what) {
        const std::string before = State();
        // Recv returns an optional, and one without a value does not equal 0, so only an explicit
        // refusal passes.
        EXPECT_EQ(h.Recv(body), 0) << what;
        EXPECT_EQ(State(), before) << what;
        const auto lines = h.Lines();
        EXPECT_TRUE(lines.empty()) << what << ": " << (lines.empty() ? "" : lines.front());
        EXPECT_TRUE(h.Host().Sent().empty()) << what;
    }

    test::ModuleHarness h;
};

// One well-formed body of every inbound sub-type whose length is exact.
std::vector<std::pair<const char*, std::vector<uint8_t>>> ExactBodies(test::ModuleHarness& h) {
    // 1004 is in the world but outside the team, as a joining member has to be; the update record
    // further down is of 1002, who is inside.
    const TeamMemberInfo member = h.World().MemberRecord(1004);
    return {
        {"Invite", Bytes().U8(0).I32(1004).I32(7).Field("青竹").I32(0)},
        {"InviteAnswer", Bytes().U8(1).Zeros(104).U8(0)},
        {"Apply", Bytes().U8(2).I32(1004).I32(7).Field("青竹").I32(0)},
        {"ApplyAnswer", Bytes().U8(3).I32(501).Zeros(52).U8(0)},
        {"Kicked", Bytes().U8(5).Zeros(4).I32(1003)},
        {"Left", Bytes().U8(7).Zeros(4).I32(1003)},
        {"LootRuleProposal", Bytes().U8(8).I32(501).U8(1).Zeros(4)},
        {"LootRuleResult", Bytes().U8(10).Zeros(4).U8(1).U8(1)},
        {"LeaderChanged", Bytes().U8(12).Zeros(4).I32(1002)},
        {"TeamInfo", h.TeamInfoBody(502, 4, 0, 1001, {1001, 1004})},
        {"MemberJoined", Bytes().U8(14).Zeros(4).Member(member)},
        {"TeamStateAnswer", Bytes().U8(16).I32(1004).U8(3)},
        {"MemberUpdate", Bytes().U8(18).Zeros(4).Member(h.World().MemberRecord(1002))},
        {"TeamDisbanded", Bytes().U8(19).Zeros(4)},
        {"MemberObjectId", Bytes().U8(20).I32(501).I32(1002).I32(99).I32(0)},
        {"ServerText", Bytes().U8(21).U16(2).Raw("hi")},
        {"RecruitWithdraw", Bytes().U8(31).Zeros(4).I32(77).Zeros(8)},
        {"RecruitApply", Bytes().U8(32).I32(1004).I32(7).I32(3).I32(45).Field("青竹").I32(0)},
    };
}

} // namespace

TEST_F(Inbound, EveryExactLengthIsEnforcedOneByteEitherSide) {
    for (const auto& [name, body] : ExactBodies(h)) {
        // No body in the table is empty, so end() - 1 is valid. The shortest are 5 bytes, such as
        // TeamDisbanded with its sub-type and four zeros.
        std::vector<uint8_t> shorter(body.begin(), body.end() - 1);
        std::vector<uint8_t> longer = body;
        longer.push_back(0);
        ExpectRefusedQuietly(shorter, std::string(name) + " one byte short");
        ExpectRefusedQuietly(longer, std::string(name) + " one byte long");
    }
}

TEST_F(Inbound, TheWellFormedBodiesOfTheTableAreHandled) {
    // The same table, whole: proof that the refusals above are about the length alone.
    for (const auto& [name, body] : ExactBodies(h)) {
        // Every body gets a module and a team of its own, because bodies such as Kicked or
        // TeamDisbanded may change the team that the next one relies on.
        SCOPED_TRACE(name);
        test::ModuleHarness fresh;
        fresh.AddStandardCast();
        // The fixture's module has to go before another starts; from the second round on this does
        // nothing. The table was already built from h's world before the loop began.
        h.Release();
        ASSERT_EQ(fresh.Start(), 1);
        fresh.FormTeam(1001, {1001, 1002, 1003});
        EXPECT_EQ(fresh.Recv(body), 1);
        fresh.Release();
    }
}

TEST_F(Inbound, VariableLengthsAreChecked) {
    // Two members make 116 bytes, tried here as 115 and 117. The single-member body below has a
    // fitting length, 12 + 52 = 64, and is refused all the same.
    const std::vector<uint8_t> teamInfo = h.TeamInfoBody(502, 0, 0, 1001, {1001, 1004});
    ExpectRefusedQuietly({teamInfo.begin(), teamInfo.end() - 1}, "TeamInfo short");
    std::vector<uint8_t> padded = teamInfo;
    padded.push_back(0);
    ExpectRefusedQuietly(padded, "TeamInfo long");
    ExpectRefusedQuietly(h.TeamInfoBody(502, 0, 0, 1001, {1001}), "TeamInfo of one member (64 bytes)");

    // One sub-type byte, two length bytes and nine characters make 12, one less than the 13 that
    // an announced 10 needs.
    ExpectRefusedQuietly(Bytes().U8(21).U16(10).Raw("123456789"), "ServerText of 12 bytes announcing 10");
    ExpectRefusedQuietly(Bytes().U8(21).U16(0), "ServerText of 3 bytes");
    EXPECT_EQ(h.Recv(Bytes().U8(21).U16(10).Raw("0123456789")), 1) << "13 bytes announcing 10";
    // Taking the line here also empties the trace, without which the next quiet refusal would
    // fail.
    EXPECT_EQ(h.Lines(), std::vector<std::string>{"line \"0123456789\""});

    // An own entry has 1 + 16 + 32 + 4 = 53 bytes before its conditions, so 52 cannot hold the
    // head. The next body has the head and announces two conditions of 12 bytes but carries one:
    // 65 bytes where 77 are needed.
    ExpectRefusedQuietly(Bytes().U8(26).Zeros(51), "RecruitOwnEntry of 52 bytes");
    ExpectRefusedQuietly(Bytes().U8(26).Zeros(16).Field("x").I32(2).I32(1).I32(1).I32(2),
                         "own entry short of its conditions");
    // A page head is 1 + 16 + 4 + 4 = 25 bytes, so both page kinds are tried one byte short.
    ExpectRefusedQuietly(Bytes().U8(28).Zeros(23), "RecruitFirstPage of 24 bytes");
    ExpectRefusedQuietly(Bytes().U8(30).Zeros(23), "RecruitPage of 24 bytes");
}

TEST_F(Inbound, EmptyUnknownAndSendOnlyBodiesAreRefused) {
    ExpectRefusedQuietly({}, "empty body");
    // Steps through 33, 70, 107 and so on up to 255, the last value a byte can hold.
    for (int subType = 33; subType < 256; subType += 37) {
        ExpectRefusedQuietly(Bytes().U8(static_cast<uint32_t>(subType)).Zeros(44),
                             "sub-type " + std::to_string(subType));
    }
    // These are the values up to 32 for which no other test here delivers a body. Together with
    // the handled ones they cover 0 to 32 without a gap.
    for (int subType : {4, 6, 9, 11, 15, 17, 22, 23, 24, 25, 27, 29}) {
        ExpectRefusedQuietly(Bytes().U8(static_cast<uint32_t>(subType)).Zeros(12),
                             "sub-type " + std::to_string(subType));
    }
}

TEST_F(Inbound, CountsWhoseBoundsWouldWrapAreRefused) {
    // 12 * 0x15555556 wraps to 8 in 32 bits; 44 + 12 * 0x7FFFFFFF overflows.
    for (int32_t count : {0x15555556, 0x7FFFFFFF, 0x40000000}) {
        // The eight zeros are what the first count wraps to: in 32 bits the length would come out
        // as 53 + 8 = 61, exactly the size of this body. The third count gives 12 * 0x40000000,
        // which wraps to 0.
        ExpectRefusedQuietly(Bytes().U8(26).Zeros(16).Field("x").I32(count).Zeros(8),
                             "own entry count " + std::to_string(count));
        ExpectRefusedQuietly(
            Bytes().U8(28).Zeros(16).I32(1).I32(1).I32(7).Field("t").I32(count).I32(3).Zeros(8),
            "page record with " + std::to_string(count) + " conditions");
        // Here the record count is the huge one, while the body holds a single record of 44 bytes.
        ExpectRefusedQuietly(Bytes().U8(28).Zeros(16).I32(1).I32(count).I32(7).Field("t").I32(0).I32(3),
                             "page announcing " + std::to_string(count) + " records");
    }
    // Taken at face value, -1 would make the record 44 - 12 = 32 bytes, less than its own head.
    ExpectRefusedQuietly(Bytes().U8(28).Zeros(16).I32(1).I32(1).I32(7).Field("t").I32(-1).I32(3),
                         "negative conditions");
}

TEST_F(Inbound, ARecruitPageWhoseLastRecordIsShortIsRefused) {
    Bytes page;
    page.U8(28).Zeros(16).I32(2).I32(2);
    // The first record is complete: 44 bytes and one condition of three values. The second needs
    // 44 + 24 = 68 bytes and has 64.
    page.I32(77).Field("一起打怪").I32(1).I32(3).I32(1).I32(10).I32(50);
    page.I32(78).Field("二").I32(2).I32(2).I32(1).I32(10).I32(50).I32(2).I32(1);
    ExpectRefusedQuietly(page, "last record announces 2 conditions and holds 1 and a bit");
    // The missing third value of the second condition. With it the same page is taken, so those
    // four bytes alone caused the refusal.
    page.I32(80);
    EXPECT_EQ(h.Recv(page), 1);
    // 131074 is 2 * 65536 + 2, the two page figures of 2 packed into one value.
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{"post 48115 401 ptr 131074", "axis add 1000"}));
}

TEST_F(Inbound, NegativePageFiguresAreHandledWithoutEffect) {
    EXPECT_EQ(h.Recv(Bytes().U8(28).Zeros(16).I32(-1).I32(0)), 1);
    EXPECT_EQ(h.Recv(Bytes().U8(28).Zeros(16).I32(1).I32(-5)), 1);
    EXPECT_EQ(h.Recv(Bytes().U8(30).Zeros(16).I32(0).I32(1)), 1);
    EXPECT_EQ(h.Recv(Bytes().U8(30).Zeros(16).I32(2).I32(0)), 1);
    // One look covers all four deliveries, since the trace gathers until it is taken. The page of
    // zeros that follows does post, so zero counts as a real figure there.
    EXPECT_TRUE(h.Lines().empty());
    EXPECT_EQ(h.Recv(Bytes().U8(28).Zeros(16).I32(0).I32(0)), 1);
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{"post 48115 401 ptr 0", "axis add 1000"}));
}

TEST_F(Inbound, AServerTextLongerThanALineIsPrintedCut) {
    const std::string text(300, 'x');
    EXPECT_EQ(h.Recv(Bytes().U8(21).U16(300).Raw(text)), 1);
    EXPECT_EQ(h.Lines(), std::vector<std::string>{"line \"" + std::string(255, 'x') + "\""});
    // The length is given explicitly because a string made from the bare literal would end at the
    // NUL. The announced 5 matches the bytes, so the body is valid and just the printing stops
    // early.
    EXPECT_EQ(h.Recv(Bytes().U8(21).U16(5).Raw(std::string("ab\0cd", 5))), 1);
    EXPECT_EQ(h.Lines(), std::vector<std::string>{"line \"ab\""}) << "a NUL ends the text";
}
