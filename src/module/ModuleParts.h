#pragma once

#include "module/CBoardCloseListener.h"
#include "module/CTeamMsgHandler.h"
#include "popup/CPopBoxController.h"
#include "portrait/CHeadTable.h"
#include "recruit/CCreateTeamWnd.h"
#include "recruit/CTeamRecruitWnd.h"
#include "team/CTeamRoster.h"
#include "team/TeamContext.h"
#include "ui/menu/CPlayerMenu.h"
#include "ui/status/CStatusPanel.h"

// Every part of the module, each handed what it needs of the others when it is made. They are
// destroyed in the reverse order of their declaration, the board closer first.
struct ModuleParts {
    // The handler is made before the context that hands its requests to the parts.
    ModuleParts()
        : msgHandler(roster, team, popBoxes, statusPanel, playerMenu), team(roster, msgHandler),
          playerMenu(team), statusPanel(team), popBoxes(msgHandler), recruitWnd(team), createTeamWnd(team) {
        recruitWnd.SetPartner(&createTeamWnd);
        createTeamWnd.SetPartner(&recruitWnd);
    }

    CTeamMsgHandler msgHandler;
    CTeamRoster roster;
    TeamContext team;
    CPlayerMenu playerMenu;
    CStatusPanel statusPanel;
    CHeadTable headTable;
    CPopBoxController popBoxes;
    CTeamRecruitWnd recruitWnd;
    CCreateTeamWnd createTeamWnd;
    CBoardCloseListener boardCloser;
};
