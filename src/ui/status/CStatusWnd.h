#pragma once

#include "host/TimerListener.h"
#include "tavrel/TeamMemberInfo.h"
#include "toolkit/XMainWnd.h"
#include "toolkit/XStaticBitmap.h"
#include "ui/controls/ProgressBarEx.h"
#include "ui/status/CBuffIcon.h"

#include <cstdint>

class CLineBuffer;
class HostServices;
class IBuffList;
class IResObject;
class IStatusWndListener;
class TeamContext;

// One teammate on the game screen: portrait, leader mark, HP and MP bars, three buff places and the
// name above. While shown it follows the member's character every 500 ms.
class CStatusWnd : public XMainWnd, public ITimerListener {
public:
    static constexpr int32_t kBuffIconCount = 3;

    // The team gives the leader mark, the whereabouts and the location query.
    explicit CStatusWnd(TeamContext& team);
    ~CStatusWnd() override;

    // Ends the refresh timer and leaves the desktop, for a module that is going away.
    void Shutdown(HostServices& host);

    // The pointer goes through the empty buff places.
    bool IsTransparent(WPoint point) override;
    // Starts the refresh timer when shown, ends it when hidden.
    void SetVisible(bool visible) override;
    // Every press goes to the click listener; the toolkit gets none.
    int32_t OnMouseDown(int32_t button, int32_t flags, WPoint point) override;
    // HP and MP figures over the bars, the member's whereabouts elsewhere.
    int32_t OnMouseMove(int32_t button, int32_t flags, WPoint point) override;
    int32_t OnMouseEnter() override;
    // The member's name, centred above the window.
    void OnDraw(ICanvas* canvas, const WRect& rect) override;
    // The name lies outside the window: a paint of what was invalidated that covers the name but
    // not the window draws it here.
    void OnPaint(ICanvas* canvas) override;

    // ITimerListener: the refresh step.
    void OnTimer(int32_t arg) override;

    // Builds the window and its children from the status description.
    bool Create(IResObject* res);
    void LayoutChildren();
    void SetMember(const TeamMemberInfo& member);
    // Only while visible.
    void RefreshLeaderMark();
    void SetClickListener(IStatusWndListener* listener) { m_pClickListener = listener; }

    void SetHPRange(int32_t min, int32_t max) { m_HPBar.SetRange(min, max); }
    void SetMPRange(int32_t min, int32_t max) { m_MPBar.SetRange(min, max); }
    void SetHPPos(int32_t pos) { m_HPBar.SetPos(pos); }
    void SetMPPos(int32_t pos) { m_MPBar.SetPos(pos); }
    // The first three buffs of the list, left to right; the places left over are emptied.
    void UpdateBuffIcons(IBuffList* buffs);

    const TeamMemberInfo& GetMember() const { return m_Member; }

private:
    bool HasObject() const;
    // Where the name is drawn; empty without a font.
    WRect NameRect() const;
    void DrawName(ICanvas* canvas) const;
    // Whether the paint in progress covers any of the band above the window that holds the name.
    bool NameBandPainted() const;
    void InvalidName();
    // Fills the tooltip line for the point and answers 1; 0 when there is none; -1 when the move
    // is to be swallowed.
    int32_t BuildToolTipLine(WPoint point, CLineBuffer& line) const;

    TeamContext& m_Team;
    TeamMemberInfo m_Member;
    XStaticBitmap m_Portrait;
    XStaticBitmap m_LeaderMark;
    ProgressBarEx m_HPBar;
    ProgressBarEx m_MPBar;
    CBuffIcon m_BuffIcons[kBuffIconCount];
    // Whether the paint in progress gave OnDraw its call.
    bool m_bNameDrawn = false;
    IStatusWndListener* m_pClickListener = nullptr;
};
