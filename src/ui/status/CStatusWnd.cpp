/*
 * Runs one teammate's status window: it keeps the member's record, follows that member's character
 * on a host timer, and answers the pointer with tooltips and click notices. SetMember stores the
 * record and SetVisible starts the timer; each tick then finds the character by object id and
 * feeds the bars and buff places. The tooltips read those bars, or the roster's location for the
 * member. The name lies outside the window's rectangle, so OnDraw and OnPaint share a flag that
 * settles which of them draws it. Create comes first, and LayoutChildren follows once the window
 * has its position.
 */
#include "ui/status/CStatusWnd.h"

#include "common/FixedText.h"
#include "core/HostCalls.h"
#include "core/ModuleEntry.h"
#include "host/Character.h"
#include "tavrel/Listeners.h"
#include "tavrel/Tavrel.h"
#include "team/CTeamRequests.h"
#include "team/CTeamRoster.h"
#include "team/TeamContext.h"
#include "toolkit/ICanvas.h"
#include "toolkit/IResObject.h"
#include "toolkit/ITTFont.h"
#include "toolkit/WinFunctions.h"
#include "toolkit/XDesktop.h"
#include "toolkit/XToolTip.h"
#include "ui/controls/ResWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t kRefreshIntervalMs = 500;
constexpr const char* kTimerName = "CStatusWnd::SetVisible";

enum : int32_t { kPortraitOnline = 2, kPortraitOffline = 3 };

// Which child description each control is built from.
enum : int32_t {
    kChildPortrait = 0,
    kChildHPBar = 1,
    kChildMPBar = 2,
    kChildBuffIcon = 3,
    kChildLeaderMark = 4
};

// In 5-6-5 bits the channels become 31, 61 and 25: 0xF800 + 0x07A0 + 0x19 = 0xFFB9, which the
// assertion below pins.
constexpr WPixel kNameColor = MakeWPixel(255, 245, 200);
static_assert(kNameColor == 0xFFB9);

constexpr int32_t kToolTipOffsetX = 30;
constexpr int32_t kToolTipOffsetY = 5;

// Child places relative to the window's top-left corner: x, y, width, height.
struct ChildPlace {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
constexpr ChildPlace kPortraitPlace{3, 3, 34, 34};
constexpr ChildPlace kLeaderMarkPlace{0, 0, 20, 25};
constexpr ChildPlace kHPBarPlace{43, 5, 50, 6};
constexpr ChildPlace kMPBarPlace{43, 13, 50, 6};
// The places step by 17 with a width of 15, which leaves gaps of 2; the last ends at 92, just
// inside the bars' right edge at 93.
constexpr ChildPlace kBuffIconPlaces[CStatusWnd::kBuffIconCount] = {
    {43, 22, 15, 15}, {60, 22, 15, 15}, {77, 22, 15, 15}};

// Adds in 64 bits so that a window near the int32 limits is clamped instead of overflowing. With
// the window at (100, 200), the second buff place becomes 160, 222 to 175, 237.
void Place(XWindow& child, const WRect& parent, const ChildPlace& place) {
    const int64_t left = int64_t{parent.left} + place.x;
    const int64_t top = int64_t{parent.top} + place.y;
    child.SetWindowPos(ClampedRect(left, top, left + place.width, top + place.height));
}

// A maximum of 0 counts as not yet known and gives question marks. With a two-letter label the
// longest text is 2 + 2 + 11 + 3 + 11 = 29 characters, so the buffer holds it.
void AppendBarLine(CLineBuffer& line, const char* label, const ProgressBarEx& bar) {
    char text[40];
    if (bar.GetMax() == 0) {
        std::snprintf(text, sizeof(text), "%s: ? / ?", label);
    } else {
        std::snprintf(text, sizeof(text), "%s: %d / %d", label, bar.GetPos(), bar.GetMax());
    }
    line.Append(text);
}

} // namespace

// Both id halves start as "no object", so a tick that comes before SetMember just ends the timer.
CStatusWnd::CStatusWnd(TeamContext& team)
    : m_Team(team), m_Member{0, kNoObjectHalf, kNoObjectHalf, 0, {}, 0} {}

CStatusWnd::~CStatusWnd() = default;

