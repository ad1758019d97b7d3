/*
 * Runs the dialog in which a player edits a team's recruit conditions and publishes them. Messages
 * fill it from a recruit entry or from raw message bytes. The conditions live in m_lstConditions
 * and each list line carries a pointer to its own, so the two have to change together and the
 * container must keep its elements in place while others are added. One line at a time is edited
 * through a row of boxes moved over it; a press outside that line writes the boxes back. Publish
 * checks the name and the conditions and packs them into one message.
 */
#include "recruit/CCreateTeamWnd.h"

#include "common/ByteOrder.h"
#include "common/CMemStream.h"
#include "common/DecimalText.h"
#include "common/FixedText.h"
#include "common/SlotConnection.h"
#include "core/HostCalls.h"
#include "core/ModuleEntry.h"
#include "core/UIMessages.h"
#include "recruit/DialogCursor.h"
#include "recruit/RecruitEntry.h"
#include "recruit/RecruitTexts.h"
#include "team/CTeamRequests.h"
#include "team/TeamContext.h"
#include "team/WireLayout.h"
#include "toolkit/IResObject.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr int32_t kChildCount = 16;
constexpr int32_t kFirstProfession = 1;
constexpr int32_t kProfessionCount = 5;
constexpr size_t kMaxConditions = 3;
constexpr RecruitCondition kNewCondition{1, 1, 120};
// The condition lines are this much taller than the description makes them.
constexpr int32_t kExtraLineHeight = 10;
// The row editor sits this far below the top of the line it edits.
constexpr int32_t kRowEditorInset = 3;
constexpr int32_t kPublishBufferSize = 1024;
// Both limits are exclusive: a minimum of 199 is accepted and 200 is not. The second applies only
// to a maximum typed into the row editor, where 120 and above all end up as 120.
constexpr int32_t kLevelLimit = 200;
constexpr int32_t kMaxLevelLimit = 120;

// The publish request's head is also the head of a message that fills the dialog.
constexpr size_t kHeadNameOffset = offsetof(RecruitEntryHead, szName);
constexpr size_t kHeadCountOffset = offsetof(RecruitEntryHead, nConditions);

struct ConditionLine {
    char szText[kLineBufferSize];
};

ConditionLine FormatConditionLine(int32_t position, int32_t prof, int32_t minLevel, int32_t maxLevel) {
    ConditionLine line;
    std::snprintf(line.szText, sizeof(line.szText), "位置%d     %s        %d级----%d级", position,
                  ProfessionNameOf(prof), minLevel, maxLevel);
    // A long text is cut by snprintf at a byte count, which may fall inside a two-byte character.
    EndAtWholeCharacter(line.szText);
    return line;
}

void SetNumber(XWindow& window, int32_t value) {
    // Room for any int32: the longest, -2147483648, takes 11 characters and the NUL.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    window.SetText(text);
}

bool OnlySpaces(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != ' ') {
            return false;
        }
    }
    return true;
}

// Levels run from 1 to 199 and the range must not be reversed: 1 to 120 passes, 50 to 40 fails.
// CommitRowEdit does not compare the two levels, so a reversed pair is first refused in Publish.
bool ConditionValid(const RecruitCondition& c) {
    return c.nMinLevel <= c.nMaxLevel && c.nMinLevel > 0 && c.nMaxLevel > 0 && c.nMinLevel < kLevelLimit &&
           c.nMaxLevel < kLevelLimit;
}

} // namespace

CCreateTeamWnd::~CCreateTeamWnd() = default;

