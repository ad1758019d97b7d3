// What the module does with each team message the server sends.

#include "common/ByteOrder.h"
#include "common/FixedText.h"
#include "core/HostCalls.h"
#include "core/UIMessages.h"
#include "module/CTavrel.h"
#include "team/CTeamMsgHandler.h"
#include "team/LootRules.h"
#include "team/TeamSnapshot.h"
#include "team/WireLayout.h"

#include <cstring>

namespace {

// The body length each inbound sub-type must have, checked before a handler reads a byte.
struct LengthRule {
    int32_t nLength; // 0: the module does not accept this sub-type
    bool bAtLeast;   // the handler checks the exact length itself
};

// The index is the sub-type byte, so rows must keep their places: one inserted or dropped would
// hand each later message the wrong length. A length of 0 refuses the sub-type.
constexpr LengthRule kInboundLengths[kInboundSubTypeLimit] = {
    /* 0 Invite */ {sizeof(InviteMsg), false},
    /* 1 InviteAnswer */ {sizeof(InviteAnswerMsg), false},
    /* 2 Apply */ {sizeof(ApplyMsg), false},
    /* 3 ApplyAnswer */ {sizeof(ApplyAnswerMsg), false},
    /* 4 */ {0, false},
    /* 5 Kicked */ {sizeof(MemberEventMsg), false},
    /* 6 */ {0, false},
    /* 7 Left */ {sizeof(MemberEventMsg), false},
    /* 8 LootRuleProposal */ {sizeof(LootRuleProposalMsg), false},
    /* 9 */ {0, false},
    /* 10 LootRuleResult */ {sizeof(LootRuleResultMsg), false},
    /* 11 */ {0, false},
    /* 12 LeaderChanged */ {sizeof(MemberEventMsg), false},
    /* 13 TeamInfo */ {kTeamInfoMinLength, true},
    /* 14 MemberJoined */ {sizeof(MemberRecordMsg), false},
    /* 15 */ {0, false},
    /* 16 TeamStateAnswer */ {sizeof(TeamStateAnswerMsg), false},
    /* 17 */ {0, false},
    /* 18 MemberUpdate */ {sizeof(MemberRecordMsg), false},
    /* 19 TeamDisbanded */ {sizeof(TeamDisbandedMsg), false},
    /* 20 MemberObjectId */ {sizeof(MemberObjectIdMsg), false},
    /* 21 ServerText */ {sizeof(ServerTextHead) + 1, true},
    /* 22 */ {0, false},
    /* 23 */ {0, false},
    /* 24 */ {0, false},
    /* 25 */ {0, false},
    /* 26 RecruitOwnEntry */ {sizeof(RecruitEntryHead), true},
    /* 27 */ {0, false},
    /* 28 RecruitFirstPage */ {sizeof(RecruitPageHead), true},
    /* 29 */ {0, false},
    /* 30 RecruitPage */ {sizeof(RecruitPageHead), true},
    /* 31 RecruitWithdraw */ {sizeof(RecruitWithdrawMsg), false},
    /* 32 RecruitApply */ {sizeof(RecruitApplyInMsg), false},
};

// Copied out with memcpy because the record can start at any address inside the body, where
// reading it through a struct pointer could be misaligned.
TeamMemberInfo ReadMember(const uint8_t* at) {
    TeamMemberInfo member;
    std::memcpy(&member, at, sizeof(member));
    return member;
}

// The member's name followed by the text, as one line.
void ShowNameLine(const char* name, const char* text) {
    CLineBuffer line;
    line.AppendField(name).Append(text);
    ShowLine(line.Text());
}

// The team as a handler has made it. A message that the host delivers inside one of the handler's
// calls changes the team again and tells the host of the newer team itself; what the handler would
// still say of the team it made is then out of date and is left out.
class TeamChange {
public:
    // Remembers the revision as it is now. A handler that builds this after its change needs no
    // more; one that builds it before the change must call Made afterwards.
    explicit TeamChange(const CTeamRoster& roster) : m_Roster(roster), m_nRevision(roster.Revision()) {}
    // The handler's own change is done.
    void Made() { m_nRevision = m_Roster.Revision(); }
    // If the handler ends at revision 7 and a message delivered inside one of its calls adds a
    // member, the roster stands at 8 and this turns false.
    bool Current() const { return m_Roster.Revision() == m_nRevision; }

private:
    const CTeamRoster& m_Roster;
    uint32_t m_nRevision;
};

// A leaderId of 0 tells the display that there is no leader.
void ShowTeamDisplay(const TeamChange& change, int32_t leaderId) {
    if (change.Current()) {
        PostToWindow(kWndTeamDisplay, kMsgTeamDisplayLeader, leaderId, 0);
    }
}

void PostToBoard(int32_t code, intptr_t param1, intptr_t param2) {
    PostToWindow(kWndRecruitBoard, code, param1, param2);
}

// Another member goes, then its line. A removal that leaves fewer than two members leaves none,
// and the team is over. The roster changes before the host hears of it, so that whatever the host
// does inside the lines meets the team as it now is.
bool RemoveOtherMember(CTeamRoster& roster, TeamSnapshot& snapshot, TeamChange& change, int32_t roleId,
                       const char* text) {
    // The record is copied before the removal, which destroys the stored one; the line below still
    // needs the name.
    TeamMemberInfo member;
    if (!roster.Get(roleId, &member)) {
        return false;
    }
    roster.Remove(roleId);
    snapshot.FillAfter(roster);
    change.Made();
    // Read before any line is shown, since a message delivered inside the line may fill the roster
    // again. With two members, one removal empties it and ended is true; with four, three stay and
    // only the name line appears.
    const bool ended = roster.Count() == 0;
    ShowNameLine(member.szName, text);
    if (ended) {
        ShowLine("你的队伍解散了!");
        ShowTeamDisplay(change, 0);
    }
    return true;
}

// Without a local player *id is left untouched, so callers may use it only after true.
bool OwnId(int32_t* id) {
    ICharacter* player = LocalPlayer();
    if (player == nullptr) {
        return false;
    }
    *id = player->GetRoleId();
    return true;
}

// Every team record of a recruit page lies inside the body, each 44 + 12 * its condition count bytes.
bool RecordsInside(const uint8_t* body, int32_t length, int32_t records) {
    // Kept in 64 bits: a condition count near the int32 limit times 12 is about 25.8 billion,
    // which would wrap in 32 bits and could pass the length test.
    int64_t offset = sizeof(RecruitPageHead);
    for (int32_t i = 0; i < records; ++i) {
        // The fixed part of the record must fit before its condition count can be read.
        if (offset + static_cast<int64_t>(sizeof(RecruitTeamRecordHead)) > length) {
            return false;
        }
        const int32_t conditions = LoadI32(body + offset + offsetof(RecruitTeamRecordHead, nConditions));
        // A negative count would move the offset backwards and let later records overlap earlier
        // ones.
        if (conditions < 0) {
            return false;
        }
        offset += static_cast<int64_t>(sizeof(RecruitTeamRecordHead)) +
                  static_cast<int64_t>(sizeof(RecruitCondition)) * conditions;
        // A record with 2 conditions takes 44 + 24 = 68 bytes. As each takes at least 44, a
        // records value far too large for the body runs past its end and stops the loop early.
        // Bytes left over after the last record are accepted.
        if (offset > length) {
            return false;
        }
    }
    return true;
}

} // namespace

