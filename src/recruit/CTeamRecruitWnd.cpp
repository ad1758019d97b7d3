/*
 * Shows one page of recruiting teams and the conditions of the picked one, and turns button
 * presses into team requests or a message to the conditions dialog. OnMsg receives raw record
 * bytes, which are parsed into m_mapEntries by team id; each line of m_listTeams then carries the
 * address of its map entry, so a line must go before its entry does. The paging buttons only send
 * a request, and the board changes when a page message arrives. While the board is open a timer
 * compares the player's cell with the one where it opened.
 */
#include "recruit/CTeamRecruitWnd.h"

#include "common/ByteOrder.h"
#include "common/FixedText.h"
#include "common/GridDistance.h"
#include "common/SlotConnection.h"
#include "core/HostCalls.h"
#include "core/ModuleEntry.h"
#include "core/UIMessages.h"
#include "recruit/BoardLine.h"
#include "recruit/DialogCursor.h"
#include "recruit/RecruitTexts.h"
#include "team/CTeamRequests.h"
#include "team/CTeamRoster.h"
#include "team/TeamContext.h"
#include "team/WireLayout.h"
#include "toolkit/ITimeAxis.h"
#include "toolkit/XDesktop.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr int32_t kChildCount = 13;
constexpr int32_t kTimerId = 0;
constexpr int32_t kTimerIntervalMs = 1000;
// The board closes once the player is this many cells from where it opened.
constexpr int32_t kCloseDistance = 15;

struct DetailLine {
    char szText[kLineBufferSize];
};

DetailLine FormatDetailLine(int32_t position, const RecruitCondition& condition) {
    DetailLine line;
    std::snprintf(line.szText, sizeof(line.szText), "位置%d                 %s  %d级----%d级", position,
                  ProfessionNameOf(condition.nProf), condition.nMinLevel, condition.nMaxLevel);
    // snprintf keeps the text inside the buffer but can cut a two-byte character in half, so the
    // end is trimmed to a whole one.
    EndAtWholeCharacter(line.szText);
    return line;
}

// Names are only shown, joined with other text: a last half character is left out.
RecruitName ReadName(const uint8_t* field) {
    const char* text = reinterpret_cast<const char*>(field);
    return RecruitName(text, NameLength(text));
}

// The low half of a page message's second parameter is a page number or count, the high half the
// number of records.
int32_t LowHalf(uint32_t packed) {
    // For example 0x00030005 gives 5 here and 3 from HighHalf: three records, with 5 as the page
    // number or count.
    return static_cast<int32_t>(packed & 0xFFFFu);
}
int32_t HighHalf(uint32_t packed) {
    // The value is unsigned, so the shift brings in zeros and a count of 0x8000 or more stays
    // positive.
    return static_cast<int32_t>(packed >> 16);
}

// The player is in a team while the roster holds a member, whatever the team's id: a server may
// number a team 0.
bool InTeam(const CTeamRoster& roster) {
    return roster.Count() > 0;
}

} // namespace

CTeamRoster* CTeamRecruitWnd::Roster() const {
    return m_Team.IsOpen() ? &m_Team.Roster() : nullptr;
}

std::optional<int32_t> CTeamRecruitWnd::OwnTeamId() const {
    CTeamRoster* roster = Roster();
    if (roster == nullptr || !InTeam(*roster)) {
        return std::nullopt;
    }
    return roster->GetTeamId();
}

// Takes the request as a member pointer so that the open check stands in one place; while the
// module is closed the request is dropped without a message.
void CTeamRecruitWnd::SendRequest(void (CTeamRequests::*request)(int32_t), int32_t value) {
    if (m_Team.IsOpen()) {
        (m_Team.Requests().*request)(value);
    }
}

CTeamRecruitWnd::~CTeamRecruitWnd() {
    Shutdown();
}

// The time axis holds this window as a listener, so the timer has to go before the window does.
// The destructor runs this again after an explicit call, so both steps can be repeated on the same
// window.
void CTeamRecruitWnd::Shutdown() {
    if (XDesktop* desktop = GetDesktop()) {
        desktop->GetTimeAxis()->RemoveTimer(this, kTimerId);
    }
    SetParent(nullptr);
}

