/*
 * Forwards the module's requests to the host's services, looking each service up again on every
 * call so that no service pointer is kept past a release. Functions that take a HostServices use
 * it directly; the others get it from Host(), which yields null once the entered module is
 * released. A missing service turns a request into no action, and a query into null, false or -1.
 */
#include "core/HostCalls.h"

#include "core/ModuleEntry.h"

// CTavrel sets this when its start-up begins and clears it in Release. Read it through Host(),
// which adds the test for a live module.
HostServices* g_pHost = nullptr;

namespace {

IUIRouter* Router() {
    HostServices* host = Host();
    return host != nullptr ? host->m_pUIRouter : nullptr;
}

IEventHub* Hub() {
    HostServices* host = Host();
    return host != nullptr ? host->GetEventHub() : nullptr;
}

ITimerService* Timers() {
    HostServices* host = Host();
    return host != nullptr ? host->m_pTimerService : nullptr;
}

// Two lookups, either of which may give null: the social service, then the master service it hands
// out.
IMasterService* Master() {
    HostServices* host = Host();
    ISocialService* social = host != nullptr ? host->GetSocialService() : nullptr;
    return social != nullptr ? social->GetMasterService() : nullptr;
}

} // namespace

IUIPackage* OpenUIPackage(HostServices& host, const char* path, const char* key) {
    return host.m_pPackageLoader != nullptr ? host.m_pPackageLoader->OpenPackage(path, 0, key) : nullptr;
}

// False covers both a missing loader and a load that answered 0; the caller cannot tell them
// apart.
bool LoadScriptTable(HostServices& host, const char* path, ITableSink* sink) {
    return host.m_pScriptLoader != nullptr && host.m_pScriptLoader->LoadTable(path, sink) != 0;
}

// The hub's non-zero answer becomes true. Removal takes the same listener, type and code.
bool AddHubListener(HostServices& host, IPacketListener* listener, int32_t type, int32_t code) {
    IEventHub* hub = host.GetEventHub();
    return hub != nullptr && hub->AddListener(listener, type, code) != 0;
}

void RemoveHubListener(HostServices& host, IPacketListener* listener, int32_t type, int32_t code) {
    if (IEventHub* hub = host.GetEventHub()) {
        hub->RemoveListener(listener, type, code);
    }
}

bool AddActionListener(HostServices& host, IActionListener* listener, uint16_t action, int32_t channel,
                       const char* name) {
    return host.m_pActionService != nullptr &&
           host.m_pActionService->AddActionListener(listener, action, channel, 0, name) != 0;
}

bool RemoveActionListener(HostServices& host, IActionListener* listener, uint16_t action, int32_t channel) {
    return host.m_pActionService != nullptr &&
           host.m_pActionService->RemoveActionListener(listener, action, channel, 0) != 0;
}

// Works without Host(), so it still reaches the timer service during teardown, when Host() already
// answers null.
void RemoveHostTimer(HostServices& host, ITimerListener* listener) {
    if (host.m_pTimerService != nullptr) {
        host.m_pTimerService->RemoveTimer(0, listener);
    }
}

// The pointer alone is not enough. An entry begun in life 0 that sees a release, which raises the
// life to 1, gets null here even if a new module has set g_pHost again by then. Code outside every
// entry counts as live and gets g_pHost as it stands.
HostServices* Host() {
    return ModuleEntry::Live() ? g_pHost : nullptr;
}

ICharacter* LocalPlayer() {
    HostServices* host = Host();
    return host != nullptr ? host->m_pLocalPlayer : nullptr;
}

bool HasMessageOutput() {
    HostServices* host = Host();
    return host != nullptr && host->GetMessageOutput() != nullptr;
}

void ShowLine(const char* text) {
    HostServices* host = Host();
    if (IMessageOutput* output = host != nullptr ? host->GetMessageOutput() : nullptr) {
        output->ShowMessage(0, text);
    }
}

void NotifyEvent(int32_t event) {
    HostServices* host = Host();
    if (IEventNotifier* notifier = host != nullptr ? host->GetEventNotifier() : nullptr) {
        notifier->Notify(event, 0, 0, 0);
    }
}

void SendToNetwork(const void* data, int32_t length) {
    HostServices* host = Host();
    if (host != nullptr && host->m_pNetOutput != nullptr) {
        host->m_pNetOutput->Send(data, length);
    }
}

// The local player goes along as the host holds it at this moment; it is not tested for null here.
void PostTeamAction(const void* data, int32_t length, int32_t action, int32_t channel) {
    HostServices* host = Host();
    if (host != nullptr && host->m_pActionService != nullptr) {
        host->m_pActionService->PostAction(data, length, action, channel, host->m_pLocalPlayer);
    }
}

void PostToWindow(int32_t window, int32_t code, intptr_t param1, intptr_t param2) {
    if (IUIRouter* router = Router()) {
        router->Post(window, code, param1, param2);
    }
}

void PostCommandToWindow(int32_t window, int32_t code, intptr_t param1, intptr_t param2) {
    if (IUIRouter* router = Router()) {
        router->PostCommand(window, code, param1, param2);
    }
}

void ShowHostWindow(int32_t window, int32_t show) {
    if (IUIRouter* router = Router()) {
        router->Show(window, show);
    }
}

