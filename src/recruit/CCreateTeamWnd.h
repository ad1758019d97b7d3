#pragma once

#include "recruit/CMsgWnd.h"
#include "team/RecruitCondition.h"
#include "toolkit/XButton.h"
#include "toolkit/XEdit.h"
#include "toolkit/XLabel.h"
#include "toolkit/XListBox.h"

#include <cstdint>
#include <list>

class IResObject;
class TeamContext;
struct RecruitEntry;

// The recruit-conditions dialog: a leader names the team's recruitment and states up to three
// conditions (a profession with a level range), then publishes them. A condition is edited in
// place by a row editor laid over its line and written back by a press outside that line.
class CCreateTeamWnd final : public CMsgWnd {
public:
    explicit CCreateTeamWnd(TeamContext& team) : m_Team(team) {}
    // The other team dialog: a press on it while this one is open keeps this one open.
    void SetPartner(const XWindow* partner) { m_pPartner = partner; }
    ~CCreateTeamWnd() override;

    bool Create(IResObject* res);

    // 404 fills the dialog from a message, 405 opens it; every other code is ignored.
    int32_t OnMsg(int32_t nMsg, intptr_t nParam1, intptr_t nParam2) override;

    bool IsTransparent(WPoint point) override;
    int32_t OnMouseDown(int32_t button, int32_t flags, WPoint point) override;
    void OnActivate(bool active) override;
    void OnEscape() override;

private:
    // Opens the dialog filled from the board's entry of the player's team, or empty.
    void OnShow(const RecruitEntry* entry);
    // Fills the list and the name from a run of conditions and a 53-byte publish head.
    void CreateRecruitAnswer(const uint8_t* conditions, const uint8_t* head);

    void AddCondition();
    void DeleteCondition();
    void ModifyCondition();
    void ToggleProfList();
    void Hide();
    void OnProfPicked(int32_t index);
    void Publish();
    void MarkChanged(int32_t length);

    void ReFillAll();
    void AddConditionLine(int32_t position, RecruitCondition* condition);
    void HideRowEditor();
    bool IsRowEditorOpen() const { return m_editProf.IsVisible(); }
    void CommitRowEdit();
    void EmptyConditions();

    TeamContext& m_Team;
    const XWindow* m_pPartner = nullptr;
    XButton m_btnClose;
    XLabel m_lblText1;
    XEdit m_editName;
    XLabel m_lblText3;
    XEdit m_editReadOnly4;
    XButton m_btnAdd;
    XButton m_btnDelete;
    XButton m_btnModify;
    XListBox m_listConditions;
    XEdit m_editProf;
    XButton m_btnProfDrop;
    XButton m_btnPublish;
    XListBox m_listProf;
    XEdit m_editMinLevel;
    XEdit m_editMaxLevel;
    XLabel m_lblEditRow;
    std::list<RecruitCondition> m_lstConditions;
    int32_t m_bChanged = 0;
    int32_t m_nEditRow = 0;
    int32_t m_nEditProf = 0;
};