int32_t CTeamMsgHandler::Dispatch(const uint8_t* body, int32_t length) {
    // The order matters: the sub-type may be read only once the body is known to hold a byte, and
    // it must be below the limit before it indexes the table.
    if (body == nullptr || length <= 0 || body[0] >= kInboundSubTypeLimit) {
        return 0;
    }
    const LengthRule rule = kInboundLengths[body[0]];
    // A fixed-size message must match to the byte. For the others this is only a lower bound that
    // lets the handler read the head, and the handler checks the counts inside.
    if (rule.nLength == 0 || length < rule.nLength || (!rule.bAtLeast && length != rule.nLength)) {
        return 0;
    }
    // Tested before any handler runs, as they all work on the module's roster, windows or boxes.
    if (m_Module.IsReleased()) {
        return 0;
    }
    switch (body[0]) {
    case kInvite:
        return OnInvite(body);
    case kInviteAnswer:
        return OnInviteAnswer(body);
    case kApply:
        return OnApply(body);
    case kApplyAnswer:
        return OnApplyAnswer(body);
    case kKicked:
        return OnKicked(body);
    case kLeft:
        return OnLeft(body);
    case kLootRuleProposal:
        return OnLootRuleProposal(body);
    case kLootRuleResult:
        return OnLootRuleResult(body);
    case kLeaderChanged:
        return OnLeaderChanged(body);
    case kTeamInfo:
        return OnTeamInfo(body, length);
    case kMemberJoined:
        return OnMemberJoined(body);
    case kTeamStateAnswer:
        return OnTeamStateAnswer(body);
    case kMemberUpdate:
        return OnMemberUpdate(body);
    case kTeamDisbanded:
        return OnTeamDisbanded(body);
    case kMemberObjectId:
        return OnMemberObjectId(body);
    case kServerText:
        return OnServerText(body, length);
    case kRecruitOwnEntry:
        return OnRecruitOwnEntry(body, length);
    case kRecruitFirstPage:
        return OnRecruitPage(body, length, true);
    case kRecruitPage:
        return OnRecruitPage(body, length, false);
    case kRecruitWithdraw:
        return OnRecruitWithdraw(body);
    case kRecruitApply:
        return OnRecruitApply(body);
    default:
        return 0;
    }
}