bool CTeamRecruitWnd::Create(IResObject* res) {
    // The order is that of the description's children: entry i is built from child i, so moving an
    // entry gives a control another one's description.
    XWindow* const children[kChildCount] = {
        &m_btnClose,    &m_lblText1,  &m_editReadOnly2, &m_lblPage,    &m_btnPrevPage,
        &m_btnNextPage, &m_lblText6,  &m_editReadOnly7, &m_btnRecruit, &m_btnWithdraw,
        &m_btnApply,    &m_listTeams, &m_listDetail,
    };
    if (!CreateFromRes(res, children, kChildCount)) {
        return false;
    }
    m_editReadOnly2.SetEnabled(false);
    m_editReadOnly7.SetEnabled(false);
    FinishCreate();

    // Signals are connected last, so a creation that fails part-way leaves no handler attached.
    ConnectSlot(m_btnRecruit.GetClickSignal(), this, &CTeamRecruitWnd::Recruit);
    ConnectSlot(m_btnNextPage.GetClickSignal(), this, &CTeamRecruitWnd::NextPage);
    ConnectSlot(m_btnPrevPage.GetClickSignal(), this, &CTeamRecruitWnd::PrevPage);
    ConnectSlot(m_btnWithdraw.GetClickSignal(), this, &CTeamRecruitWnd::Withdraw);
    ConnectSlot(m_btnApply.GetClickSignal(), this, &CTeamRecruitWnd::Apply);
    ConnectSlot(m_listTeams.GetSelectSignal(), this, &CTeamRecruitWnd::OnTeamPicked);
    ConnectSlot(m_btnClose.GetClickSignal(), this, &CTeamRecruitWnd::Close);
    return true;
}

int32_t CTeamRecruitWnd::OnMsg(int32_t nMsg, intptr_t nParam1, intptr_t nParam2) {
    ModuleEntry entry;
    // Only the page and own-entry messages carry an address in nParam1. For kMsgRemoveTeam it is a
    // team id, so this pointer must not be read there.
    const auto* address = reinterpret_cast<const uint8_t*>(nParam1);
    switch (nMsg) {
    case kMsgOpenFirstPage:
        OpenFirstPage(address, static_cast<uint32_t>(nParam2));
        break;
    case kMsgShowPage:
        ShowPage(address, static_cast<uint32_t>(nParam2));
        break;
    case kMsgShowOwnEntry:
        ShowOwnEntry(address, reinterpret_cast<const uint8_t*>(nParam2));
        break;
    case kMsgRemoveTeam:
        RemoveTeam(static_cast<int32_t>(nParam1));
        break;
    case kMsgCloseBoard:
        Close();
        break;
    default:
        break;
    }
    return 0;
}

// Walks records of varying length: a head, then as many conditions as the head states. Null
// records leave the board empty.
void CTeamRecruitWnd::FillPage(const uint8_t* records, int32_t count) {
    // A page the host hands over while this one fills (inside the log of a line) replaces it.
    const uint32_t fill = ++m_nFills;
    // Lines are dropped before the entries they point to.
    m_listTeams.ResetContent();
    m_mapEntries.clear();
    if (records == nullptr) {
        return;
    }
    const uint8_t* record = records;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t teamId = LoadI32(record + offsetof(RecruitTeamRecordHead, nTeamId));
        const int32_t conditions = LoadI32(record + offsetof(RecruitTeamRecordHead, nConditions));
        // A negative condition count adds nothing here and skips the loop below, so the next
        // record follows the head directly. The step is worked out before the duplicate test
        // because a repeated team still has to be passed over.
        const uint8_t* next = record + sizeof(RecruitTeamRecordHead) +
                              sizeof(RecruitCondition) * static_cast<size_t>(conditions > 0 ? conditions : 0);
        // A team id seen before on this page keeps its first record.
        const auto [it, inserted] = m_mapEntries.try_emplace(teamId);
        if (inserted) {
            RecruitEntry& entry = it->second;
            entry.nTeamId = teamId;
            entry.strName = ReadName(record + offsetof(RecruitTeamRecordHead, szName));
            entry.nMemberCount = LoadI32(record + offsetof(RecruitTeamRecordHead, nMembers));
            for (int32_t c = 0; c < conditions; ++c) {
                entry.lstConditions.push_back(
                    ReadRecruitCondition(record + sizeof(RecruitTeamRecordHead) +
                                         sizeof(RecruitCondition) * static_cast<size_t>(c)));
            }
            // The entry is complete by now, since the line's text is formatted from it. Map nodes
            // do not move when others are inserted, so the line can keep the address.
            AddItem(&entry);
            // If this fill was number 4 and m_nFills now reads 5, the inner fill has cleared the
            // map and entry is gone; returning at once leaves the newer page as it is.
            if (fill != m_nFills) {
                return;
            }
        }
        record = next;
    }
}

