#pragma once

#include "host/HostTypes.h"
#include "host/TimerListener.h"
#include "recruit/CMsgWnd.h"
#include "recruit/RecruitEntry.h"
#include "toolkit/XButton.h"
#include "toolkit/XEdit.h"
#include "toolkit/XLabel.h"
#include "toolkit/XListBox.h"

#include <cstdint>
#include <map>
#include <optional>

class IResObject;
class CTeamRequests;
class CTeamRoster;
class TeamContext;

// The recruit board: the teams of one page, one line each, and the conditions of the team picked.
// The server opens it with the first page; it closes itself once the player walks 15 cells away.
class CTeamRecruitWnd final : public CMsgWnd, public ITimerListener {
public:
    explicit CTeamRecruitWnd(TeamContext& team) : m_Team(team) {}
    // The other team dialog: a press on it while this one is open keeps this one open.
    void SetPartner(const XWindow* partner) { m_pPartner = partner; }
    // Leaves the time axis if the board is still open.
    ~CTeamRecruitWnd() override;
    // Ends the time-axis timer and leaves the desktop, for a module that is going away.
    void Shutdown();

    bool Create(IResObject* res);

    // 401 first page, 402 further page, 403 own entry, 406 withdrawal, 407 close.
    int32_t OnMsg(int32_t nMsg, intptr_t nParam1, intptr_t nParam2) override;
    // Once a second while the board is open: the distance check.
    void OnTimer(int32_t arg) override;

    void OnActivate(bool active) override;
    void OnEscape() override;

private:
    // The team while the module is open; null otherwise.
    CTeamRoster* Roster() const;
    std::optional<int32_t> OwnTeamId() const;
    void SendRequest(void (CTeamRequests::*request)(int32_t), int32_t value);

    void FillPage(const uint8_t* records, int32_t count);
    void OpenFirstPage(const uint8_t* records, uint32_t packed);
    void ShowPage(const uint8_t* records, uint32_t packed);
    void ShowOwnEntry(const uint8_t* conditions, const uint8_t* head);
    void RemoveTeam(int32_t teamId);
    // Reads every entry's line slot again, once the board's lines have moved.
    void ReadLineSlots();
    void ShowPageLabel();

    void AddItem(RecruitEntry* entry);
    void InsertItem(int32_t index, RecruitEntry* entry);
    void AddItem2(RecruitEntry* entry);
    RecruitEntry* SelectedEntry();

    void Close();
    void PrevPage();
    void NextPage();
    void Recruit();
    void Withdraw();
    void Apply();
    void OnTeamPicked(int32_t index);

    TeamContext& m_Team;
    const XWindow* m_pPartner = nullptr;
    XButton m_btnClose;
    XEdit m_editReadOnly2;
    XLabel m_lblText1;
    XLabel m_lblPage;
    XButton m_btnPrevPage;
    XButton m_btnNextPage;
    XLabel m_lblText6;
    XEdit m_editReadOnly7;
    XButton m_btnRecruit;
    XButton m_btnWithdraw;
    XButton m_btnApply;
    XListBox m_listTeams;
    XListBox m_listDetail;
    CellPos m_ptOpen{0, 0};
    int32_t m_nPageCount = 0;
    int32_t m_nCurPage = 0;
    std::map<int32_t, RecruitEntry, std::less<int32_t>,
             CPoolAllocator<std::pair<const int32_t, RecruitEntry>>>
        m_mapEntries;
    int32_t m_nDetailTeamId = 0;
    // The list's slot stamp when the entries' slots were read; 0 before the first reading.
    uint32_t m_nLineSlotStamp = 0;
    // Counts the pages filled, so that a fill can tell that another ran inside it.
    uint32_t m_nFills = 0;
};
