// The bytes of every request, against the layouts as the server reads them.

#include "module/CTavrel.h"
#include "module/CTeamMsgHandler.h"
#include "support/ModuleHarness.h"

#include <gtest/gtest.h>

#include <functional>

using test::Bytes;
using test::Gbk;

namespace {

// Builds the member record expected inside a message. Fields not set here and the name's tail are
// zero, which matters because Bytes::Member copies the raw bytes of the struct.
TeamMemberInfo Record(int32_t role, uint32_t low, uint32_t high, int32_t head, std::string_view utf8Name,
                      int32_t online) {
    TeamMemberInfo m{};
    m.nRoleId = role;
    m.nObjIdLow = low;
    m.nObjIdHigh = high;
    m.nHeadKey = head;
    const std::string name = Gbk(utf8Name);
    // A longer name is cut to the field, and one that fills it has no terminating NUL.
    std::memcpy(m.szName, name.data(), std::min(name.size(), sizeof(m.szName)));
    m.bOnline = online;
    return m;
}

// One request: the state it needs, the call that sends it and the bytes it must give.
struct RequestCase {
    const char* name;
    bool inTeam; // team 501 of 1001 (leader), 1002, 1003
    std::function<void(CTeamMsgHandler&)> send;
    std::vector<uint8_t> body; // what follows the type word
};

// Some arguments differ from the expected bytes on purpose: the answers 9 and -1 and the vote 7
// must all be sent as 1. The object id also depends on the request: InviteAnswer carries all ones
// in both halves and online 1, while the two answers to an application carry zeros and online 0.
std::vector<RequestCase> Cases() {
    // The lambdas capture this by value because they are called after Cases has returned, when a
    // reference would dangle.
    const std::string qz = Gbk("青竹");
    return {
        {"Invite", true, [](CTeamMsgHandler& h) { EXPECT_EQ(h.SendInvite(1004), 1); },
         Bytes().U8(0).Zeros(40).I32(1004)},
        {"InviteByName", false, [qz](CTeamMsgHandler& h) { h.SendInviteByName(qz.c_str()); },
         Bytes().U8(24).Zeros(40).Field("青竹")},
        {"InviteAnswer refused", false, [qz](CTeamMsgHandler& h) { h.AnswerInvite(1004, 7, qz.c_str(), 0); },
         Bytes().U8(1).Member(Record(1004, 0xFFFFFFFF, 0xFFFFFFFF, 7, "青竹", 1)).Zeros(52).U8(0)},
        {"InviteAnswer accepted", false, [qz](CTeamMsgHandler& h) { h.AnswerInvite(1004, 7, qz.c_str(), 9); },
         Bytes().U8(1).Member(Record(1004, 0xFFFFFFFF, 0xFFFFFFFF, 7, "青竹", 1)).Zeros(52).U8(1)},
        {"Apply", false, [](CTeamMsgHandler& h) { h.SendApply(1004); },
         Bytes().U8(2).I32(1001).Zeros(4).Field("林风").I32(1004)},
        {"ApplyAnswer", true, [qz](CTeamMsgHandler& h) { h.AnswerApply(1004, 7, qz.c_str(), -1); },
         Bytes().U8(3).I32(501).Member(Record(1004, 0, 0, 7, "青竹", 0)).U8(1)},
        {"ApplyDetailAnswer", true,
         [qz](CTeamMsgHandler& h) { h.AnswerApplyDetail(1004, 7, qz.c_str(), 3, 45, 0); },
         Bytes().U8(33).I32(501).Member(Record(1004, 0, 0, 7, "青竹", 0)).U8(0).I32(3).I32(45)},
        {"Kick", true, [](CTeamMsgHandler& h) { h.SendKick(1002); },
         Bytes().U8(4).I32(501).I32(1002).Zeros(4)},
        {"Leave", true, [](CTeamMsgHandler& h) { h.SendLeave(); }, Bytes().U8(6).I32(501).I32(1001)},
        {"LootRuleProposal", true, [](CTeamMsgHandler& h) { h.SendLootRule(2); },
         Bytes().U8(8).I32(501).U8(2).Zeros(4)},
        {"LootRuleVote", true, [](CTeamMsgHandler& h) { h.SendLootVote(1, 7); },
         Bytes().U8(9).I32(501).I32(1001).U8(1).U8(1)},
        {"ChangeLeader", true, [](CTeamMsgHandler& h) { h.SendChangeLeader(1002); },
         Bytes().U8(11).I32(501).I32(1002).Zeros(4)},
        {"TeamStateQuery", false, [](CTeamMsgHandler& h) { h.SendTeamStateQuery(1004); },
         Bytes().U8(15).Zeros(4).I32(1004)},
        {"RecruitPageRequest", false, [](CTeamMsgHandler& h) { h.SendRecruitPageRequest(3); },
         Bytes().U8(29).Zeros(16).I32(3)},
        {"RecruitWithdraw", true, [](CTeamMsgHandler& h) { h.SendRecruitWithdraw(501); },
         Bytes().U8(31).Zeros(4).I32(501).Zeros(8)},
        {"RecruitApply", false, [](CTeamMsgHandler& h) { h.SendRecruitApply(77); },
         Bytes().U8(32).Zeros(48).I32(77)},
        {"RecruitPublish", true,
         [](CTeamMsgHandler& h) {
             // Here the caller supplies the finished body of 1 + 16 + 32 + 16 = 65 bytes, which
             // must go out unchanged. The named vector keeps the bytes alive during the call.
             const std::vector<uint8_t> body =
                 Bytes().U8(25).Zeros(16).Field("组队").I32(1).I32(2).I32(10).I32(50);
             h.SendRecruitPublish(body.data(), static_cast<int32_t>(body.size()));
         },
         Bytes().U8(25).Zeros(16).Field("组队").I32(1).I32(2).I32(10).I32(50)},
    };
}

} // namespace

