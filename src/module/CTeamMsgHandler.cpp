// What the module does with each team message the server sends.

#include "module/CTeamMsgHandler.h"

#include "common/ByteOrder.h"
#include "common/FixedText.h"
#include "core/HostCalls.h"
#include "core/UIMessages.h"
#include "popup/CPopBoxController.h"
#include "team/CTeamRoster.h"
#include "team/LootRules.h"
#include "team/TeamContext.h"
#include "team/TeamSnapshot.h"
#include "team/WireLayout.h"
#include "ui/menu/CPlayerMenu.h"
#include "ui/status/CStatusPanel.h"

#include <array>
#include <cstring>

namespace {

// Reached only while a rule table is built: a sub-type listed twice makes the table no constant.
bool SubTypeListedTwice() {
    return false;
}

// The rules by sub-type; the sub-types no rule names stay without a handler.
template <size_t N, typename Rule, size_t Count>
constexpr std::array<Rule, N> BySubType(const Rule (&rules)[Count]) {
    // Entries start with a null pHandler, which serves both the duplicate test below and FindRule,
    // where it marks a sub-type without a rule.
    std::array<Rule, N> table{};
    for (const Rule& rule : rules) {
        if (table[rule.bySubType].pHandler != nullptr) {
            // This function is not constexpr, so reaching the call ends constant evaluation: a
            // sub-type listed twice in kRules stops the build of kTable instead of quietly
            // replacing the earlier handler.
            SubTypeListedTwice();
        }
        table[rule.bySubType] = rule;
    }
    return table;
}

// Copies the record out with memcpy because it may start at any byte of the body, where reading
// through a cast pointer would need alignment. The caller must already know that
// sizeof(TeamMemberInfo) bytes lie there.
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
    // Takes the roster's present revision. A handler that makes this object after its edit needs
    // no Made(); one that makes it before must call Made() after the edit and before its first
    // call to the host.
    explicit TeamChange(const CTeamRoster& roster) : m_Roster(roster), m_nRevision(roster.Revision()) {}
    // The handler's own change is done.
    void Made() { m_nRevision = m_Roster.Revision(); }
    // Say the handler's change left revision 7 and a message handled inside ShowLine moves the
    // roster to 8: the two differ, and the handler's later display and snapshot posts are dropped.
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
    // A copy taken before Remove, since the line below still needs the name once the roster has
    // dropped the member.
    TeamMemberInfo member;
    if (!roster.Get(roleId, &member)) {
        return false;
    }
    roster.Remove(roleId);
    snapshot.FillAfter(roster);
    change.Made();
    // Read before any line is shown: a message nested in ShowNameLine could fill or empty the
    // roster, and the ending must be judged by this removal alone.
    const bool ended = roster.Count() == 0;
    ShowNameLine(member.szName, text);
    if (ended) {
        ShowLine("你的队伍解散了!");
        ShowTeamDisplay(change, 0);
    }
    return true;
}

// Leaves *id untouched when there is no local player, so callers must test the result before they
// use the id.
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
    // Kept in 64 bits because the condition count comes from the body: 200,000,000 conditions of
    // 12 bytes make 2,400,000,000, more than an int32_t holds.
    int64_t offset = sizeof(RecruitPageHead);
    for (int32_t i = 0; i < records; ++i) {
        // The whole record head must fit before its condition count may be read.
        if (offset + static_cast<int64_t>(sizeof(RecruitTeamRecordHead)) > length) {
            return false;
        }
        const int32_t conditions = LoadI32(body + offset + offsetof(RecruitTeamRecordHead, nConditions));
        // A negative count would move the offset backwards, and later records would be read from
        // bytes already passed.
        if (conditions < 0) {
            return false;
        }
        // A record with 2 conditions takes 44 + 24 = 68 bytes, so the next head is looked for 68
        // bytes further on.
        offset += static_cast<int64_t>(sizeof(RecruitTeamRecordHead)) +
                  static_cast<int64_t>(sizeof(RecruitCondition)) * conditions;
        if (offset > length) {
            return false;
        }
    }
    // Bytes left over after the last record are accepted, and a page of 0 records passes without
    // entering the loop.
    return true;
}

} // namespace

