#pragma once

#include "ui/status/CStatusWnd.h"

#include <cstdint>

class HostServices;
class IStatusWndListener;
class IUIPackage;
class TeamContext;

// The four teammate status windows: built at start-up, stacked top to bottom, and handed to the
// other members whenever the team changes.
class CStatusPanel {
public:
    static constexpr int kWindowCount = 4;

    explicit CStatusPanel(TeamContext& team);
    CStatusPanel(const CStatusPanel&) = delete;
    CStatusPanel& operator=(const CStatusPanel&) = delete;

    // Builds every window from the status description; a press on one goes to the listener.
    bool Create(IUIPackage* package, IStatusWndListener* listener);
    // Ends the windows' timers and takes them off the desktop, the last window first.
    void Shutdown(HostServices& host);

    void Hide();
    // Gives each other member of the roster a status window, in roster order.
    void Refresh();
    void RefreshLeaderMarks();

    CStatusWnd& Window(int index) { return m_Windows[index]; }

private:
    TeamContext& m_Team;
    CStatusWnd m_Windows[kWindowCount];
    // Counts the refreshes, so that one can tell that another ran inside it.
    uint32_t m_nRefreshes = 0;
};