bool CCreateTeamWnd::Create(IResObject* res) {
    // The array's size comes from kChildCount, not from the list: a pointer left out would still
    // compile and leave a null at the end, so the two change together.
    XWindow* const children[kChildCount] = {
        &m_btnClose,     &m_lblText1,     &m_editName,       &m_lblText3,   &m_editReadOnly4, &m_btnAdd,
        &m_btnDelete,    &m_btnModify,    &m_listConditions, &m_editProf,   &m_btnProfDrop,   &m_listProf,
        &m_editMinLevel, &m_editMaxLevel, &m_lblEditRow,     &m_btnPublish,
    };
    if (!CreateFromRes(res, children, kChildCount)) {
        return false;
    }
    m_editReadOnly4.SetEnabled(false);
    HideRowEditor();
    if (DataCenter() == nullptr) {
        LogNoDataCenter("CCreateTeamWnd::Create");
        return false;
    }
    // Added in ascending order, so that list index 0 is profession 1. OnProfPicked turns an index
    // back into a profession by adding kFirstProfession and relies on this.
    for (int32_t prof = kFirstProfession; prof < kFirstProfession + kProfessionCount; ++prof) {
        m_listProf.AddString(ProfessionNameOf(prof));
    }
    FinishCreate();

    ConnectSlot(m_btnAdd.GetClickSignal(), this, &CCreateTeamWnd::AddCondition);
    ConnectSlot(m_btnDelete.GetClickSignal(), this, &CCreateTeamWnd::DeleteCondition);
    ConnectSlot(m_btnModify.GetClickSignal(), this, &CCreateTeamWnd::ModifyCondition);
    ConnectSlot(m_btnProfDrop.GetClickSignal(), this, &CCreateTeamWnd::ToggleProfList);
    ConnectSlot(m_btnClose.GetClickSignal(), this, &CCreateTeamWnd::Hide);
    ConnectSlot(m_listProf.GetSelectSignal(), this, &CCreateTeamWnd::OnProfPicked);
    ConnectSlot(m_btnPublish.GetClickSignal(), this, &CCreateTeamWnd::Publish);
    ConnectSlot(m_editMinLevel.GetChangeSignal(), this, &CCreateTeamWnd::MarkChanged);
    ConnectSlot(m_editMaxLevel.GetChangeSignal(), this, &CCreateTeamWnd::MarkChanged);
    ConnectSlot(m_editName.GetChangeSignal(), this, &CCreateTeamWnd::MarkChanged);

    m_listConditions.SetItemHeight(AddClamped(m_listConditions.GetItemHeight(), kExtraLineHeight));
    return true;
}

// Both messages carry pointers in their integer parameters; what they point to has to stay alive
// until the call returns.
int32_t CCreateTeamWnd::OnMsg(int32_t nMsg, intptr_t nParam1, intptr_t nParam2) {
    ModuleEntry entry;
    switch (nMsg) {
    case kMsgFillConditions:
        CreateRecruitAnswer(reinterpret_cast<const uint8_t*>(nParam1),
                            reinterpret_cast<const uint8_t*>(nParam2));
        break;
    case kMsgOpenConditions:
        OnShow(reinterpret_cast<const RecruitEntry*>(nParam1));
        break;
    default:
        break;
    }
    return 0;
}

// The lines go before the conditions they point to. The row editor closes as well, since the line
// number it remembers no longer means anything.
void CCreateTeamWnd::EmptyConditions() {
    m_listConditions.ResetContent();
    m_lstConditions.clear();
    HideRowEditor();
}

void CCreateTeamWnd::AddConditionLine(int32_t position, RecruitCondition* condition) {
    m_listConditions.AddString(
        FormatConditionLine(position, condition->nProf, condition->nMinLevel, condition->nMaxLevel).szText,
        condition);
}

// A null entry opens an empty dialog. Without a data center it returns before touching anything,
// so the dialog keeps its contents and is not brought up.
void CCreateTeamWnd::OnShow(const RecruitEntry* entry) {
    if (DataCenter() == nullptr) {
        LogNoDataCenter("CCreateTeamWnd::OnShow");
        return;
    }
    EmptyConditions();
    m_editName.SetText("");
    if (entry != nullptr) {
        m_editName.SetText(entry->strName.c_str());
        int32_t position = 1;
        for (const RecruitCondition& condition : entry->lstConditions) {
            m_lstConditions.push_back(condition);
            AddConditionLine(position++, &m_lstConditions.back());
        }
    }
    // Cleared after the filling, so that a change signal raised by the texts set above does not
    // count as the player's own edit. Publish refuses to send until something is changed after
    // this.
    m_bChanged = 0;
    SetVisible(true);
    BringToTopLevel();
}