// These initialisers only bind references. ModuleParts declares the handler before the roster,
// context, boxes, panel and menu, so none of them is constructed yet and the constructor must not
// call them.
CTeamMsgHandler::CTeamMsgHandler(CTeamRoster& roster, TeamContext& team, CPopBoxController& boxes,
                                 CStatusPanel& status, CPlayerMenu& menu)
    : CTeamRequests(roster), m_Team(team), m_Boxes(boxes), m_Status(status), m_Menu(menu) {}

// Looks the sub-type up by index in a table built at compile time. The returned rule has static
// storage, so the pointer stays valid.
const CTeamMsgHandler::InboundRule* CTeamMsgHandler::FindRule(uint8_t subType) {
    using M = CTeamMsgHandler;
    static constexpr bool kExact = false;
    static constexpr bool kAtLeast = true;
    // A kAtLeast rule vouches only for its nLength bytes; the handler must compare the counts in
    // the body with the length before it reads further. The + 1 for kServerText refuses a message
    // that has a head but no text.
    static constexpr InboundRule kRules[] = {
        {kInvite, sizeof(InviteMsg), kExact, &M::OnInvite},
        {kInviteAnswer, sizeof(InviteAnswerMsg), kExact, &M::OnInviteAnswer},
        {kApply, sizeof(ApplyMsg), kExact, &M::OnApply},
        {kApplyAnswer, sizeof(ApplyAnswerMsg), kExact, &M::OnApplyAnswer},
        {kKicked, sizeof(MemberEventMsg), kExact, &M::OnKicked},
        {kLeft, sizeof(MemberEventMsg), kExact, &M::OnLeft},
        {kLootRuleProposal, sizeof(LootRuleProposalMsg), kExact, &M::OnLootRuleProposal},
        {kLootRuleResult, sizeof(LootRuleResultMsg), kExact, &M::OnLootRuleResult},
        {kLeaderChanged, sizeof(MemberEventMsg), kExact, &M::OnLeaderChanged},
        {kTeamInfo, kTeamInfoMinLength, kAtLeast, &M::OnTeamInfo},
        {kMemberJoined, sizeof(MemberRecordMsg), kExact, &M::OnMemberJoined},
        {kTeamStateAnswer, sizeof(TeamStateAnswerMsg), kExact, &M::OnTeamStateAnswer},
        {kMemberUpdate, sizeof(MemberRecordMsg), kExact, &M::OnMemberUpdate},
        {kTeamDisbanded, sizeof(TeamDisbandedMsg), kExact, &M::OnTeamDisbanded},
        {kMemberObjectId, sizeof(MemberObjectIdMsg), kExact, &M::OnMemberObjectId},
        {kServerText, sizeof(ServerTextHead) + 1, kAtLeast, &M::OnServerText},
        {kRecruitOwnEntry, sizeof(RecruitEntryHead), kAtLeast, &M::OnRecruitOwnEntry},
        {kRecruitFirstPage, sizeof(RecruitPageHead), kAtLeast, &M::OnRecruitFirstPage},
        {kRecruitPage, sizeof(RecruitPageHead), kAtLeast, &M::OnRecruitNextPage},
        {kRecruitWithdraw, sizeof(RecruitWithdrawMsg), kExact, &M::OnRecruitWithdraw},
        {kRecruitApply, sizeof(RecruitApplyInMsg), kExact, &M::OnRecruitApply},
    };
    static constexpr std::array<InboundRule, kInboundSubTypeLimit> kTable =
        BySubType<kInboundSubTypeLimit>(kRules);
    // The size test comes first because a sub-type beyond the table must not be used as an index;
    // the null test then catches the gaps between the listed sub-types.
    if (subType >= kTable.size() || kTable[subType].pHandler == nullptr) {
        return nullptr;
    }
    return &kTable[subType];
}