bool HasUIRouter() {
    return Router() != nullptr;
}

int32_t UIRouterMode() {
    IUIRouter* router = Router();
    return router != nullptr ? router->GetMode() : -1;
}

// True says only that the request reached the router, whose own answer is not looked at. On false
// the listener was handed to nobody and stays with the caller.
bool OpenConfirmBox(const char* text, IPopBoxListener* listener, int32_t boxId) {
    IUIRouter* router = Router();
    if (router == nullptr) {
        return false;
    }
    router->OpenConfirmBox(text, 1, 2, 0, listener, 0, 0, 0, boxId);
    return true;
}

bool HasEventHub() {
    return Hub() != nullptr;
}

// The hub's answer is passed on unchanged; it is the handle that WithdrawNotice takes to remove
// this one notice, while WithdrawNotices removes by type.
int32_t PostNotice(int32_t type, const void* data, int32_t length) {
    IEventHub* hub = Hub();
    return hub != nullptr ? hub->PostNotice(type, data, length) : -1;
}

void WithdrawNotice(int32_t handle) {
    if (IEventHub* hub = Hub()) {
        hub->WithdrawNotice(handle);
    }
}

void WithdrawNotices(int32_t type) {
    if (IEventHub* hub = Hub()) {
        hub->WithdrawNotices(type);
    }
}

void AddHostTimer(ITimerListener* listener, int32_t intervalMs, const char* name) {
    if (ITimerService* timers = Timers()) {
        timers->AddTimer(0, listener, intervalMs, name);
    }
}

void RemoveHostTimer(ITimerListener* listener) {
    if (ITimerService* timers = Timers()) {
        timers->RemoveTimer(0, listener);
    }
}

IBitmap* IconBitmap(int32_t key) {
    return IconBitmapOf(Host(), key);
}

// Takes the host as given, null included, and does not ask whether the module is live; IconBitmap
// adds that test by passing Host().
IBitmap* IconBitmapOf(HostServices* host, int32_t key) {
    IResourceManager* resources = host != nullptr ? host->m_pResourceManager : nullptr;
    // The key is passed by address with its size, 4 bytes. It points at this function's own
    // parameter, so it is valid only during the call.
    IResource* icon =
        resources != nullptr ? resources->GetResource(kResourceIcon, &key, sizeof(key)) : nullptr;
    return icon != nullptr ? icon->GetBitmap() : nullptr;
}

IDataCenter* DataCenter() {
    HostServices* host = Host();
    return host != nullptr ? host->m_pDataCenter : nullptr;
}

// Null when the scene, its table, the object or its type is missing, and also for an object of
// another kind, so callers need just one test.
ICharacter* FindPlayerObject(uint32_t idLow, uint32_t idHigh) {
    HostServices* host = Host();
    if (host == nullptr || host->m_pSceneManager == nullptr) {
        return nullptr;
    }
    IObjectTable* table = host->m_pSceneManager->GetObjectTable();
    ISceneObject* object = table != nullptr ? table->FindObject(idLow, idHigh) : nullptr;
    ITypeInfo* type = object != nullptr ? object->GetTypeInfo() : nullptr;
    // The static_cast below checks nothing at run time; this comparison is what makes it valid, so
    // it has to come first.
    if (type == nullptr || type->GetKind() != kKindPlayerCharacter) {
        return nullptr;
    }
    // The host hands player characters out as the scene objects they are.
    return static_cast<ICharacter*>(object);
}

bool HasMasterService() {
    return Master() != nullptr;
}

void AskToBeApprentice(int32_t roleId) {
    if (IMasterService* master = Master()) {
        master->AskToBeApprentice(roleId);
    }
}

void TakeApprentice(int32_t roleId) {
    if (IMasterService* master = Master()) {
        master->TakeApprentice(roleId);
    }
}

// Uses the social service itself, not the master service behind it, so it works even when
// HasMasterService is false.
void AddFriend(int32_t roleId) {
    HostServices* host = Host();
    if (ISocialService* social = host != nullptr ? host->GetSocialService() : nullptr) {
        social->AddFriend(roleId);
    }
}

void RequestTrade(uint32_t idLow, uint32_t idHigh) {
    HostServices* host = Host();
    if (ITradeService* trade = host != nullptr ? host->GetTradeService() : nullptr) {
        trade->RequestTrade(idLow, idHigh);
    }
}

void InviteToFamily(int32_t roleId) {
    HostServices* host = Host();
    if (IFamilyService* family = host != nullptr ? host->GetFamilyService() : nullptr) {
        family->InviteToFamily(roleId);
    }
}

void InviteToBattleTeam(int32_t roleId) {
    HostServices* host = Host();
    if (IBattleTeamService* battleTeam = host != nullptr ? host->GetBattleTeamService() : nullptr) {
        battleTeam->InviteToBattleTeam(roleId);
    }
}

// On false, neither output32 nor verdict has been written, so test the result before reading them.
// With a filter, verdict is written without a null test.
bool FilterWords(const char* input, char* output32, int32_t inputLength, int32_t* verdict) {
    HostServices* host = Host();
    IWordFilter* filter = host != nullptr ? host->GetWordFilter() : nullptr;
    if (filter == nullptr) {
        return false;
    }
    *verdict = filter->Filter(input, output32, inputLength, 0);
    return true;
}