void CTeamRecruitWnd::ShowPageLabel() {
    char text[kLineBufferSize];
    // Page 2 of 7 reads 第2页(2/7).
    std::snprintf(text, sizeof(text), "第%d页(%d/%d)", m_nCurPage, m_nCurPage, m_nPageCount);
    m_lblPage.SetText(text);
}

void CTeamRecruitWnd::OpenFirstPage(const uint8_t* records, uint32_t packed) {
    FillPage(records, HighHalf(packed));
    m_nPageCount = LowHalf(packed);
    // With zero pages the current page is 0 as well, and both paging buttons then stop at their
    // bounds checks.
    m_nCurPage = m_nPageCount < 1 ? m_nPageCount : 1;
    ShowPageLabel();
    SetVisible(true);
    BringToTopLevel();
    m_nDetailTeamId = 0;
    if (ICharacter* player = LocalPlayer()) {
        // OnTimer measures from this cell, so it is taken before the timer is added.
        player->GetCellPos(&m_ptOpen);
    }
    if (XDesktop* desktop = GetDesktop()) {
        desktop->GetTimeAxis()->AddTimer(this, kTimerId, kTimerIntervalMs, 0);
    }
}

// The low half is the page number here, whereas OpenFirstPage reads it as the page count;
// m_nPageCount keeps the value set there. A message with no records leaves the shown page and its
// number alone.
void CTeamRecruitWnd::ShowPage(const uint8_t* records, uint32_t packed) {
    const int32_t count = HighHalf(packed);
    if (count == 0) {
        return;
    }
    FillPage(records, count);
    m_nCurPage = LowHalf(packed);
    ShowPageLabel();
}

void CTeamRecruitWnd::ShowOwnEntry(const uint8_t* conditions, const uint8_t* head) {
    if (head == nullptr) {
        return;
    }
    const int32_t count = LoadI32(head + offsetof(RecruitEntryHead, nConditions));
    if (count <= 0 || conditions == nullptr) {
        return;
    }
    CTeamRoster* roster = Roster();
    if (roster == nullptr || !InTeam(*roster)) {
        return;
    }
    RecruitEntry entry;
    entry.strName = ReadName(head + offsetof(RecruitEntryHead, szName));
    for (int32_t c = 0; c < count; ++c) {
        entry.lstConditions.push_back(
            ReadRecruitCondition(conditions + sizeof(RecruitCondition) * static_cast<size_t>(c)));
    }
    // The message head supplies only the name and conditions; the member count and id come from
    // the roster, as this is the player's own team.
    entry.nMemberCount = roster->Count();
    entry.nTeamId = roster->GetTeamId();

    // A new team and a known one are both filled by the same assignment. For a known one the map
    // node stays in place, so a line that carries its address still finds it.
    const auto [it, inserted] = m_mapEntries.try_emplace(entry.nTeamId);
    RecruitEntry& stored = it->second;
    stored = std::move(entry);
    if (inserted) {
        InsertItem(0, &stored);
    } else if (m_listTeams.GetItemData(0) == &stored) {
        // A line's text is formatted once, when the line is made, so the changed entry shows only
        // after its line is replaced.
        m_listTeams.DeleteString(0);
        InsertItem(0, &stored);
    }
}