// Replaces the contents without showing or hiding the window. A null head, a count below 1 or null
// conditions all leave an empty name and no lines.
void CCreateTeamWnd::CreateRecruitAnswer(const uint8_t* conditions, const uint8_t* head) {
    if (DataCenter() == nullptr) {
        LogNoDataCenter("CCreateTeamWnd::CreateRecruitAnswer");
        return;
    }
    EmptyConditions();
    if (head == nullptr) {
        m_editName.SetText("");
        return;
    }
    const int32_t count = LoadI32(head + kHeadCountOffset);
    if (count < 1 || conditions == nullptr) {
        m_editName.SetText("");
        return;
    }
    // The name is shown and may be published again: a last half character is left out.
    char name[kNameFieldSize + 1];
    CopyToField(name, reinterpret_cast<const char*>(head + kHeadNameOffset), kNameFieldSize);
    name[NameLength(name)] = '\0';
    m_editName.SetText(name);
    // The records lie one after another, and conditions must hold as many of them as the head
    // counts: no length comes with the pointer.
    for (int32_t i = 0; i < count; ++i) {
        m_lstConditions.push_back(
            ReadRecruitCondition(conditions + sizeof(RecruitCondition) * static_cast<size_t>(i)));
        AddConditionLine(i + 1, &m_lstConditions.back());
    }
}

void CCreateTeamWnd::AddCondition() {
    if (m_lstConditions.size() >= kMaxConditions) {
        ShowLine("不能增加更多的条件!");
        return;
    }
    // The starting values, profession 1 from level 1 to 120, already pass ConditionValid, so a new
    // line can be published without being edited.
    m_lstConditions.push_back(kNewCondition);
    AddConditionLine(static_cast<int32_t>(m_lstConditions.size()), &m_lstConditions.back());
    m_bChanged = 1;
}

void CCreateTeamWnd::DeleteCondition() {
    const int32_t sel = m_listConditions.GetCurSel();
    if (sel < 0) {
        ShowLine("请选择要删除的条件!");
        return;
    }
    m_listConditions.DeleteString(sel);
    if (static_cast<size_t>(sel) < m_lstConditions.size()) {
        m_lstConditions.erase(std::next(m_lstConditions.begin(), sel));
    }
    // The position is part of each line's text, so the lines after the deleted one need new
    // numbers: with the first of three gone, the old 位置2 and 位置3 become 位置1 and 位置2.
    ReFillAll();
    m_bChanged = 1;
}

void CCreateTeamWnd::ReFillAll() {
    if (DataCenter() == nullptr) {
        LogNoDataCenter("CCreateTeamWnd::ReFillAll");
        return;
    }
    m_listConditions.ResetContent();
    int32_t position = 1;
    // Taken by reference: each line keeps the address of the element itself, through which
    // CommitRowEdit later writes.
    for (RecruitCondition& condition : m_lstConditions) {
        AddConditionLine(position++, &condition);
    }
}

void CCreateTeamWnd::ModifyCondition() {
    const int32_t sel = m_listConditions.GetCurSel();
    if (sel < 0) {
        ShowLine("请选择要修改的条件!");
        return;
    }
    const auto* condition = static_cast<const RecruitCondition*>(m_listConditions.GetItemData(sel));
    if (condition == nullptr) {
        return;
    }
    m_editProf.SetText(ProfessionNameOf(condition->nProf));
    SetNumber(m_editMinLevel, condition->nMinLevel);
    SetNumber(m_editMaxLevel, condition->nMaxLevel);

    // Wide: a tall line or a list far down may put the row past what int32 holds.
    const int64_t target = int64_t{m_listConditions.GetWindowRect().top} +
                           int64_t{sel} * m_listConditions.GetItemHeight() + kRowEditorInset;
    const int32_t dy = ClampToInt32(target - m_editProf.GetWindowRect().top);
    for (XWindow* part : {static_cast<XWindow*>(&m_editMinLevel), static_cast<XWindow*>(&m_editMaxLevel),
                          static_cast<XWindow*>(&m_lblEditRow), static_cast<XWindow*>(&m_btnProfDrop),
                          static_cast<XWindow*>(&m_listProf), static_cast<XWindow*>(&m_editProf)}) {
        part->MoveWindow(0, dy);
    }
    // The profession list was moved along but is not shown here; the drop button opens it.
    for (XWindow* part : {static_cast<XWindow*>(&m_editMinLevel), static_cast<XWindow*>(&m_editMaxLevel),
                          static_cast<XWindow*>(&m_lblEditRow), static_cast<XWindow*>(&m_btnProfDrop),
                          static_cast<XWindow*>(&m_editProf)}) {
        part->SetVisible(true);
    }
    // The commit relies on these two: the line to write back to, and the profession as a number,
    // since the box holds only its name.
    m_nEditRow = sel;
    m_nEditProf = condition->nProf;
}

