// The trace lines of what the module sends, read as the server reads the layouts.

#include "sandbox/wire/TraceText.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using test::Bytes;

namespace {

// A team message: the type word 9, then the body.
std::vector<uint8_t> Team(const Bytes& body) {
    // The word goes in low byte first. Team messages are traced by their body alone, so the two
    // bytes here count neither in len= nor in the dirty offsets.
    std::vector<uint8_t> message = Bytes().U16(9);
    message.insert(message.end(), body.Data().begin(), body.Data().end());
    return message;
}

// The message with one byte of its body (type word not counted) changed.
std::vector<uint8_t> Poke(std::vector<uint8_t> message, size_t bodyOffset, uint8_t value) {
    // Adding 2 steps over the type word, so the offset a case passes in is the one dirty= prints
    // for a team message. An offset past the end makes at() throw rather than write outside the
    // message.
    message.at(bodyOffset + 2) = value;
    return message;
}

// Builds the one message here that is not a team message: three words, then a block of 256 bytes
// for the ids. Its offsets count from the message's first byte, so the ids lie at 6, 10, 14 and so
// on.
std::vector<uint8_t> LocationQuery(std::vector<int32_t> ids) {
    Bytes message;
    message.U16(5).U16(5).U16(4185);
    for (int32_t id : ids) {
        message.I32(id);
    }
    // The block has a fixed size, so fewer ids mean more zeros: three ids leave 244. At most 64
    // ids fit, and the subtraction is unsigned, so a longer list would wrap around.
    message.Zeros(256 - 4 * ids.size());
    return message;
}

// One message and the whole line expected for it. The label is only printed when the comparison
// fails.
struct SendCase {
    const char* label;
    std::vector<uint8_t> message;
    std::string expected;
};

// The name field is 32 bytes wide and starts at 9, after the sub-type, the applicant and four zero
// bytes; the target follows at 41. The padding case changes byte 9 + 10, past the name's NUL, and
// expects dirty=19.
const Bytes kApply = Bytes().U8(2).I32(1001).Zeros(4).Field("林风").I32(1004);
// ApplyAnswer and ApplyDetailAnswer up to the accept byte.
Bytes ApplyAnswerHead(uint8_t subType) {
    // The zero ranges are bytes 9 to 16 and 53 to 56, and the accept byte a caller appends lands
    // at 57. The case that expects dirty=10,55 puts one byte into each range, the later one first,
    // to show that the output is sorted by offset and not by the order of the changes.
    return Bytes().U8(subType).I32(501).I32(1004).Zeros(8).I32(7).Field("青竹").Zeros(4);
}

// Three groups: messages that decode fully, messages that decode but hold bytes other than zero
// where zeros belong, and messages that fall back to "send ?" with length and hex. A name may fill
// all 32 bytes in Apply, but InviteByName reports its last one, at 1 + 40 + 31 = 72. In the query,
// the id 1003 after a zero id is not listed; its two non-zero bytes show up as dirty=14,15.
std::vector<SendCase> SendCases() {
    return {
        {"Invite", Team(Bytes().U8(0).Zeros(40).I32(1004)), "send Invite target=1004"},
        {"InviteAnswer",
         Team(Bytes()
                  .U8(1)
                  .I32(1004)
                  .I32(0xFFFFFFFF)
                  .I32(0xFFFFFFFF)
                  .I32(7)
                  .Field("青竹")
                  .I32(1)
                  .Zeros(52)
                  .U8(1)),
         R"(send InviteAnswer inviter=1004 obj=none head=7 name="青竹" online=1 accept=1)"},
        {"Apply", Team(kApply), R"(send Apply applicant=1001 name="林风" target=1004)"},
        {"ApplyAnswer", Team(ApplyAnswerHead(3).U8(0)),
         R"(send ApplyAnswer team=501 applicant=1004 head=7 name="青竹" accept=0)"},
        {"ApplyDetailAnswer", Team(ApplyAnswerHead(33).U8(1).I32(3).I32(45)),
         R"(send ApplyDetailAnswer team=501 applicant=1004 head=7 name="青竹" accept=1 prof=3 level=45)"},
        {"Kick", Team(Bytes().U8(4).I32(501).I32(1002).Zeros(4)), "send Kick team=501 target=1002"},
        {"ChangeLeader", Team(Bytes().U8(11).I32(501).I32(1002).Zeros(4)),
         "send ChangeLeader team=501 target=1002"},
        {"Leave", Team(Bytes().U8(6).I32(501).I32(1001)), "send Leave team=501 role=1001"},
        {"LootRuleProposal", Team(Bytes().U8(8).I32(501).U8(2).Zeros(4)),
         "send LootRuleProposal team=501 rule=2"},
        {"LootRuleVote", Team(Bytes().U8(9).I32(501).I32(1001).U8(1).U8(0)),
         "send LootRuleVote team=501 role=1001 rule=1 agree=0"},
        {"TeamStateQuery", Team(Bytes().U8(15).Zeros(4).I32(-3)), "send TeamStateQuery role=-3"},
        {"InviteByName", Team(Bytes().U8(24).Zeros(40).Field("青竹")), R"(send InviteByName name="青竹")"},
        {"RecruitPublish",
         Team(Bytes().U8(25).Zeros(16).Field("Team").I32(2).I32(1).I32(10).I32(20).I32(3).I32(30).I32(40)),
         R"(send RecruitPublish name="Team" conds=1:10-20,3:30-40)"},
        {"RecruitPublish without conditions", Team(Bytes().U8(25).Zeros(16).Field("Team").I32(0)),
         R"(send RecruitPublish name="Team" conds=-)"},
        {"RecruitPageRequest", Team(Bytes().U8(29).Zeros(16).I32(2)), "send RecruitPageRequest page=2"},
        {"RecruitWithdraw", Team(Bytes().U8(31).Zeros(4).I32(501).Zeros(8)), "send RecruitWithdraw team=501"},
        {"RecruitApply", Team(Bytes().U8(32).Zeros(48).I32(501)), "send RecruitApply team=501"},
        {"LocationQuery", LocationQuery({1001, 1002, 1003}), "send LocationQuery ids=1001,1002,1003"},
        {"LocationQuery without ids", LocationQuery({}), "send LocationQuery ids=-"},

        {"a zero range that is not", Poke(Team(Bytes().U8(0).Zeros(40).I32(1004)), 3, 1),
         "send Invite target=1004 dirty=3"},
        {"padding after a name's NUL", Poke(Team(kApply), 9 + 10, 0x41),
         R"(send Apply applicant=1001 name="林风" target=1004 dirty=19)"},
        {"dirty offsets ascending across fields", Poke(Poke(Team(ApplyAnswerHead(3).U8(0)), 55, 1), 10, 1),
         R"(send ApplyAnswer team=501 applicant=1004 head=7 name="青竹" accept=0 dirty=10,55)"},
        {"a name of 32 bytes has no padding",
         Team(Bytes().U8(2).I32(1).Zeros(4).Raw(std::string(32, 'n')).I32(2)),
         "send Apply applicant=1 name=\"" + std::string(32, 'n') + "\" target=2"},
        {"InviteByName keeps its last byte 0", Team(Bytes().U8(24).Zeros(40).Raw(std::string(32, 'n'))),
         "send InviteByName name=\"" + std::string(32, 'n') + "\" dirty=72"},
        {"an id after the first zero id", LocationQuery({1001, 0, 1003}),
         "send LocationQuery ids=1001 dirty=14,15"},

        {"a wrong length", Team(Bytes().U8(6).I32(501).I32(1001).U8(0)),
         "send ? len=10 hex=06f5010000e903000000"},
        {"a sub-type the module does not send", Team(Bytes().U8(5).Zeros(8)),
         "send ? len=9 hex=050000000000000000"},
        {"conditions that do not match their count", Team(Bytes().U8(25).Zeros(48).I32(1)),
         "send ? len=53 hex=19" + std::string(96, '0') + "01000000"},
        {"an empty team message", Team(Bytes()), "send ? len=0 hex="},
        {"neither a team message nor the query", Bytes().U16(7).U8(1), "send ? len=3 hex=070001"},
    };
}

TEST(DescribeSend, DecodesEveryRequest) {
    for (const SendCase& c : SendCases()) {
        // The size passed includes the type word, though a team message's len= leaves it out: the
        // Leave with one byte too many is 12 bytes long and prints len=10.
        EXPECT_EQ(sandbox::DescribeSend(c.message.data(), c.message.size()), c.expected) << c.label;
    }
}

// Each half is a count byte and five slots of 8 bytes, 41 bytes, so the two make 82. A half may
// hold at most five entries, since the zeros for the unused slots are worked out by subtraction.
Bytes Snapshot(std::vector<uint32_t> before, std::vector<uint32_t> after) {
    Bytes snapshot;
    for (const auto* half : {&before, &after}) {
        snapshot.U8(static_cast<uint32_t>(half->size()));
        for (uint32_t low : *half) {
            // A slot is a low and a high half of four bytes each. 11 becomes 11:0 in the text,
            // while all ones in both halves is what reads as none, so the high half has to follow
            // the low one here.
            snapshot.I32(low).I32(low == 0xFFFFFFFF ? 0xFFFFFFFF : 0);
        }
        snapshot.Zeros(8 * (5 - half->size()));
    }
    return snapshot;
}

struct SnapshotCase {
    const char* label;
    std::vector<uint8_t> data;
    std::string expected;
};

// Both halves are read on their own counts. Only a bad length or count gives up the whole text for
// hex; a stray byte in an unused slot is reported after the normal text.
TEST(DescribeSnapshot, ReadsBothHalves) {
    std::vector<uint8_t> dirty = Snapshot({11}, {});
    // Byte 0 is the first count and bytes 1 to 8 are slot 0, so with a count of 1 byte 9 is the
    // first one no entry covers.
    dirty[9] = 1;
    std::vector<uint8_t> tooMany = Snapshot({}, {});
    // The second half's count follows the 41 bytes of the first. Six is one more than there are
    // slots, so all 82 bytes are expected as hex: 41 zero bytes, 06, then 40 zero bytes.
    tooMany[41] = 6;
    const std::vector<SnapshotCase> cases = {
        {"three to two", Snapshot({11, 12, 13}, {11, 12}), "snapshot before=11:0,12:0,13:0 after=11:0,12:0"},
        {"no team before", Snapshot({}, {11, 0xFFFFFFFF}), "snapshot before=- after=11:0,none"},
        {"a slot beyond the count", dirty, "snapshot before=11:0 after=- dirty=9"},
        {"a count above five", tooMany,
         "snapshot ? len=82 hex=" + std::string(82, '0') + "06" + std::string(80, '0')},
        {"a wrong length", Bytes().Zeros(81), "snapshot ? len=81 hex=" + std::string(162, '0')},
    };
    for (const SnapshotCase& c : cases) {
        EXPECT_EQ(sandbox::DescribeSnapshot(c.data.data(), c.data.size()), c.expected) << c.label;
    }
}

} // namespace