void CTeamRecruitWnd::RemoveTeam(int32_t teamId) {
    const auto it = m_mapEntries.find(teamId);
    if (it == m_mapEntries.end()) {
        return;
    }
    RecruitEntry* entry = &it->second;
    // The entry knows its line's slot, so that withdrawing every team of a long page takes time
    // in proportion to the page; a slot not read since the lines moved is read again.
    if (m_nLineSlotStamp != m_listTeams.GetSlotStamp() ||
        m_listTeams.GetSlotData(entry->nLineSlot) != entry) {
        ReadLineSlots();
    }
    // Tested again after the reading because an entry can be without a line: AddItem and
    // InsertItem add none when there is no data centre.
    if (m_listTeams.GetSlotData(entry->nLineSlot) == entry) {
        m_listTeams.DeleteSlot(entry->nLineSlot);
    }
    m_mapEntries.erase(it);
    // The detail lines carry addresses of the erased entry's conditions, so they go with it.
    if (m_nDetailTeamId == teamId) {
        m_nDetailTeamId = 0;
        m_listDetail.ResetContent();
    }
}

// One pass over the slots serves all entries, instead of a search for each. Resetting to SIZE_MAX
// first keeps an entry without a line from holding an old slot.
void CTeamRecruitWnd::ReadLineSlots() {
    for (auto& item : m_mapEntries) {
        item.second.nLineSlot = SIZE_MAX;
    }
    // Every line of the board carries the entry it shows.
    for (size_t slot = 0; slot < m_listTeams.GetSlotCount(); ++slot) {
        if (void* data = m_listTeams.GetSlotData(slot)) {
            static_cast<RecruitEntry*>(data)->nLineSlot = slot;
        }
    }
    m_nLineSlotStamp = m_listTeams.GetSlotStamp();
}

void CTeamRecruitWnd::AddItem(RecruitEntry* entry) {
    if (DataCenter() == nullptr) {
        LogNoDataCenter("CTeamRecruitWnd::AddItem");
        // The host may hand over another page during the log call, so entry is not used after it.
        return;
    }
    m_listTeams.AddString(FormatBoardLine(*entry, OwnTeamId(), LocalPlayer()).szText, entry);
    // AddString puts the line last: with five slots after the call, the new one is slot 4.
    entry->nLineSlot = m_listTeams.GetSlotCount() - 1;
}

void CTeamRecruitWnd::InsertItem(int32_t index, RecruitEntry* entry) {
    if (DataCenter() == nullptr) {
        LogNoDataCenter("CTeamRecruitWnd::InsertItem");
        return;
    }
    const BoardLine line = FormatBoardLine(*entry, OwnTeamId(), LocalPlayer());
    // There is no line to insert before at or past the end, as with index 0 on an empty board, so
    // the line is appended.
    if (m_listTeams.GetCount() <= index) {
        m_listTeams.AddString(line.szText, entry);
    } else {
        m_listTeams.InsertString(index, line.szText);
        // InsertString takes no data, so the entry is attached separately; SelectedEntry depends
        // on it.
        m_listTeams.SetItemData(index, entry);
    }
}

// Only appends, so the caller empties the detail list first. Positions count from 1, and each line
// carries the address of a condition, which holds until its entry is erased or overwritten.
void CTeamRecruitWnd::AddItem2(RecruitEntry* entry) {
    if (DataCenter() == nullptr) {
        LogNoDataCenter("CTeamRecruitWnd::AddItem2");
        return;
    }
    if (entry == nullptr) {
        return;
    }
    int32_t position = 1;
    for (RecruitCondition& condition : entry->lstConditions) {
        m_listDetail.AddString(FormatDetailLine(position++, condition).szText, &condition);
    }
}

// The result points into m_mapEntries and holds only until the next page fill or removal, so
// callers fetch it anew for each press.
RecruitEntry* CTeamRecruitWnd::SelectedEntry() {
    return static_cast<RecruitEntry*>(m_listTeams.GetItemData(m_listTeams.GetCurSel()));
}

void CTeamRecruitWnd::OnTeamPicked(int32_t) {
    RecruitEntry* entry = SelectedEntry();
    m_listDetail.ResetContent();
    if (entry != nullptr) {
        AddItem2(entry);
        // RemoveTeam compares this id to know whether the detail list belongs to the team being
        // removed.
        m_nDetailTeamId = entry->nTeamId;
    }
}

// Reached from the button, Escape, the timer, a message and loss of activation, so it can run on a
// board already closed. The team lines and entries are kept until the next fill.
void CTeamRecruitWnd::Close() {
    SetVisible(false);
    ShowHostWindow(kWndRecruitConditions, 0);
    if (XDesktop* desktop = GetDesktop()) {
        desktop->GetTimeAxis()->RemoveTimer(this, kTimerId);
    }
    m_listDetail.ResetContent();
}