// The timer is registered under this object's address, so it is removed before the window leaves
// its parent.
void CStatusWnd::Shutdown(HostServices& host) {
    RemoveHostTimer(host, this);
    SetParent(nullptr);
}

bool CStatusWnd::Create(IResObject* res) {
    if (res == nullptr || !InitResWindow(nullptr, this, res)) {
        return false;
    }
    // The stock properties name the window's frame image; the toolkit loads it on request.
    LoadAllImage();
    if (!CreateResChild(this, &m_Portrait, res->GetChild(kChildPortrait)) ||
        !CreateResChild(this, &m_HPBar, res->GetChild(kChildHPBar)) ||
        !CreateResChild(this, &m_MPBar, res->GetChild(kChildMPBar))) {
        return false;
    }
    // All three icons are built from one description, so only LayoutChildren gives them their
    // separate places.
    for (CBuffIcon& icon : m_BuffIcons) {
        if (!CreateResChild(this, &icon, res->GetChild(kChildBuffIcon))) {
            return false;
        }
    }
    if (!CreateResChild(this, &m_LeaderMark, res->GetChild(kChildLeaderMark))) {
        return false;
    }
    // The name stands above the window, centred on it but kept on the desktop: a band across
    // the desktop holds it wherever the window goes.
    if (ITTFont* font = GetFont()) {
        // Half the int32 maximum leaves as much again for the window's own coordinates before a
        // sum could overflow.
        constexpr int32_t kAcross = std::numeric_limits<int32_t>::max() / 2;
        SetOverhang(WRect{-kAcross, -font->GetHeight(), kAcross, 0});
    }
    return true;
}

void CStatusWnd::LayoutChildren() {
    const WRect& rc = GetWindowRect();
    Place(m_Portrait, rc, kPortraitPlace);
    Place(m_LeaderMark, rc, kLeaderMarkPlace);
    Place(m_HPBar, rc, kHPBarPlace);
    Place(m_MPBar, rc, kMPBarPlace);
    for (int32_t i = 0; i < kBuffIconCount; ++i) {
        Place(m_BuffIcons[i], rc, kBuffIconPlaces[i]);
    }
}

void CStatusWnd::SetVisible(bool visible) {
    XMainWnd::SetVisible(visible);
    if (visible) {
        AddHostTimer(this, kRefreshIntervalMs, kTimerName);
    } else {
        RemoveHostTimer(this);
    }
}

// NameRect measures the stored name, so a rename invalidates twice: before the copy for the old
// text's area, and after it for the new one's. Both are needed, as a short name replacing a long
// one would otherwise leave its ends on screen. The bytes are compared only when the lengths
// agree, which keeps the read inside both fields.
void CStatusWnd::SetMember(const TeamMemberInfo& member) {
    const bool renamed = NameLength(member.szName) != NameLength(m_Member.szName) ||
                         std::memcmp(member.szName, m_Member.szName, NameLength(member.szName)) != 0;
    if (renamed) {
        InvalidName();
    }
    m_Member = member;
    if (renamed) {
        InvalidName();
    }
    IDataCenter* data = DataCenter();
    if (data == nullptr) {
        return;
    }
    const int32_t variant = m_Member.bOnline ? kPortraitOnline : kPortraitOffline;
    if (const int32_t key = data->GetPortraitIcon(m_Member.nHeadKey, variant)) {
        if (IBitmap* portrait = IconBitmap(key)) {
            m_Portrait.SetBitmap(portrait);
        }
    }
    // Only the tooltip's owner is set here; the buffs themselves come from the character on a
    // tick.
    for (CBuffIcon& icon : m_BuffIcons) {
        icon.SetOwner(m_Member.nObjIdLow, m_Member.nObjIdHigh);
    }
    m_LeaderMark.SetVisible(m_Team.IsLeader(m_Member.nRoleId));
}

void CStatusWnd::RefreshLeaderMark() {
    if (!IsVisible()) {
        return;
    }
    m_LeaderMark.SetVisible(m_Team.IsLeader(m_Member.nRoleId));
}

// Only both halves together mean "no object"; an id with just one half at that value is a real
// one.
bool CStatusWnd::HasObject() const {
    return !(m_Member.nObjIdLow == kNoObjectHalf && m_Member.nObjIdHigh == kNoObjectHalf);
}