void CCreateTeamWnd::ToggleProfList() {
    m_listProf.SetVisible(!m_listProf.IsVisible());
}

void CCreateTeamWnd::OnProfPicked(int32_t) {
    // A selection signal that arrives while the list is closed is not a pick by the player and
    // must not mark the dialog as changed.
    if (!m_listProf.IsVisible()) {
        return;
    }
    const int32_t picked = m_listProf.GetCurSel();
    // Without a selection the profession being edited stays, and its name is simply written again.
    if (picked >= 0) {
        m_nEditProf = picked + kFirstProfession;
    }
    m_listProf.SetVisible(false);
    m_editProf.SetText(ProfessionNameOf(m_nEditProf));
    m_bChanged = 1;
}

void CCreateTeamWnd::MarkChanged(int32_t) {
    m_bChanged = 1;
}

void CCreateTeamWnd::HideRowEditor() {
    m_editMinLevel.SetVisible(false);
    m_editMaxLevel.SetVisible(false);
    m_lblEditRow.SetVisible(false);
    m_listProf.SetVisible(false);
    m_btnProfDrop.SetVisible(false);
    m_editProf.SetVisible(false);
}

int32_t CCreateTeamWnd::OnMouseDown(int32_t button, int32_t flags, WPoint point) {
    ModuleEntry entry;
    if (!IsRowEditorOpen()) {
        return XMainWnd::OnMouseDown(button, flags, point);
    }
    const int64_t lineHeight = m_listConditions.GetItemHeight();
    const int64_t rowTop = int64_t{m_listConditions.GetWindowRect().top} + m_nEditRow * lineHeight;
    // The open list can reach below the edited line. Its presses are handled before the band test,
    // which would otherwise commit the row and close the list under the cursor.
    if (m_listProf.IsVisible() && m_listProf.PtInWindow(point)) {
        m_listProf.OnMouseDown(button, flags, point);
        return 0;
    }
    // Both edges belong to the edited line's band. A press on the close button drops the row
    // being edited, as Escape does; any other press outside the band keeps it.
    if (m_btnClose.IsVisible() && m_btnClose.PtInWindow(point)) {
        HideRowEditor();
    } else if (point.y < rowTop || point.y > rowTop + lineHeight) {
        CommitRowEdit();
    }
    return XMainWnd::OnMouseDown(button, flags, point);
}

// Out-of-range numbers are first corrected in the boxes and then read back from them: a minimum of
// 0 becomes 1 and a maximum of 150 becomes 120. Hiding the boxes beforehand does not matter, as
// their texts are still read.
void CCreateTeamWnd::CommitRowEdit() {
    HideRowEditor();
    const int32_t minLevel = ReadDecimal(m_editMinLevel.GetText());
    if (minLevel <= 0 || minLevel >= kLevelLimit) {
        m_editMinLevel.SetText("1");
    }
    const int32_t maxLevel = ReadDecimal(m_editMaxLevel.GetText());
    if (maxLevel <= 0 || maxLevel >= kMaxLevelLimit) {
        m_editMaxLevel.SetText("120");
    }
    auto* condition = static_cast<RecruitCondition*>(m_listConditions.GetItemData(m_nEditRow));
    if (condition == nullptr) {
        return;
    }
    condition->nProf = m_nEditProf;
    condition->nMinLevel = ReadDecimal(m_editMinLevel.GetText());
    condition->nMaxLevel = ReadDecimal(m_editMaxLevel.GetText());

    // The line is taken out and put back to change its text; the condition belongs to
    // m_lstConditions and outlives it. The count is now one lower: of three lines, editing row 2
    // leaves two, so the line is appended, while row 1 is inserted in its old place.
    m_listConditions.DeleteString(m_nEditRow);
    const ConditionLine line =
        FormatConditionLine(m_nEditRow + 1, condition->nProf, condition->nMinLevel, condition->nMaxLevel);
    if (m_nEditRow >= m_listConditions.GetCount()) {
        m_listConditions.AddString(line.szText, condition);
    } else {
        m_listConditions.InsertString(m_nEditRow, line.szText);
        m_listConditions.SetItemData(m_nEditRow, condition);
    }
    // Leaves no old pick behind for the next row. The list is already hidden, so OnProfPicked
    // ignores a signal from this.
    m_listProf.SetCurSel(-1);
}

