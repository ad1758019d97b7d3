// A world character's shared state as a Character frame's payload.

#include "sandbox/net/CharacterRecord.h"
#include "sandbox/net/Payload.h"
#include "sandbox/world/SandboxCharacter.h"
#include "sandbox/world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sandbox::net;
using sandbox::BuffState;
using sandbox::SandboxCharacter;

namespace {

const std::string kLinFeng = "\xc1\xd6\xb7\xe7"; // two GBK characters

// The encoder's input c and, in Expected, the record that must come out of it. The values sit at
// the edges of their types and meanings: negative numbers, a 32-bit value with its top bit set, an
// empty description, gaps between and after the buffs.
class NetCharacterRecordTest : public testing::Test {
protected:
    NetCharacterRecordTest() {
        c.m_strName = kLinFeng;
        c.m_nObjLow = 0x11223344u;
        c.m_nObjHigh = 0x80000001u;
        c.m_nHeadKey = 0x7A6B5C4D;
        c.m_bOnline = 0;
        c.m_bInView = 2;
        c.m_Pos = CellPos{-3, 700};
        c.m_nLocationId = 4185;
        c.m_Attributes = {{kAttrLevelMinusOne, 29}, {kAttrHP, -5}, {kAttrMasterLink, 1}};
        c.m_nBattleTeam = -1;
        c.m_bWorkSkills = false;
        c.AddBuff({17, 3, -1, "\xc7\xe0\xd6\xf1", "desc"});
        // A gap is a slot without a buff. The one at the end checks that trailing empty slots are
        // counted and sent as well.
        c.AddBuffGap();
        c.AddBuff({18, 0, 12000, "b", ""});
        c.AddBuffGap();
    }

    // Written out in literals rather than read from c, with the attribute keys as numbers (4, 7
    // and 1075), so a changed key constant shows up as a difference.
    CharacterRecord Expected() const {
        CharacterRecord r;
        r.state.m_nRoleId = 1004;
        r.state.m_strName = kLinFeng;
        r.state.m_nObjLow = 0x11223344u;
        r.state.m_nObjHigh = 0x80000001u;
        r.state.m_nHeadKey = 0x7A6B5C4D;
        r.state.m_bOnline = 0;
        r.state.m_bInView = 2;
        r.state.m_Pos = CellPos{-3, 700};
        r.state.m_nLocationId = 4185;
        r.state.m_Attributes = {{4, 29}, {7, -5}, {1075, 1}};
        r.state.m_nBattleTeam = -1;
        r.state.m_bWorkSkills = false;
        r.buffs = {BuffState{17, 3, -1, "\xc7\xe0\xd6\xf1", "desc"}, std::nullopt,
                   BuffState{18, 0, 12000, "b", ""}, std::nullopt};
        return r;
    }

    SandboxCharacter c{1004};
};

// The record as these tests read its layout, to make payloads the encoder never would.
struct Raw {
    // The defaults make a payload that is accepted, so a test case need only set the fields it is
    // about.
    int32_t role = 5;
    std::string name = "n";
    size_t attributes = 0; // keys 0, 1, ...
    uint8_t workSkills = 1;
    size_t buffs = 0;
    uint8_t present = 1;
    std::string buffName = "b";
    std::string buffDesc = "d";
    int32_t repeatedKey = -1; // when set, the last attribute takes this key as well

    std::vector<uint8_t> Bytes() const {
        PayloadWriter w;
        // Must write the fields in the order and width in which ReadCharacter reads them, so a
        // change to the record's layout has to be made in this chain as well.
        w.I32(role).Text(name).U32(1).U32(2).I32(3).I32(1).I32(1).U16(4).U16(5).I32(6);
        w.U8(static_cast<uint8_t>(attributes));
        for (size_t i = 0; i < attributes; ++i) {
            // With 3 attributes and repeatedKey 0 the keys are 0, 1 and 0; with the default of -1
            // no key repeats.
            const bool repeat = repeatedKey >= 0 && i + 1 == attributes;
            w.I32(repeat ? repeatedKey : static_cast<int32_t>(i)).I32(10);
        }
        w.I32(0).U8(workSkills).U8(static_cast<uint8_t>(buffs));
        for (size_t i = 0; i < buffs; ++i) {
            w.U8(present);
            // A flag of 2 is followed by a full buff just as 1 is, so the reader has to reject the
            // flag itself and not a payload that ends too early.
            if (present != 0) {
                w.I32(1).I32(2).I32(3).Text(buffName).Text(buffDesc);
            }
        }
        return w.Take();
    }
};

std::vector<std::optional<BuffState>> BuffsOf(SandboxCharacter& c) {
    // Reads the buffs through the list interface, as a user of the character would, and turns a
    // null entry into nullopt so the result compares directly with CharacterRecord::buffs.
    auto* list = static_cast<IBuffList*>(c.GetList(kListBuffs));
    std::vector<std::optional<BuffState>> buffs;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        IBuffEntry* e = list->GetItem(i);
        if (e == nullptr) {
            buffs.emplace_back();
        } else {
            buffs.push_back(BuffState{e->GetIconKey(), e->GetIndex(), e->GetRemainingMs(), e->GetName(),
                                      e->GetDescription()});
        }
    }
    return buffs;
}

} // namespace