// Callers that ran host code after filling the snapshot first make sure the change is still
// current, so an older team is not posted after a newer one.
void CTeamMsgHandler::PostSnapshot(const TeamSnapshot& snapshot) {
    PostTeamAction(snapshot.Data(), TeamSnapshot::kSize, TeamSnapshot::kAction, TeamSnapshot::kChannel);
}

int32_t CTeamMsgHandler::OnInvite(const uint8_t* body) {
    CTavrel& module = m_Module;
    // With invitations switched off the answer goes out at once with agree 0 and no box is queued.
    // The message still counts as handled.
    if (!module.GetAcceptInvites()) {
        AnswerInvite(LoadI32(body + offsetof(InviteMsg, nInviterId)),
                     LoadI32(body + offsetof(InviteMsg, nInviterHead)),
                     reinterpret_cast<const char*>(body + offsetof(InviteMsg, szInviterName)), 0);
        return 1;
    }
    // The whole message is passed along with the request, under the inviter's id, since the answer
    // needs the head key and name from it as well.
    module.GetPopBoxes().AddRequest(CPopBoxController::kInviteRequest,
                                    LoadI32(body + offsetof(InviteMsg, nInviterId)), body, sizeof(InviteMsg));
    NotifyEvent(kEventInvited);
    return 1;
}

// Only the name is read, not the accept flag: a message of this sub-type is shown as a refusal
// whatever the flag holds.
int32_t CTeamMsgHandler::OnInviteAnswer(const uint8_t* body) {
    ShowNameLine(reinterpret_cast<const char*>(body + kInviteAnswerNameOffset), "拒绝和你组队！");
    return 1;
}

// Applications wait for their yes/no box, which the confirmation boxes open.
int32_t CTeamMsgHandler::OnApply(const uint8_t* body) {
    m_Module.GetPopBoxes().AddRequest(CPopBoxController::kApplyRequest,
                                      LoadI32(body + offsetof(ApplyMsg, nApplicantId)), body,
                                      sizeof(ApplyMsg));
    return 1;
}

int32_t CTeamMsgHandler::OnApplyAnswer(const uint8_t* body) {
    // Only a refusal has a line of its own. The status windows are refreshed in either case.
    if (LoadU8(body + offsetof(ApplyAnswerMsg, byAccept)) == 0) {
        ShowLine("您申请加入队伍的请求被拒绝了.");
    }
    m_Module.RefreshStatusWindows();
    return 1;
}

int32_t CTeamMsgHandler::OnKicked(const uint8_t* body) {
    // Neither flag is set: a kicked player's own case does not clear the team display, and no
    // event is raised. The display is still cleared when another member's kick ends the team.
    static constexpr Departure kKicked{"你被队长踢出了队伍!", false, "被踢出了队伍!", false};
    return OnDeparture(body, kKicked);
}

int32_t CTeamMsgHandler::OnLeft(const uint8_t* body) {
    static constexpr Departure kLeft{"你离开了队伍!", true, "离开了队伍！", true};
    return OnDeparture(body, kLeft);
}