// Takes the sub-type from the first byte, holds the length against its rule and calls the handler.
// Handlers rely on this: they test neither for a null body nor for the length the rule already
// guarantees.
int32_t CTeamMsgHandler::Dispatch(const uint8_t* body, int32_t length) {
    // The length is checked before a handler reads a byte.
    const InboundRule* rule = body != nullptr && length > 0 ? FindRule(body[0]) : nullptr;
    // An exact rule refuses a body that is even one byte too long; an at-least rule refuses only a
    // shorter one.
    if (rule == nullptr || length < rule->nLength || (!rule->bAtLeast && length != rule->nLength)) {
        return 0;
    }
    // While the team context is not open no handler runs, so a well-formed message changes nothing
    // and is refused.
    if (!m_Team.IsOpen()) {
        return 0;
    }
    return (this->*rule->pHandler)(body, length);
}

CTeamRoster& CTeamMsgHandler::Roster() {
    return m_Team.Roster();
}

// Team handlers test TeamChange::Current() before calling this, because the snapshot was filled
// around their own change and would otherwise tell the host of an older team.
void CTeamMsgHandler::PostSnapshot(const TeamSnapshot& snapshot) {
    PostTeamAction(snapshot.Data(), TeamSnapshot::kSize, TeamSnapshot::kAction, TeamSnapshot::kChannel);
}

int32_t CTeamMsgHandler::OnInvite(const uint8_t* body, int32_t) {
    // With invitations switched off the inviter is answered with 0 at once; no request is added
    // and the host gets no kEventInvited.
    if (!m_Team.AcceptsInvites()) {
        AnswerInvite(LoadI32(body + offsetof(InviteMsg, nInviterId)),
                     LoadI32(body + offsetof(InviteMsg, nInviterHead)),
                     reinterpret_cast<const char*>(body + offsetof(InviteMsg, szInviterName)), 0);
        return 1;
    }
    m_Boxes.AddRequest(CPopBoxController::kInviteRequest, LoadI32(body + offsetof(InviteMsg, nInviterId)),
                       body, sizeof(InviteMsg));
    NotifyEvent(kEventInvited);
    return 1;
}

int32_t CTeamMsgHandler::OnInviteAnswer(const uint8_t* body, int32_t) {
    ShowNameLine(reinterpret_cast<const char*>(body + kInviteAnswerNameOffset), "拒绝和你组队！");
    return 1;
}

// Applications wait for their yes/no box, which the confirmation boxes open.
int32_t CTeamMsgHandler::OnApply(const uint8_t* body, int32_t) {
    m_Boxes.AddRequest(CPopBoxController::kApplyRequest, LoadI32(body + offsetof(ApplyMsg, nApplicantId)),
                       body, sizeof(ApplyMsg));
    return 1;
}

int32_t CTeamMsgHandler::OnApplyAnswer(const uint8_t* body, int32_t) {
    // Only a refusal prints a line. An acceptance leaves the roster alone here; OnTeamInfo is what
    // fills it.
    if (LoadU8(body + offsetof(ApplyAnswerMsg, byAccept)) == 0) {
        ShowLine("您申请加入队伍的请求被拒绝了.");
    }
    m_Status.Refresh();
    return 1;
}

int32_t CTeamMsgHandler::OnKicked(const uint8_t* body, int32_t) {
    // With both flags false, a kick of the player posts no leader 0 to the display, and no kick
    // sends kEventTeamLeft.
    static constexpr Departure kKicked{"你被队长踢出了队伍!", false, "被踢出了队伍!", false};
    return OnDeparture(body, kKicked);
}

int32_t CTeamMsgHandler::OnLeft(const uint8_t* body, int32_t) {
    // The last flag sends kEventTeamLeft whether the player or another member leaves.
    static constexpr Departure kLeft{"你离开了队伍!", true, "离开了队伍！", true};
    return OnDeparture(body, kLeft);
}