TEST_F(NetCharacterRecordTest, RoundTripKeepsEveryField) {
    const std::optional<CharacterRecord> record = ReadCharacter(EncodeCharacter(c));
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, Expected());
}

TEST_F(NetCharacterRecordTest, ApplyThenEncodeGivesTheSameRecordUnderItsOwnRole) {
    SandboxCharacter other(2000);
    other.m_Answer = sandbox::Answer::Ignore;
    other.m_Attributes = {{99, 1}};
    // Five old buffs against the record's four slots: were the slots merely overwritten, the fifth
    // would be left over.
    other.AddBuff({5, 5, 5, "old", "old"});
    other.AddBuff({6, 6, 6, "old", "old"});
    other.AddBuff({7, 7, 7, "old", "old"});
    other.AddBuff({8, 8, 8, "old", "old"});
    other.AddBuff({9, 9, 9, "old", "old"});

    ApplyCharacter(Expected(), other);

    EXPECT_EQ(other.GetRoleId(), 2000);
    EXPECT_EQ(other.m_Answer, sandbox::Answer::Ignore);
    EXPECT_EQ(other.m_Attributes, Expected().state.m_Attributes);
    EXPECT_EQ(BuffsOf(other), Expected().buffs);
    EXPECT_EQ(other.GetList(kListWorkSkills), nullptr);
    const std::optional<CharacterRecord> record = ReadCharacter(EncodeCharacter(other));
    ASSERT_TRUE(record);
    CharacterRecord expected = Expected();
    // Applying leaves the target's role alone, so the record read back differs from the one
    // applied in its role.
    expected.state.m_nRoleId = 2000;
    EXPECT_EQ(*record, expected);
}

// A client's world finds a character by the name its record brought, and no longer by the old one.
TEST_F(NetCharacterRecordTest, ANameAppliedIsTheOneTheWorldFindsItBy) {
    sandbox::World world;
    SandboxCharacter& other = world.Char(2000);
    world.Rename(other, "old");
    ApplyCharacter(Expected(), other);
    EXPECT_EQ(world.FindByName(kLinFeng), &other);
    EXPECT_EQ(world.FindByName("old"), nullptr);
    // A second character takes the same name here. Both now carry it, and the lookup must give the
    // player.
    SandboxCharacter& player = world.SetPlayer(1001);
    ApplyCharacter(Expected(), player);
    EXPECT_EQ(world.FindByName(kLinFeng), &player) << "the player first, as before";
}

TEST_F(NetCharacterRecordTest, EveryTruncationAndAnExtraByteAreRejected) {
    const std::vector<uint8_t> record = EncodeCharacter(c);
    // The loop stops one byte short of the whole record, so no prefix, the empty one included, may
    // be read as a character; the added byte checks that nothing may follow it either.
    for (size_t size = 0; size < record.size(); ++size) {
        EXPECT_FALSE(ReadCharacter(std::span(record).first(size))) << "first " << size << " bytes";
    }
    std::vector<uint8_t> longer = record;
    longer.push_back(0);
    EXPECT_FALSE(ReadCharacter(longer));
}