// A member without an object id ends the timer, and only another SetVisible(true) starts it again.
// A character that is not found keeps the timer running, so the bars hold their last figures and
// the next tick looks again.
void CStatusWnd::OnTimer(int32_t) {
    ModuleEntry entry;
    if (!HasObject()) {
        RemoveHostTimer(this);
        return;
    }
    ICharacter* character = FindPlayerObject(m_Member.nObjIdLow, m_Member.nObjIdHigh);
    if (character == nullptr) {
        return;
    }
    if (character->GetRoleId() != m_Member.nRoleId) {
        // Another character has the object id now: the next tick ends the timer.
        m_Member.nObjIdLow = kNoObjectHalf;
        m_Member.nObjIdHigh = kNoObjectHalf;
        return;
    }
    // The ranges go in before the positions, so that each new value meets its new maximum.
    SetHPRange(0, character->GetAttribute(kAttrMaxHP));
    SetMPRange(0, character->GetAttribute(kAttrMaxMP));
    SetHPPos(character->GetAttribute(kAttrHP));
    SetMPPos(character->GetAttribute(kAttrMP));
    UpdateBuffIcons(static_cast<IBuffList*>(character->GetList(kListBuffs)));
}

// A null entry uses up no place: a list of null, A, B fills the first two places and empties the
// third. A null list leaves the icons as they are.
void CStatusWnd::UpdateBuffIcons(IBuffList* buffs) {
    if (buffs == nullptr) {
        return;
    }
    int32_t filled = 0;
    for (int32_t index = 0; index < buffs->GetCount() && filled < kBuffIconCount; ++index) {
        if (IBuffEntry* buff = buffs->GetItem(index)) {
            m_BuffIcons[filled++].SetBuff(buff->GetIconKey(), buff->GetIndex());
        }
    }
    for (; filled < kBuffIconCount; ++filled) {
        m_BuffIcons[filled].ClearBuff();
    }
}

bool CStatusWnd::IsTransparent(WPoint point) {
    for (CBuffIcon& icon : m_BuffIcons) {
        if (WinPtInRect(&icon.GetWindowRect(), point)) {
            return icon.IsTransparent(point);
        }
    }
    return XMainWnd::IsTransparent(point);
}

// The listener gets a pointer to the window's own record, which the next SetMember overwrites; it
// must copy what it wants to keep.
int32_t CStatusWnd::OnMouseDown(int32_t button, int32_t flags, WPoint point) {
    ModuleEntry entry;
    if (m_pClickListener != nullptr) {
        m_pClickListener->OnStatusWndClick(button, flags, point.x, point.y, &m_Member);
    }
    return 0;
}

int32_t CStatusWnd::BuildToolTipLine(WPoint point, CLineBuffer& line) const {
    if (WinPtInRect(&m_HPBar.GetWindowRect(), point)) {
        AppendBarLine(line, "HP", m_HPBar);
        return 1;
    }
    if (WinPtInRect(&m_MPBar.GetWindowRect(), point)) {
        AppendBarLine(line, "MP", m_MPBar);
        return 1;
    }
    // A closed team and an unknown location both give -1, and then the move goes on to the toolkit
    // without a tooltip.
    const int32_t location = m_Team.IsOpen() ? m_Team.Roster().GetLocation(m_Member.nRoleId) : -1;
    if (location == -1) {
        return 0;
    }
    IDataCenter* data = DataCenter();
    const char* record = data != nullptr ? data->GetLocation(location) : nullptr;
    if (record == nullptr) {
        return -1;
    }
    // A long location is cut at a whole character.
    line.Append("队友: ")
        .AppendField(m_Member.szName)
        .Append("(")
        .Append(record + kLocationNameOffset)
        .Append(")");
    return 1;
}

int32_t CStatusWnd::OnMouseMove(int32_t button, int32_t flags, WPoint point) {
    ModuleEntry entry;
    CLineBuffer line;
    const int32_t built = BuildToolTipLine(point, line);
    if (built < 0) {
        return 0;
    }
    if (built > 0) {
        XDesktop* desktop = GetDesktop();
        if (XToolTip* tip = desktop != nullptr ? desktop->GetSysToolTip() : nullptr) {
            tip->SetText(line.Text());
            tip->Show(AddClamped(point.x, kToolTipOffsetX), AddClamped(point.y, kToolTipOffsetY), this);
        }
    }
    return XMainWnd::OnMouseMove(button, flags, point);
}