TEST(RequestLayout, EveryRequestIsFramedAndLaidOutByteForByte) {
    for (const RequestCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, so that no team or sent message carries over from the one
        // before.
        test::ModuleHarness h;
        h.AddStandardCast();
        ASSERT_EQ(h.Start(), 1);
        if (c.inTeam) {
            // The player leads this team, while cases with inTeam false run without one.
            h.FormTeam(1001, {1001, 1002, 1003});
        }
        c.send(CTavrel::FindInstance()->GetMsgHandler());
        // Exactly one message, so front() here and the last one read by LastSentBody are the same.
        ASSERT_EQ(h.Host().Sent().size(), 1u);
        const std::vector<uint8_t>& sent = h.Host().Sent().front();
        // Stops before the two indexed reads below if the message is too short for a type word.
        ASSERT_GE(sent.size(), 2u);
        // The type word 9 in little-endian order. It is checked on the raw message because
        // LastSentBody strips it.
        EXPECT_EQ(sent[0], 9);
        EXPECT_EQ(sent[1], 0);
        EXPECT_EQ(h.LastSentBody(), c.body);
    }
}

// This request does not start with the type word 9, so the raw message is compared whole. Three
// 16-bit words take 6 bytes, and the three ids with the zeros after them take 12 + 244 = 256,
// which makes 262 in all however few members there are.
TEST(RequestLayout, TheLocationQueryCarriesTheLeadingMemberIds) {
    test::ModuleHarness h;
    h.AddStandardCast();
    ASSERT_EQ(h.Start(), 1);
    h.FormTeam(1001, {1001, 1002, 1003});
    CTavrel::FindInstance()->GetMsgHandler().SendLocationQuery();
    ASSERT_EQ(h.Host().Sent().size(), 1u);
    const std::vector<uint8_t> expected =
        Bytes().U16(5).U16(5).U16(4185).I32(1001).I32(1002).I32(1003).Zeros(244);
    EXPECT_EQ(h.Host().Sent().front(), expected);
}

TEST(RequestLayout, ANameFillingItsFieldIsCutTo31BytesForInviteByName) {
    test::ModuleHarness h;
    h.AddStandardCast();
    ASSERT_EQ(h.Start(), 1);
    // As long as the field itself, so the last character has to give way to the terminating NUL.
    const std::string name(32, 'n');
    CTavrel::FindInstance()->GetMsgHandler().SendInviteByName(name.c_str());
    const std::vector<uint8_t> body = h.LastSentBody();
    // One byte of message number, 40 zeros and the 32-byte name field make 73, so the name starts
    // at offset 41.
    ASSERT_EQ(body.size(), 73u);
    EXPECT_EQ(std::string(body.begin() + 41, body.end()), std::string(31, 'n') + '\0');
}

TEST(RequestLayout, ABodyOf2046BytesIsSentWholeAndALongerOneNotAtAll) {
    test::ModuleHarness h;
    h.AddStandardCast();
    ASSERT_EQ(h.Start(), 1);
    CTeamMsgHandler& handler = CTavrel::FindInstance()->GetMsgHandler();
    // One byte longer than the largest body allowed, so both calls below read inside the vector.
    std::vector<uint8_t> body(2047, 0x5A);
    handler.SendTeamMessage(body.data(), 2046);
    ASSERT_EQ(h.Host().Sent().size(), 1u);
    // The two bytes of the type word bring 2046 up to 2048.
    EXPECT_EQ(h.Host().Sent().back().size(), 2048u);
    handler.SendTeamMessage(body.data(), 2047);
    // Still one message: the longer body is dropped, neither cut nor split.
    EXPECT_EQ(h.Host().Sent().size(), 1u);
}

TEST(RequestLayout, RequestsThatNeedThePlayerSendNothingWithoutOne) {
    test::ModuleHarness h;
    h.AddStandardCast();
    // Must come before Start, so that the module runs without a player from the beginning.
    h.Host().Without(sandbox::Service::LocalPlayer);
    ASSERT_EQ(h.Start(), 1);
    CTeamMsgHandler& handler = CTavrel::FindInstance()->GetMsgHandler();
    EXPECT_EQ(handler.SendInvite(1004), 0);
    handler.SendInviteByName("x");
    handler.AnswerInvite(1004, 1, "x", 0);
    handler.SendApply(1004);
    handler.AnswerApply(1004, 1, "x", 1);
    handler.AnswerApplyDetail(1004, 1, "x", 1, 1, 1);
    handler.SendKick(1002);
    handler.SendLeave();
    handler.SendLootRule(1);
    handler.SendLootVote(1, 1);
    handler.SendChangeLeader(1002);
    handler.SendTeamStateQuery(1004);
    EXPECT_TRUE(h.Host().Sent().empty());
    // No hint lines either: without a player these requests give up silently.
    EXPECT_TRUE(h.Lines().empty());

    // These two come after the checks for silence, so the final count of 2 belongs to them alone.
    // No team was formed, so the location query goes out without one as well.
    handler.SendRecruitApply(77);
    handler.SendLocationQuery();
    EXPECT_EQ(h.Host().Sent().size(), 2u) << "the recruit requests and the location query need no player";
}