// Runs in a fixed order: snapshot of the old team, roster change, snapshot of the new one, and
// only then lines, windows and events. The host can deliver further messages inside those last
// calls, so the roster must be finished before the first of them.
int32_t CTeamMsgHandler::OnDeparture(const uint8_t* body, const Departure& departure) {
    CTeamRoster& roster = Roster();
    const int32_t roleId = LoadI32(body + offsetof(MemberEventMsg, nRoleId));
    TeamSnapshot snapshot;
    // Must come before the roster is touched, or the old team would be lost.
    snapshot.FillBefore(roster);
    TeamChange change(roster);
    int32_t ownId = 0;
    // Who leaves can't be told without the player's own id, so the message is refused while the
    // roster is still unchanged.
    if (!OwnId(&ownId)) {
        return 0;
    }
    if (roleId == ownId) {
        roster.Clear();
        snapshot.FillAfter(roster);
        // Taken before the first line, so that only changes made from here on count as someone
        // else's.
        change.Made();
        ShowLine(departure.szOwnLine);
        if (departure.bOwnClearsDisplay) {
            ShowTeamDisplay(change, 0);
        }
    } else if (!RemoveOtherMember(roster, snapshot, change, roleId, departure.szOtherText)) {
        return 0;
    }
    m_Module.RefreshStatusWindows();
    // The refresh and the lines ran host code. If a nested message changed the team there, it has
    // reported the newer team already.
    if (change.Current()) {
        PostSnapshot(snapshot);
    }
    // The event goes out even when the snapshot was withheld, because the departure itself did
    // happen.
    if (departure.bNotifies) {
        NotifyEvent(kEventTeamLeft);
    }
    return 1;
}

// Members vote on a proposal in a yes/no box, which the confirmation boxes open.
int32_t CTeamMsgHandler::OnLootRuleProposal(const uint8_t* body) {
    // The request is filed under the proposed rule, not under a role id as invitations and
    // applications are.
    m_Module.GetPopBoxes().AddRequest(CPopBoxController::kLootRuleRequest,
                                      LoadU8(body + offsetof(LootRuleProposalMsg, byRule)), body,
                                      sizeof(LootRuleProposalMsg));
    return 1;
}

int32_t CTeamMsgHandler::OnLootRuleResult(const uint8_t* body) {
    const uint8_t rule = LoadU8(body + offsetof(LootRuleResultMsg, byRule));
    const char* text = nullptr;
    // Outcome 0 means the vote failed: the rule in force stays and the rule byte is not checked.
    // Otherwise a rule without texts refuses the message before the roster is changed.
    if (LoadU8(body + offsetof(LootRuleResultMsg, byOutcome)) == 0) {
        text = "有队友不同意更换分配规则！";
    } else {
        const LootRuleTexts* texts = FindLootRuleTexts(rule);
        if (texts == nullptr) {
            return 0;
        }
        text = texts->szChanged;
        // Set before the line is shown, so that host code run by it already finds the new rule.
        Roster().SetLootRule(rule);
    }
    ShowLine(text);
    NotifyEvent(kEventLootVoteEnded);
    return 1;
}

int32_t CTeamMsgHandler::OnLeaderChanged(const uint8_t* body) {
    CTeamRoster& roster = Roster();
    const int32_t roleId = LoadI32(body + offsetof(MemberEventMsg, nRoleId));
    int32_t ownId = 0;
    if (!OwnId(&ownId)) {
        return 0;
    }
    TeamMemberInfo member;
    // The player's own id is accepted without a roster lookup; any other role must be a member.
    // That lookup is also what fills member, whose name is read below only in the same case.
    if (roleId != ownId && !roster.Get(roleId, &member)) {
        return 0;
    }
    roster.SetLeaderId(roleId);
    // Built after the leader is set, so the handler's own change is already counted in the
    // remembered revision.
    const TeamChange change(roster);
    if (roleId == ownId) {
        ShowLine("祝贺你成为新队长!");
    } else {
        ShowNameLine(member.szName, "成为新队长！");
    }
    NotifyEvent(kEventLeaderChanged);
    ShowTeamDisplay(change, roleId);
    m_Module.RefreshLeaderMarks();
    return 1;
}