TEST(NetCharacterRecordBoundsTest, FieldsOutsideTheirBoundsAreRejected) {
    auto with = [](auto change) {
        Raw raw;
        change(raw);
        return raw.Bytes();
    };
    struct Case {
        const char* label;
        std::vector<uint8_t> payload;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"plain", Raw().Bytes(), true},
        {"longest texts and counts", with([](Raw& r) {
             // Each size here is the largest accepted one; the cases further down go one over it:
             // 65, 257 and 1025.
             r.name = std::string(64, 'n');
             r.attributes = 64;
             r.buffs = 64;
             r.buffName = std::string(256, 'b');
             r.buffDesc = std::string(1024, 'd');
         }),
         true},
        {"all gaps", with([](Raw& r) {
             r.buffs = 3;
             r.present = 0;
         }),
         true},
        {"role 0", with([](Raw& r) { r.role = 0; }), false},
        {"negative role", with([](Raw& r) { r.role = -1004; }), false},
        {"empty name", with([](Raw& r) { r.name.clear(); }), false},
        {"name over 64 bytes", with([](Raw& r) { r.name = std::string(65, 'n'); }), false},
        {"65 attributes", with([](Raw& r) { r.attributes = 65; }), false},
        {"attribute key twice", with([](Raw& r) {
             r.attributes = 3;
             r.repeatedKey = 0;
         }),
         false},
        {"65 buffs", with([](Raw& r) { r.buffs = 65; }), false},
        {"buff name over 256 bytes", with([](Raw& r) {
             r.buffs = 1;
             r.buffName = std::string(257, 'b');
         }),
         false},
        {"buff description over 1024 bytes", with([](Raw& r) {
             r.buffs = 1;
             r.buffDesc = std::string(1025, 'd');
         }),
         false},
        {"present flag 2", with([](Raw& r) {
             r.buffs = 1;
             r.present = 2;
         }),
         false},
        {"work skills 2", with([](Raw& r) { r.workSkills = 2; }), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadCharacter(c.payload).has_value(), c.accepted) << c.label;
    }
}

TEST_F(NetCharacterRecordTest, WritesOnlyTheFirst64AttributesAndBuffs) {
    c.m_Attributes.clear();
    c.ClearBuffs();
    for (int32_t i = 0; i < 70; ++i) {
        // Keys run down from 100 to 31 while the buffs run up from 0 to 69. The 64 lowest keys are
        // 31 to 94, whatever the order of insertion, and the first 64 buffs end with 63.
        c.m_Attributes[100 - i] = i;
        c.AddBuff({i, i, i, "b", "d"});
    }
    const std::optional<CharacterRecord> record = ReadCharacter(EncodeCharacter(c));
    ASSERT_TRUE(record);
    ASSERT_EQ(record->state.m_Attributes.size(), kMaxAttributes);
    EXPECT_EQ(record->state.m_Attributes.begin()->first, 31); // the lowest keys
    EXPECT_EQ(record->state.m_Attributes.rbegin()->first, 94);
    ASSERT_EQ(record->buffs.size(), kMaxBuffs);
    EXPECT_EQ(record->buffs.back()->nIconKey, 63);
}

TEST_F(NetCharacterRecordTest, LongTextsAreCutAtAWholeCharacter) {
    std::string chars; // 33 two-byte characters
    for (int i = 0; i < 33; ++i) {
        chars += kLinFeng.substr(0, 2);
    }
    // kept is the number of bytes that survive a limit of 64. chars has 66 bytes, so 32 pairs fill
    // 64 exactly; with one byte in front, 31 pairs end at 63 and the next one would be split.
    struct Case {
        std::string text;
        size_t kept;
    };
    // 0xFF leads no character: taken as a lead byte, it would shift every pair after it and leave
    // half a character at the cut.
    for (const Case& t :
         {Case{chars, 64}, Case{"a" + chars, 63}, Case{std::string(65, 'a'), 64}, Case{"\xff" + chars, 63}}) {
        c.m_strName = t.text;
        const std::optional<CharacterRecord> record = ReadCharacter(EncodeCharacter(c));
        ASSERT_TRUE(record) << t.text.size();
        EXPECT_EQ(record->state.m_strName, t.text.substr(0, t.kept));
    }
    c.ClearBuffs();
    // The name is 255 single bytes and two pairs: byte 256 would be half a character, so it ends
    // at 255. The description is 1025 single bytes and loses just the last.
    c.AddBuff({1, 1, 1, std::string(255, 'a') + kLinFeng, "a" + std::string(1024, 'd')});
    const std::optional<CharacterRecord> record = ReadCharacter(EncodeCharacter(c));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->buffs.at(0)->strName, std::string(255, 'a'));
    EXPECT_EQ(record->buffs.at(0)->strDesc, "a" + std::string(1023, 'd'));
}