// For an offline member the stored location is dropped, so that the tooltip does not go on showing
// an old place.
int32_t CStatusWnd::OnMouseEnter() {
    ModuleEntry entry;
    if (m_Team.IsOpen()) {
        if (m_Member.bOnline) {
            m_Team.Requests().SendLocationQuery();
        } else {
            m_Team.Roster().SetLocation(m_Member.nRoleId, -1);
        }
    }
    return XMainWnd::OnMouseEnter();
}

// A window at left 100, top 200 and 100 wide, with a name 60 wide and 12 high, gives 120, 188 to
// 180, 200. The name's bottom edge is the window's top. The buffer has one byte more than the
// field, since a name may fill the field without a terminator.
WRect CStatusWnd::NameRect() const {
    ITTFont* font = GetFont();
    if (font == nullptr) {
        return WRect{0, 0, 0, 0};
    }
    char name[kNameFieldSize + 1];
    const size_t length = NameLength(m_Member.szName);
    std::memcpy(name, m_Member.szName, length);
    name[length] = '\0';

    const WRect& rc = GetWindowRect();
    const int32_t height = font->GetHeight();
    const int32_t width = font->GetTextWidth(name);
    int64_t left = int64_t{rc.left} + RectWidth(rc) / 2 - width / 2;
    // A long name over a frame near the desktop's edge stays on the desktop.
    if (const XDesktop* desktop = GetDesktop()) {
        const WRect& screen = desktop->GetWindowRect();
        // The left limit is applied last, so a name wider than the desktop starts at its left edge
        // and runs over on the right.
        left = std::max<int64_t>(std::min<int64_t>(left, int64_t{screen.right} - width), screen.left);
    }
    const int32_t top = AddClamped(rc.top, -int64_t{height});
    const int32_t x = ClampToInt32(left);
    return WRect{x, top, AddClamped(x, width), rc.top};
}

void CStatusWnd::InvalidName() {
    const WRect rect = NameRect();
    InvalidRect(&rect);
}

void CStatusWnd::DrawName(ICanvas* canvas) const {
    ITTFont* font = GetFont();
    if (canvas == nullptr || font == nullptr) {
        return;
    }
    char name[kNameFieldSize + 1];
    const size_t length = NameLength(m_Member.szName);
    std::memcpy(name, m_Member.szName, length);
    name[length] = '\0';
    const WRect clip = NameRect();
    canvas->DrawText(font, name, clip.left, clip.top, kNameColor, &clip, 0);
}

// The band spans the full width, so true means only that the name may be touched. Without a font
// the band has no height and the answer is false.
bool CStatusWnd::NameBandPainted() const {
    // The band that holds the name costs no text measure.
    const WRect& rc = GetWindowRect();
    ITTFont* font = GetFont();
    const WRect band = ClipToPaint(WRect{std::numeric_limits<int32_t>::min(),
                                         AddClamped(rc.top, font != nullptr ? -font->GetHeight() : 0),
                                         std::numeric_limits<int32_t>::max(), rc.top});
    return band.left < band.right && band.top < band.bottom;
}

// The flag is set even when the band is not painted: it records that this call came, so OnPaint
// need not draw the name again.
void CStatusWnd::OnDraw(ICanvas* canvas, const WRect&) {
    m_bNameDrawn = true;
    if (NameBandPainted()) {
        DrawName(canvas);
    }
}

// The flag is cleared before the base paint, which may call OnDraw. If it did not, the name is
// drawn here, after the cheap band test and then the exact one that measures the text.
void CStatusWnd::OnPaint(ICanvas* canvas) {
    m_bNameDrawn = false;
    XMainWnd::OnPaint(canvas);
    if (m_bNameDrawn || !IsVisible()) {
        return;
    }
    // The children lie inside the window, so the name goes over nothing of theirs.
    if (!NameBandPainted()) {
        return;
    }
    const WRect name = ClipToPaint(NameRect());
    if (name.left < name.right && name.top < name.bottom) {
        DrawName(canvas);
    }
}