// Shared path of kicks and departures: picture the old team, change the roster, picture the new
// one, and only then speak to the host, whose calls may bring in further messages.
int32_t CTeamMsgHandler::OnDeparture(const uint8_t* body, const Departure& departure) {
    CTeamRoster& roster = Roster();
    const int32_t roleId = LoadI32(body + offsetof(MemberEventMsg, nRoleId));
    TeamSnapshot snapshot;
    snapshot.FillBefore(roster);
    TeamChange change(roster);
    int32_t ownId = 0;
    // Asked before the roster is touched, so without a local player the message is refused and the
    // team stays as it was.
    if (!OwnId(&ownId)) {
        return 0;
    }
    if (roleId == ownId) {
        // When the player goes, the whole team goes with them, not just the player's own entry.
        roster.Clear();
        snapshot.FillAfter(roster);
        change.Made();
        ShowLine(departure.szOwnLine);
        if (departure.bOwnClearsDisplay) {
            ShowTeamDisplay(change, 0);
        }
    } else if (!RemoveOtherMember(roster, snapshot, change, roleId, departure.szOtherText)) {
        // The role id is not in the roster: nothing was changed, so there is no refresh, snapshot
        // or event.
        return 0;
    }
    m_Status.Refresh();
    if (change.Current()) {
        PostSnapshot(snapshot);
    }
    // Unlike the snapshot, the event does not depend on Current(): the departure happened even if
    // the team has changed again since.
    if (departure.bNotifies) {
        NotifyEvent(kEventTeamLeft);
    }
    return 1;
}

// Members vote on a proposal in a yes/no box, which the confirmation boxes open.
int32_t CTeamMsgHandler::OnLootRuleProposal(const uint8_t* body, int32_t) {
    // The proposed rule takes the argument in which the other requests pass the id of the inviter
    // or applicant.
    m_Boxes.AddRequest(CPopBoxController::kLootRuleRequest,
                       LoadU8(body + offsetof(LootRuleProposalMsg, byRule)), body,
                       sizeof(LootRuleProposalMsg));
    return 1;
}

int32_t CTeamMsgHandler::OnLootRuleResult(const uint8_t* body, int32_t) {
    const uint8_t rule = LoadU8(body + offsetof(LootRuleResultMsg, byRule));
    const char* text = nullptr;
    if (LoadU8(body + offsetof(LootRuleResultMsg, byOutcome)) == 0) {
        text = "有队友不同意更换分配规则！";
    } else {
        const LootRuleTexts* texts = FindLootRuleTexts(rule);
        // A rule without texts is refused before SetLootRule, so the roster keeps its present
        // rule. A failed vote, outcome 0, leaves it alone too.
        if (texts == nullptr) {
            return 0;
        }
        text = texts->szChanged;
        Roster().SetLootRule(rule);
    }
    ShowLine(text);
    NotifyEvent(kEventLootVoteEnded);
    return 1;
}

int32_t CTeamMsgHandler::OnLeaderChanged(const uint8_t* body, int32_t) {
    CTeamRoster& roster = Roster();
    const int32_t roleId = LoadI32(body + offsetof(MemberEventMsg, nRoleId));
    int32_t ownId = 0;
    if (!OwnId(&ownId)) {
        return 0;
    }
    // Filled by Get only when the new leader is someone else, which is also the only branch below
    // that reads it.
    TeamMemberInfo member;
    // The player's own id is accepted without a roster lookup; any other id must belong to a
    // member.
    if (roleId != ownId && !roster.Get(roleId, &member)) {
        return 0;
    }
    roster.SetLeaderId(roleId);
    // Made after SetLeaderId, so it starts from the handler's own change and needs no Made().
    const TeamChange change(roster);
    if (roleId == ownId) {
        ShowLine("祝贺你成为新队长!");
    } else {
        ShowNameLine(member.szName, "成为新队长！");
    }
    NotifyEvent(kEventLeaderChanged);
    ShowTeamDisplay(change, roleId);
    m_Status.RefreshLeaderMarks();
    return 1;
}