// The checks run from the cheapest to the word filter, and each failure returns before the window
// is hidden, so the player's input stays for another try.
void CCreateTeamWnd::Publish() {
    if (m_bChanged == 0) {
        ShowLine("请设置招募条件!");
        return;
    }
    // At most 32 bytes of the box's text, cut between two characters, for the filter and the field.
    char name[kNameFieldSize + 1];
    CopyWholeToField(name, m_editName.GetText(), kNameFieldSize);
    // The array is one byte longer than the field: a name that fills the field still ends in a NUL
    // for the filter.
    name[kNameFieldSize] = '\0';
    if (m_lstConditions.empty()) {
        ShowLine("请设置队伍条件!");
        return;
    }
    const size_t nameLength = FieldLength(name);
    if (nameLength == 0) {
        ShowLine("请设置队伍名字!");
        return;
    }
    char filtered[kNameFieldSize] = {};
    int32_t verdict = 0;
    // When the call itself fails, nothing is sent and no line is shown; the dialog just stays
    // open.
    if (!FilterWords(name, filtered, static_cast<int32_t>(nameLength), &verdict)) {
        return;
    }
    if (verdict != 0) {
        ShowLine("名字中含有屏蔽字符,请重新输入!");
        return;
    }
    // The filter's output is measured anew, since it may differ from the name given and may fill
    // the field without a NUL.
    const size_t filteredLength = FieldLength(filtered);
    if (filteredLength == 0 || OnlySpaces(filtered, filteredLength)) {
        ShowLine("队伍名字不能都为空格!");
        return;
    }
    // The name field is the filter's output, cut between two characters like the name it was given:
    // no NUL when it fills all 32 bytes.
    char field[kNameFieldSize];
    CopyWholeToField(field, filtered, kNameFieldSize);

    constexpr uint8_t kSubType = kRecruitPublish;
    uint8_t buffer[kPublishBufferSize] = {};
    CMemStream stream(buffer, kPublishBufferSize);
    const uint8_t zeros[kHeadNameOffset - 1] = {};
    uint8_t count[4];
    StoreI32(count, static_cast<int32_t>(m_lstConditions.size()));
    // The message is the sub-type byte, zeros up to the name, the name field, the count and then
    // the records. The sub-type takes byte 0, hence one zero fewer than the name's offset. The
    // order must follow RecruitEntryHead, because nothing here seeks to an offset.
    bool written = stream.Write(&kSubType, 1) && stream.Write(zeros, sizeof(zeros)) &&
                   stream.Write(field, kNameFieldSize) && stream.Write(count, sizeof(count));
    for (const RecruitCondition& condition : m_lstConditions) {
        if (!ConditionValid(condition)) {
            ShowLine("条件设置有误");
            return;
        }
        uint8_t record[sizeof(RecruitCondition)];
        WriteRecruitCondition(record, condition);
        // After one failed write no later record is written, but the loop goes on checking the
        // remaining conditions.
        written = written && stream.Write(record, sizeof(record));
    }
    // More conditions than the request holds cannot be sent in part.
    if (!written) {
        ShowLine("条件设置有误");
        return;
    }
    // With the team closed nothing is sent, yet the window still hides. Tell gives the bytes
    // written, so the unused rest of the buffer stays out of the message.
    if (m_Team.IsOpen()) {
        m_Team.Requests().SendRecruitPublish(buffer, stream.Tell());
    }
    SetVisible(false);
}

// Drops a row being edited without writing it back; the name and the conditions stay in memory
// until the dialog is filled again.
void CCreateTeamWnd::Hide() {
    HideRowEditor();
    SetVisible(false);
}

void CCreateTeamWnd::OnEscape() {
    ModuleEntry entry;
    Hide();
}

void CCreateTeamWnd::OnActivate(bool active) {
    ModuleEntry entry;
    // Losing activation hides the dialog, except when the cursor is over the partner window, so
    // that the player can press there and keep both open. The partner is looked at only while the
    // team is open. A row editor left open here is closed by the next OnShow.
    if (!active && (!m_Team.IsOpen() || m_pPartner == nullptr || !IsCursorOver(*m_pPartner))) {
        SetVisible(false);
    }
    XMainWnd::OnActivate(active);
}

bool CCreateTeamWnd::IsTransparent(WPoint point) {
    return !PtInWindow(point);
}
