#pragma once

#include "host/ActionService.h"
#include "host/Character.h"
#include "host/DataServices.h"
#include "host/HostTypes.h"
#include "host/Messaging.h"
#include "host/PeerServices.h"
#include "host/UIRouter.h"

// Everything the host offers the module. The virtual operations answer a service or null; the
// fields are service pointers, null when the host does not offer the service.
class HostServices {
public:
    virtual IEventNotifier* GetEventNotifier() = 0;
    virtual IMessageOutput* GetMessageOutput() = 0;
    virtual IEventHub* GetEventHub() = 0;
    virtual ISocialService* GetSocialService() = 0;
    virtual ITradeService* GetTradeService() = 0;
    virtual IWordFilter* GetWordFilter() = 0;
    virtual IFamilyService* GetFamilyService() = 0;
    virtual IBattleTeamService* GetBattleTeamService() = 0;

    WindowHandle m_hMainWnd = nullptr;
    INetOutput* m_pNetOutput = nullptr;
    ISceneManager* m_pSceneManager = nullptr;
    ILogSink* m_pLogSink = nullptr;
    IUIPackageLoader* m_pPackageLoader = nullptr;
    IScriptTableLoader* m_pScriptLoader = nullptr;
    ITimerService* m_pTimerService = nullptr;
    IResourceManager* m_pResourceManager = nullptr;
    ICharacter* m_pLocalPlayer = nullptr;
    IUIRouter* m_pUIRouter = nullptr;
    IDataCenter* m_pDataCenter = nullptr;
    IActionService* m_pActionService = nullptr;

protected:
    ~HostServices() = default;
};