void CTeamRecruitWnd::OnTimer(int32_t) {
    ModuleEntry entry;
    ICharacter* player = LocalPlayer();
    if (player == nullptr) {
        return;
    }
    CellPos position{0, 0};
    player->GetCellPos(&position);
    // At 14 cells the board stays open; at exactly 15 it closes.
    if (GridDistance(m_ptOpen, position) >= kCloseDistance) {
        Close();
    }
}

void CTeamRecruitWnd::OnActivate(bool active) {
    ModuleEntry entry;
    // The cursor test comes last because it needs a non-null partner. The base class is told of
    // the change whether or not the board closes.
    if (!active && (!m_Team.IsOpen() || m_pPartner == nullptr || !IsCursorOver(*m_pPartner))) {
        Close();
    }
    XMainWnd::OnActivate(active);
}

void CTeamRecruitWnd::OnEscape() {
    ModuleEntry entry;
    Close();
}

void CTeamRecruitWnd::Recruit() {
    ICharacter* player = LocalPlayer();
    CTeamRoster* roster = Roster();
    if (player == nullptr || roster == nullptr) {
        return;
    }
    if (!InTeam(*roster)) {
        ShowLine("必须有至少2人的队伍才可使用招募");
        return;
    }
    if (roster->GetLeaderId() != player->GetRoleId()) {
        ShowLine("您不是队长");
        return;
    }
    // The map holds only the shown page, so a leader whose team is on another page sends a null
    // entry and the conditions dialog opens empty.
    const auto it = m_mapEntries.find(roster->GetTeamId());
    const RecruitEntry* entry = it != m_mapEntries.end() ? &it->second : nullptr;
    PostToWindow(kWndRecruitConditions, kMsgOpenConditions, reinterpret_cast<intptr_t>(entry), 0);
}

void CTeamRecruitWnd::Withdraw() {
    ICharacter* player = LocalPlayer();
    CTeamRoster* roster = Roster();
    if (player == nullptr || roster == nullptr) {
        return;
    }
    const RecruitEntry* entry = SelectedEntry();
    if (entry == nullptr) {
        ShowLine("请选择队伍");
        return;
    }
    // Both tests are needed: the leader of team 7 may have picked team 9, and an ordinary member
    // may have picked team 7. Either is refused.
    if (roster->GetLeaderId() == player->GetRoleId() && entry->nTeamId == roster->GetTeamId()) {
        // The line stays for now; RemoveTeam takes it away when the withdrawal message arrives.
        SendRequest(&CTeamRequests::SendRecruitWithdraw, roster->GetTeamId());
    } else {
        ShowLine("您没有权利");
    }
}

void CTeamRecruitWnd::Apply() {
    CTeamRoster* roster = Roster();
    if (LocalPlayer() == nullptr || roster == nullptr) {
        return;
    }
    if (InTeam(*roster)) {
        ShowLine("您已经加入队伍");
        return;
    }
    const RecruitEntry* entry = SelectedEntry();
    if (entry == nullptr) {
        ShowLine("请选择要加入的队伍");
        return;
    }
    // The hint is written first: a page the host delivers inside the send replaces the entries.
    CLineBuffer line;
    line.Append("你向队伍[")
        .AppendField(entry->strName.c_str(), entry->strName.size())
        .Append("]")
        .Append("发出了申请");
    SendRequest(&CTeamRequests::SendRecruitApply, entry->nTeamId);
    ShowLine(line.Text());
}

// m_nCurPage is left alone until ShowPage receives the page, so the label matches the lines shown.
// On page 3 of 3 the test 3 >= 3 gives the hint and sends nothing.
void CTeamRecruitWnd::NextPage() {
    if (m_nCurPage >= m_nPageCount) {
        ShowLine("已经是最后一页.");
        return;
    }
    SendRequest(&CTeamRequests::SendRecruitPageRequest, m_nCurPage + 1);
}

void CTeamRecruitWnd::PrevPage() {
    // Covers page 0 of an empty board as well as page 1, so no request goes out for a page below
    // 1.
    if (m_nCurPage <= 1) {
        ShowLine("已经是第一页.");
        return;
    }
    SendRequest(&CTeamRequests::SendRecruitPageRequest, m_nCurPage - 1);
}