int32_t CTeamMsgHandler::OnTeamInfo(const uint8_t* body, int32_t length) {
    const int32_t count = LoadU8(body + offsetof(TeamInfoHead, byCount));
    // The length must be exactly the head plus one record per member. The count is a single byte,
    // at most 255, and the test comes before the old team is cleared, so a bad message leaves the
    // roster as it was.
    if (length !=
        static_cast<int64_t>(sizeof(TeamInfoHead)) + static_cast<int64_t>(sizeof(TeamMemberInfo)) * count) {
        return 0;
    }
    CTeamRoster& roster = Roster();
    TeamSnapshot snapshot;
    snapshot.FillBefore(roster);
    // Has to come before the setters, as it also zeroes the team id, loot rule and leader.
    roster.Clear();
    const int32_t leaderId = LoadI32(body + offsetof(TeamInfoHead, nLeaderId));
    const uint8_t lootRule = LoadU8(body + offsetof(TeamInfoHead, byLootRule));
    const bool formed = LoadU8(body + offsetof(TeamInfoHead, byReason)) == kTeamInfoReasonFormed;
    roster.SetTeamId(LoadI32(body + offsetof(TeamInfoHead, nTeamId)));
    roster.SetLootRule(lootRule);
    roster.SetLeaderId(leaderId);
    for (int32_t i = 0; i < count; ++i) {
        // Add takes only the first five different role ids, so a message that lists seven members
        // gives a roster of five and the rest are passed over.
        roster.Add(ReadMember(body + sizeof(TeamInfoHead) + sizeof(TeamMemberInfo) * static_cast<size_t>(i)));
    }
    snapshot.FillAfter(roster);
    const TeamChange change(roster);
    m_Module.RefreshStatusWindows();

    // The lines are for a team just formed or joined. A message with another reason replaces the
    // roster and updates the windows silently.
    if (formed && HasMessageOutput()) {
        int32_t ownId = 0;
        if (!OwnId(&ownId)) {
            return 0;
        }
        if (leaderId == ownId) {
            ShowLine("你创建了队伍！");
        } else {
            const LootRuleTexts* texts = FindLootRuleTexts(lootRule);
            if (texts == nullptr) {
                return 0;
            }
            CLineBuffer line;
            line.Append("你成功加入队伍！当前分配模式为").Append(texts->szJoined);
            ShowLine(line.Text());
        }
    }
    // The message's leader is passed, not the roster's, and the display is told only if the lines
    // above left the team unchanged.
    ShowTeamDisplay(change, leaderId);
    if (change.Current()) {
        PostSnapshot(snapshot);
    }
    return 1;
}

int32_t CTeamMsgHandler::OnMemberJoined(const uint8_t* body) {
    CTeamRoster& roster = Roster();
    // Copied out of the body, so the name is at hand for the line without looking the member up
    // again.
    const TeamMemberInfo member = ReadMember(body + offsetof(MemberRecordMsg, member));
    TeamSnapshot snapshot;
    snapshot.FillBefore(roster);
    roster.Add(member);
    snapshot.FillAfter(roster);
    // Built after Add, whose rebuild raises the revision; built before it, the check further down
    // would fail and the snapshot would not be posted.
    const TeamChange change(roster);
    ShowNameLine(member.szName, "加入了队伍！");
    m_Module.RefreshStatusWindows();
    NotifyEvent(kEventMemberJoined);
    if (change.Current()) {
        PostSnapshot(snapshot);
    }
    return 1;
}

// The answer opens the context menu that asked for it.
int32_t CTeamMsgHandler::OnTeamStateAnswer(const uint8_t* body) {
    const int32_t roleId = LoadI32(body + offsetof(TeamStateAnswerMsg, nRoleId));
    const uint8_t state = LoadU8(body + offsetof(TeamStateAnswerMsg, byState));
    // A state other than these two opens nothing, yet the message still counts as handled.
    if (state == kStateInTeam || state == kStateNotInTeam) {
        m_Module.OnTeamStateAnswer(roleId, state == kStateInTeam);
    }
    return 1;
}

int32_t CTeamMsgHandler::OnMemberUpdate(const uint8_t* body) {
    // An update for a role outside the roster changes nothing; it does not add a member.
    Roster().Update(ReadMember(body + offsetof(MemberRecordMsg, member)));
    m_Module.RefreshStatusWindows();
    return 1;
}

// The body is not read: whatever team it names, the roster is emptied. The old team is recorded
// first, and the display is told of leader 0.
int32_t CTeamMsgHandler::OnTeamDisbanded(const uint8_t*) {
    CTeamRoster& roster = Roster();
    TeamSnapshot snapshot;
    snapshot.FillBefore(roster);
    roster.Clear();
    snapshot.FillAfter(roster);
    const TeamChange change(roster);
    m_Module.RefreshStatusWindows();
    ShowTeamDisplay(change, 0);
    NotifyEvent(kEventTeamLeft);
    if (change.Current()) {
        PostSnapshot(snapshot);
    }
    return 1;
}