int32_t CTeamMsgHandler::OnTeamInfo(const uint8_t* body, int32_t length) {
    const int32_t count = LoadU8(body + offsetof(TeamInfoHead, byCount));
    // Checked before the roster is cleared, so a body of the wrong size leaves the team intact.
    // With byCount 3 the body must be the head plus exactly three member records, not a byte more.
    if (length !=
        static_cast<int64_t>(sizeof(TeamInfoHead)) + static_cast<int64_t>(sizeof(TeamMemberInfo)) * count) {
        return 0;
    }
    CTeamRoster& roster = Roster();
    TeamSnapshot snapshot;
    snapshot.FillBefore(roster);
    // The message carries the complete team, so the old members go first and cannot mix with the
    // new ones.
    roster.Clear();
    const int32_t leaderId = LoadI32(body + offsetof(TeamInfoHead, nLeaderId));
    const uint8_t lootRule = LoadU8(body + offsetof(TeamInfoHead, byLootRule));
    const bool formed = LoadU8(body + offsetof(TeamInfoHead, byReason)) == kTeamInfoReasonFormed;
    roster.SetTeamId(LoadI32(body + offsetof(TeamInfoHead, nTeamId)));
    roster.SetLootRule(lootRule);
    roster.SetLeaderId(leaderId);
    for (int32_t i = 0; i < count; ++i) {
        roster.Add(ReadMember(body + sizeof(TeamInfoHead) + sizeof(TeamMemberInfo) * static_cast<size_t>(i)));
    }
    // Snapshot and revision are both taken before Refresh and the lines, the first calls that
    // could let another message in.
    snapshot.FillAfter(roster);
    const TeamChange change(roster);
    m_Status.Refresh();

    // The own id and the rule texts serve only the chat line. Without message output they are not
    // looked up, and the display and snapshot are still posted.
    if (formed && HasMessageOutput()) {
        int32_t ownId = 0;
        if (!OwnId(&ownId)) {
            return 0;
        }
        // The leader of a newly formed team is told that the team was created; everyone else reads
        // that they joined, with the loot rule in force.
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
    ShowTeamDisplay(change, leaderId);
    if (change.Current()) {
        PostSnapshot(snapshot);
    }
    return 1;
}

int32_t CTeamMsgHandler::OnMemberJoined(const uint8_t* body, int32_t) {
    CTeamRoster& roster = Roster();
    const TeamMemberInfo member = ReadMember(body + offsetof(MemberRecordMsg, member));
    TeamSnapshot snapshot;
    snapshot.FillBefore(roster);
    roster.Add(member);
    // The snapshot is complete before the line is shown, since a message arriving inside that call
    // may change the roster again.
    snapshot.FillAfter(roster);
    const TeamChange change(roster);
    ShowNameLine(member.szName, "加入了队伍！");
    m_Status.Refresh();
    NotifyEvent(kEventMemberJoined);
    if (change.Current()) {
        PostSnapshot(snapshot);
    }
    return 1;
}

// The answer opens the context menu that asked for it.
int32_t CTeamMsgHandler::OnTeamStateAnswer(const uint8_t* body, int32_t) {
    const int32_t roleId = LoadI32(body + offsetof(TeamStateAnswerMsg, nRoleId));
    const uint8_t state = LoadU8(body + offsetof(TeamStateAnswerMsg, byState));
    // Any other state value opens no menu but still counts as handled.
    if (state == kStateInTeam || state == kStateNotInTeam) {
        m_Menu.OnTeamStateAnswer(roleId, state == kStateInTeam);
    }
    return 1;
}

int32_t CTeamMsgHandler::OnMemberUpdate(const uint8_t* body, int32_t) {
    // A changed record goes to the roster and the status panel only; no snapshot is posted and no
    // line is shown.
    Roster().Update(ReadMember(body + offsetof(MemberRecordMsg, member)));
    m_Status.Refresh();
    return 1;
}

// The body is not read: its sub-type says everything, and Dispatch has checked its length.
int32_t CTeamMsgHandler::OnTeamDisbanded(const uint8_t*, int32_t) {
    CTeamRoster& roster = Roster();
    TeamSnapshot snapshot;
    snapshot.FillBefore(roster);
    roster.Clear();
    snapshot.FillAfter(roster);
    const TeamChange change(roster);
    m_Status.Refresh();
    ShowTeamDisplay(change, 0);
    NotifyEvent(kEventTeamLeft);
    // Tested again after the display post, because NotifyEvent is one more host call in which a
    // new team may arrive.
    if (change.Current()) {
        PostSnapshot(snapshot);
    }
    return 1;
}

int32_t CTeamMsgHandler::OnMemberObjectId(const uint8_t* body, int32_t) {
    CTeamRoster& roster = Roster();
    TeamMemberInfo member;
    // Both the team id and the role id must match, so a message about another team or an unknown
    // member changes nothing.
    if (LoadI32(body + offsetof(MemberObjectIdMsg, nTeamId)) != roster.GetTeamId() ||
        !roster.Get(LoadI32(body + offsetof(MemberObjectIdMsg, nRoleId)), &member)) {
        return 0;
    }
    // The record is read whole, given its two new id fields and written back, which keeps its
    // other fields.
    member.nObjIdLow = LoadU32(body + offsetof(MemberObjectIdMsg, nObjIdLow));
    member.nObjIdHigh = LoadU32(body + offsetof(MemberObjectIdMsg, nObjIdHigh));
    roster.Update(member);
    m_Status.Refresh();
    return 1;
}

int32_t CTeamMsgHandler::OnServerText(const uint8_t* body, int32_t length) {
    const uint16_t textLength = LoadU16(body + offsetof(ServerTextHead, nLength));
    // The announced text must fill the rest of the body exactly: a text length of 10 needs the
    // head plus 10 bytes. The text is then appended by length, with no need for a terminator.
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
    // With 0 or fewer conditions the head is enough, and the rule's minimum length already covers
    // it. Extra bytes after the last condition are accepted.
    if (conditions > 0 && static_cast<int64_t>(sizeof(RecruitEntryHead)) +
                                  static_cast<int64_t>(sizeof(RecruitCondition)) * conditions >
                              length) {
        return 0;
    }
    // Both parameters are addresses inside the caller's body, the conditions first and the head
    // second; nothing is copied here.
    PostToBoard(kMsgShowOwnEntry, reinterpret_cast<intptr_t>(body + sizeof(RecruitEntryHead)),
                reinterpret_cast<intptr_t>(body));
    return 1;
}

int32_t CTeamMsgHandler::OnRecruitFirstPage(const uint8_t* body, int32_t length) {
    return OnRecruitPage(body, length, true);
}

int32_t CTeamMsgHandler::OnRecruitNextPage(const uint8_t* body, int32_t length) {
    return OnRecruitPage(body, length, false);
}

int32_t CTeamMsgHandler::OnRecruitPage(const uint8_t* body, int32_t length, bool firstPage) {
    const int32_t pageValue = LoadI32(body + offsetof(RecruitPageHead, nPageValue));
    const int32_t records = LoadI32(body + offsetof(RecruitPageHead, nRecords));
    // The first page may announce 0 pages and 0 teams; a further page needs both.
    const int32_t least = firstPage ? 0 : 1;
    // Such a page counts as handled, but the board hears nothing: 0 and 0 pass on a first page,
    // while a further page with 0 records stops here.
    if (pageValue < least || records < least) {
        return 1;
    }
    // The board is given an address and a record count but no byte length, so the records must be
    // walked here before the post.
    if (!RecordsInside(body, length, records)) {
        return 0;
    }
    // The low 16 bits carry the page value and the high 16 the record count: page value 3 with 5
    // records gives 0x00050003. Unsigned arithmetic keeps the shift and the later widening to
    // intptr_t free of sign trouble.
    const uint32_t packed =
        (static_cast<uint32_t>(pageValue) & 0xFFFFu) | (static_cast<uint32_t>(records) << 16);
    PostToBoard(firstPage ? kMsgOpenFirstPage : kMsgShowPage,
                reinterpret_cast<intptr_t>(body + sizeof(RecruitPageHead)), static_cast<intptr_t>(packed));
    return 1;
}

int32_t CTeamMsgHandler::OnRecruitWithdraw(const uint8_t* body, int32_t) {
    PostToBoard(kMsgRemoveTeam, LoadI32(body + offsetof(RecruitWithdrawMsg, nTeamId)), 0);
    return 1;
}

// Board applications wait for their yes/no box, which the confirmation boxes open.
int32_t CTeamMsgHandler::OnRecruitApply(const uint8_t* body, int32_t) {
    // The request kind differs from OnApply's because this body is a RecruitApplyInMsg, not an
    // ApplyMsg.
    m_Boxes.AddRequest(CPopBoxController::kApplyDetailRequest,
                       LoadI32(body + offsetof(RecruitApplyInMsg, nApplicantId)), body,
                       sizeof(RecruitApplyInMsg));
    return 1;
}