int32_t CTeamMsgHandler::OnMemberObjectId(const uint8_t* body) {
    CTeamRoster& roster = Roster();
    TeamMemberInfo member;
    // Both the team and the member must match, so a message that arrives late for a previous team
    // does not touch the present one.
    if (LoadI32(body + offsetof(MemberObjectIdMsg, nTeamId)) != roster.GetTeamId() ||
        !roster.Get(LoadI32(body + offsetof(MemberObjectIdMsg, nRoleId)), &member)) {
        return 0;
    }
    // Only the two halves of the object id change. The rest of the copy goes back as it was,
    // because Update overwrites the whole record.
    member.nObjIdLow = LoadU32(body + offsetof(MemberObjectIdMsg, nObjIdLow));
    member.nObjIdHigh = LoadU32(body + offsetof(MemberObjectIdMsg, nObjIdHigh));
    roster.Update(member);
    m_Module.RefreshStatusWindows();
    return 1;
}

int32_t CTeamMsgHandler::OnServerText(const uint8_t* body, int32_t length) {
    const uint16_t textLength = LoadU16(body + offsetof(ServerTextHead, nLength));
    // The announced text must fill the rest of the body exactly: a length of 10 needs the head
    // plus 10 bytes. The text need not end in a NUL, which is why it is appended by count.
    if (length != static_cast<int32_t>(sizeof(ServerTextHead)) + textLength) {
        return 0;
    }
    // A text longer than a chat line is cut at a whole character.
    CLineBuffer line;
    line.AppendBytes(body + sizeof(ServerTextHead), textLength);
    ShowLine(line.Text());
    return 1;
}

int32_t CTeamMsgHandler::OnRecruitOwnEntry(const uint8_t* body, int32_t length) {
    const int32_t conditions = LoadI32(body + offsetof(RecruitEntryHead, nConditions));
    // The conditions must lie inside the body, reckoned in 64 bits so that a huge count cannot
    // wrap. A count of 0 or less claims no bytes and passes.
    if (conditions > 0 && static_cast<int64_t>(sizeof(RecruitEntryHead)) +
                                  static_cast<int64_t>(sizeof(RecruitCondition)) * conditions >
                              length) {
        return 0;
    }
    // Both parameters are addresses inside the received body, first the part behind the head and
    // then the head itself. Nothing is copied here, so they are good only as long as the body is.
    PostToBoard(kMsgShowOwnEntry, reinterpret_cast<intptr_t>(body + sizeof(RecruitEntryHead)),
                reinterpret_cast<intptr_t>(body));
    return 1;
}

int32_t CTeamMsgHandler::OnRecruitPage(const uint8_t* body, int32_t length, bool firstPage) {
    const int32_t pageValue = LoadI32(body + offsetof(RecruitPageHead, nPageValue));
    const int32_t records = LoadI32(body + offsetof(RecruitPageHead, nRecords));
    // The first page may announce 0 pages and 0 teams; a further page needs both.
    const int32_t least = firstPage ? 0 : 1;
    if (pageValue < least || records < least) {
        // A page that announces too little is accepted but not shown: the board hears nothing and
        // the sender gets 1.
        return 1;
    }
    // Checked before posting, because the board is given only a pointer and the record count, not
    // the body's length.
    if (!RecordsInside(body, length, records)) {
        return 0;
    }
    // Two numbers share one parameter, the page value in the low 16 bits and the record count
    // above it. A page value of 3 with 20 records gives 0x00140003. Higher bits of either are
    // lost, and the unsigned casts keep the shift well defined.
    const uint32_t packed =
        (static_cast<uint32_t>(pageValue) & 0xFFFFu) | (static_cast<uint32_t>(records) << 16);
    PostToBoard(firstPage ? kMsgOpenFirstPage : kMsgShowPage,
                reinterpret_cast<intptr_t>(body + sizeof(RecruitPageHead)), static_cast<intptr_t>(packed));
    return 1;
}

int32_t CTeamMsgHandler::OnRecruitWithdraw(const uint8_t* body) {
    // The id is passed on unchecked against the roster, as the team withdrawn may be any on the
    // board.
    PostToBoard(kMsgRemoveTeam, LoadI32(body + offsetof(RecruitWithdrawMsg, nTeamId)), 0);
    return 1;
}

// Board applications wait for their yes/no box, which the confirmation boxes open.
int32_t CTeamMsgHandler::OnRecruitApply(const uint8_t* body) {
    // Filed under the applicant's id like a plain application, but as a kind of its own.
    m_Module.GetPopBoxes().AddRequest(CPopBoxController::kApplyDetailRequest,
                                      LoadI32(body + offsetof(RecruitApplyInMsg, nApplicantId)), body,
                                      sizeof(RecruitApplyInMsg));
    return 1;
}
