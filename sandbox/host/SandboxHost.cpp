/*
 * Builds one in-memory set of host services around a shared trace, hook set and world, and gives a
 * module a single object through which it reaches them. Services() refreshes that object's fields,
 * StartModule passes it to the module's create function, and the module's calls then land in the
 * members of Impl. In the other direction, the Deliver methods, AnswerBox and Advance push
 * messages, actions, answers and time into the module. Each started module has a life number, by
 * which Leftovers tells one module's registrations from another's. Without belongs before
 * StartModule, because the fields are filled in when Services() runs.
 */
#include "sandbox/host/SandboxHost.h"

#include "host/NoticeRecord.h"
#include "platform/win/DebugOutput.h"
#include "sandbox/host/ActionBus.h"
#include "sandbox/host/DataCenter.h"
#include "sandbox/host/EventNotifier.h"
#include "sandbox/host/LogSink.h"
#include "sandbox/host/MessageOutput.h"
#include "sandbox/host/NetOutput.h"
#include "sandbox/host/PackageLoader.h"
#include "sandbox/host/ResourceManager.h"
#include "sandbox/host/SandboxPeerServices.h"
#include "sandbox/host/SceneManager.h"
#include "sandbox/host/ScriptTableLoader.h"
#include "sandbox/host/TimerService.h"
#include "sandbox/screen/Screen.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/wire/LittleEndian.h"
#include "tavrel/Tavrel.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace sandbox {

namespace {

struct ServiceName {
    std::string_view name;
    Service service;
};

// Both lookups below read this one table. A Service missing from it could not be named by a
// scenario, although Without would still accept the enumerator.
constexpr ServiceName kServiceNames[] = {
    {"message-output", Service::MessageOutput},
    {"event-notifier", Service::EventNotifier},
    {"event-hub", Service::EventHub},
    {"social", Service::Social},
    {"master", Service::Master},
    {"trade", Service::Trade},
    {"word-filter", Service::WordFilter},
    {"family", Service::Family},
    {"battle-team", Service::BattleTeam},
    {"network-output", Service::NetworkOutput},
    {"scene", Service::Scene},
    {"log-sink", Service::LogSink},
    {"ui-package", Service::UiPackage},
    {"script-table", Service::ScriptTable},
    {"timer", Service::Timer},
    {"resources", Service::Resources},
    {"local-player", Service::LocalPlayer},
    {"ui-router", Service::UiRouter},
    {"data-center", Service::DataCenter},
    {"action-service", Service::ActionService},
};

constexpr std::string_view kWindowRefused = "window refused ";
constexpr std::string_view kWindowWarning = "window warning ";

// The context is the Trace passed to WinSetDebugOutputHook, so that Trace has to outlive the hook.
// Null text is handled as empty text.
void OnDebugOutput(const char* text, void* context) {
    Trace& trace = *static_cast<Trace*>(context);
    if (!trace.Enabled()) {
        return;
    }
    // The toolkit's reasons for a window it could not build as described are lines of their own.
    std::string_view line = text == nullptr ? "" : text;
    if (line.substr(0, kWindowRefused.size()) == kWindowRefused ||
        line.substr(0, kWindowWarning.size()) == kWindowWarning) {
        // A trace entry is one line, so trailing line ends go: "window refused x\r\n" is added as
        // "window refused x".
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        trace.Add(std::string(line));
        return;
    }
    // The prefix and the quoting keep ordinary output apart from the window lines above, which go
    // in as they are.
    trace.Add("debug " + QuoteGbk(text == nullptr ? "" : text));
}

} // namespace

// The match is exact and case-sensitive: "ui-router" is found, while "UI-Router" or an empty name
// gives nullopt.
std::optional<Service> ServiceByName(std::string_view name) {
    for (const ServiceName& entry : kServiceNames) {
        if (entry.name == name) {
            return entry.service;
        }
    }
    return std::nullopt;
}

// The views point at string literals, so they stay valid after the vector is gone. Their order is
// that of the table.
std::vector<std::string_view> ServiceNames() {
    std::vector<std::string_view> names;
    for (const ServiceName& entry : kServiceNames) {
        names.push_back(entry.name);
    }
    return names;
}

struct SandboxHost::Impl {
    // The object the module holds: each getter and field answers a service unless the scenario
    // took it away.
    class Services final : public HostServices {
    public:
        explicit Services(Impl& impl) : m_Impl(impl) {}

        IEventNotifier* GetEventNotifier() override {
            return m_Impl.Offer(Service::EventNotifier, m_Impl.notifier);
        }
        IMessageOutput* GetMessageOutput() override {
            return m_Impl.Offer(Service::MessageOutput, m_Impl.messages);
        }
        IEventHub* GetEventHub() override { return m_Impl.Offer(Service::EventHub, m_Impl.hub); }
        ISocialService* GetSocialService() override { return m_Impl.Offer(Service::Social, m_Impl.social); }
        ITradeService* GetTradeService() override { return m_Impl.Offer(Service::Trade, m_Impl.trade); }
        IWordFilter* GetWordFilter() override { return m_Impl.Offer(Service::WordFilter, m_Impl.filter); }
        IFamilyService* GetFamilyService() override { return m_Impl.Offer(Service::Family, m_Impl.family); }
        IBattleTeamService* GetBattleTeamService() override {
            return m_Impl.Offer(Service::BattleTeam, m_Impl.battleTeam);
        }

        // The getters test the removed services at each call, but these fields are plain pointers
        // that hold what was true at the last refresh. A service taken away later stays reachable
        // through its field until Services() is called again.
        void Refresh(World& world) {
            m_pNetOutput = m_Impl.Offer(Service::NetworkOutput, m_Impl.net);
            m_pSceneManager = m_Impl.Offer(Service::Scene, m_Impl.scene);
            m_pLogSink = m_Impl.Offer(Service::LogSink, m_Impl.log);
            m_pPackageLoader = m_Impl.Offer(Service::UiPackage, m_Impl.packages);
            m_pScriptLoader = m_Impl.Offer(Service::ScriptTable, m_Impl.scripts);
            m_pTimerService = m_Impl.Offer(Service::Timer, m_Impl.timers);
            m_pResourceManager = m_Impl.Offer(Service::Resources, m_Impl.resources);
            // The player belongs to the world and not to Impl, so its pointer is fetched anew
            // here; a change of player shows up at the next refresh.
            m_pLocalPlayer = m_Impl.Offers(Service::LocalPlayer) ? world.Player() : nullptr;
            m_pUIRouter = m_Impl.Offer(Service::UiRouter, m_Impl.router);
            m_pDataCenter = m_Impl.Offer(Service::DataCenter, m_Impl.data);
            m_pActionService = m_Impl.Offer(Service::ActionService, m_Impl.actions);
            m_hMainWnd = m_Impl.screen.MainWindow();
        }

    private:
        Impl& m_Impl;
    };

    // Members are built in the order of their declaration, so scripts is the last one to need
    // dataDir and may take it by move. Moving it into screen or packages would leave the later
    // users with a moved-from string.
    Impl(Trace& trace, HostHooks& hooks, World& world, std::string dataDir)
        : screen(trace, dataDir), messages(hooks), notifier(hooks), hub(hooks), master(hooks),
          social(hooks, master), trade(hooks), filter(hooks, world), family(hooks), battleTeam(hooks),
          net(hooks), scene(world), log(hooks), packages(hooks, dataDir), scripts(hooks, std::move(dataDir)),
          timers(hooks), router(trace, hooks), data(world), actions(hooks) {
        // The services object is declared after actions, so its address is handed over here, once
        // every member has been built.
        actions.SetHost(&services);
        router.SetDesktop(&screen.Desktop());
    }

    // An empty set means that everything is offered; Without only ever adds to it.
    bool Offers(Service service) const { return without.count(service) == 0; }
    template <typename T> T* Offer(Service service, T& object) const {
        return Offers(service) ? &object : nullptr;
    }

    // First made, last gone: the module's windows and the resource manager's images live on it.
    Screen screen;
    MessageOutput messages;
    EventNotifier notifier;
    EventHub hub;
    // Declared before social, which stores a pointer to it and is therefore destroyed first.
    MasterService master;
    SocialService social;
    TradeService trade;
    WordFilter filter;
    FamilyService family;
    BattleTeamService battleTeam;
    NetOutput net;
    SceneManager scene;
    LogSink log;
    PackageLoader packages;
    ScriptTableLoader scripts;
    TimerService timers;
    ResourceManager resources;
    UiMessageRouter router;
    DataCenter data;
    ActionBus actions;
    std::set<Service> without;
    Services services{*this};
};

// Impl keeps references to the trace, the hooks and the world. They are declared before m_pImpl in
// the class, so they are built before it and destroyed after it.
SandboxHost::SandboxHost(std::string dataDir)
    : m_pImpl(std::make_unique<Impl>(m_Trace, m_Hooks, m_World, std::move(dataDir))) {
    // The characters' work skill lists are a service of the host's, traced and hooked like the others.
    m_World.SetWorkSkillsCall([this](uint32_t objIdLow, uint32_t objIdHigh) {
        if (m_Hooks.Tracing()) {
            m_Hooks.TraceCall("workskills " + FormatObjectId(objIdLow, objIdHigh));
        }
        m_Hooks.Served("workskills");
    });
    WinSetDebugOutputHook(&OnDebugOutput, &m_Trace);
}

// The body runs before any member is destroyed. The armed steps are cleared first, then the debug
// hook is taken off, so that output during the teardown no longer reaches m_Trace.
SandboxHost::~SandboxHost() {
    // Boxes still open hear their close as the services go; no step may play from there.
    m_Hooks.Clear();
    WinSetDebugOutputHook(nullptr, nullptr);
}

void SandboxHost::Without(Service service) {
    m_pImpl->without.insert(service);
    // The module gets the master service through the social service and not through a getter of
    // its own, so marking it as removed is not enough: the social service must drop its pointer
    // too.
    if (service == Service::Master) {
        m_pImpl->social.DropMaster();
    }
}

void SandboxHost::RefuseHub(int32_t type, int32_t code, bool once) {
    m_pImpl->hub.Refuse(type, code, once);
}

void SandboxHost::RefuseAction(int32_t action, int32_t channel, bool once) {
    m_pImpl->actions.Refuse(action, channel, once);
}

void SandboxHost::SetMode(int32_t mode) {
    m_pImpl->router.SetMode(mode);
}

// The same object is returned each time, so a refresh also changes the fields seen by a module
// that already holds it.
HostServices* SandboxHost::Services() {
    m_pImpl->services.Refresh(m_World);
    return &m_pImpl->services;
}

std::optional<int32_t> SandboxHost::DeliverHub(int32_t type, int32_t code, const std::vector<uint8_t>& body) {
    return m_pImpl->hub.Deliver(type, code, body);
}

int SandboxHost::DeliverAction(uint16_t code, std::optional<int32_t> channel,
                               const std::vector<uint8_t>& data) {
    return m_pImpl->actions.Deliver(code, channel, data);
}

const std::vector<Notice>& SandboxHost::Notices() const {
    return m_pImpl->hub.Notices();
}

int SandboxHost::DeliverNotices() {
    // The handles are copied first because Take and the listeners can change the hub's list during
    // the loop. A notice posted while these are handled is not among the copies and waits for the
    // next call.
    std::vector<int32_t> handles;
    for (const Notice& notice : m_pImpl->hub.Notices()) {
        handles.push_back(notice.nHandle);
    }
    int delivered = 0;
    for (int32_t handle : handles) {
        std::optional<Notice> notice = m_pImpl->hub.Take(handle);
        if (!notice) {
            continue;
        }
        // The record starts zeroed, so the space after short data is zero: with 5 posted bytes,
        // offsets 8 to 12 hold them and 13 to 519 stay 0.
        std::vector<uint8_t> record(static_cast<size_t>(kNoticeRecordSize), 0);
        StoreLittleEndian<int32_t>(record.data() + kNoticeTypeOffset, notice->nType);
        StoreLittleEndian<int32_t>(record.data() + kNoticeHandleOffset, notice->nHandle);
        // Ties the notice's data limit to the record's data area, so a change to one without the
        // other fails to compile.
        static_assert(Notice::kMaxData == static_cast<size_t>(kNoticeMaxData));
        if (notice->nLength > 0) {
            std::memcpy(record.data() + kNoticeDataOffset, notice->data.data(), notice->nLength);
        }
        // The number of listeners that heard the action is ignored: the notice has been taken from
        // the hub and counts as delivered even if nobody was registered.
        m_pImpl->actions.Deliver(kNoticeAction, kNoticeChannel, record);
        ++delivered;
    }
    return delivered;
}

const std::vector<ConfirmBox>& SandboxHost::OpenBoxes() const {
    return m_pImpl->router.Boxes();
}

std::optional<int32_t> SandboxHost::AnswerBox(size_t index, int32_t code) {
    return m_pImpl->router.Answer(index, code);
}

void SandboxHost::Advance(int32_t ms) {
    // The host's timers and the desktop's time axis run on one clock: each moment at which either
    // has a timer due is reached in turn, the host's timers first.
    TimerService& timers = m_pImpl->timers;
    GameDesktop& desktop = m_pImpl->screen.Desktop();
    // A negative ms counts as 0. The loop still runs once then, which fires whatever is due at the
    // present moment.
    const int64_t target = timers.Now() + std::max(ms, 0);
    for (;;) {
        // Each round goes to the nearest due time, capped at target. From 0 with ms 100, a host
        // timer due at 30 and a desktop timer due at 50, the rounds end at 30, 50 and 100 if
        // nothing new is armed. Due times are read again each round, since a timer that fires may
        // arm another.
        int64_t next = target;
        // A host timer due exactly at target leaves next unchanged, yet it still fires, because
        // TimerService::Advance includes the end of its step.
        if (const std::optional<int64_t> due = timers.NextDue(); due && *due < next) {
            next = *due;
        }
        if (const int64_t due = desktop.NextTimerDue(); due >= 0 && due < next) {
            next = due;
        }
        timers.Advance(static_cast<int32_t>(next - timers.Now()));
        desktop.RunTimers(next);
        if (next >= target) {
            break;
        }
    }
}

int64_t SandboxHost::Now() const {
    return m_pImpl->timers.Now();
}

std::optional<int64_t> SandboxHost::NextTimerDue() const {
    return m_pImpl->timers.NextDue();
}

void SandboxHost::AddIcon(uint32_t key, const std::string& imageName) {
    m_pImpl->resources.AddIcon(key, imageName);
}

Screen& SandboxHost::GetScreen() {
    return m_pImpl->screen;
}

PackageLoader& SandboxHost::GetPackageLoader() {
    return m_pImpl->packages;
}

ScriptTableLoader& SandboxHost::GetScriptLoader() {
    return m_pImpl->scripts;
}

SandboxHost::Started SandboxHost::StartModule(int32_t (*create)(int32_t, HostServices*, ITavrel**),
                                              int32_t version) {
    // The life begins before create runs, so that registrations made during creation already
    // belong to the new module.
    const uint32_t life = m_Hooks.BeginLife();
    ITavrel* module = nullptr;
    int32_t result = 0;
    {
        const HostHooks::Entry entry(m_Hooks, life);
        result = create(version, Services(), &module);
    }
    // Success takes both a result of 1 and a module. If create answers 1 but leaves the pointer
    // null, the caller sees result 1 with a null module and life 0, so check the module and not
    // just the result.
    if (result != 1 || module == nullptr) {
        m_Hooks.EndLife(life);
        return {result, nullptr, 0};
    }
    m_Hooks.Hold(life);
    return {result, module, life};
}

// The module must not be null. The inner block closes the entry before the life ends, so calls
// made during Release still count as the module's own.
void SandboxHost::ReleaseModule(ITavrel* module, uint32_t life) {
    {
        const HostHooks::Entry entry(m_Hooks, life);
        module->Release();
    }
    m_Hooks.EndLife(life);
}

std::vector<std::string> SandboxHost::Leftovers(std::optional<uint32_t> life) const {
    std::vector<std::string> leftovers;
    m_pImpl->hub.AppendLeftovers(leftovers, life);
    m_pImpl->actions.AppendLeftovers(leftovers, life);
    m_pImpl->timers.AppendLeftovers(leftovers, life);
    // Nothing but the modules' windows runs on the desktop's time axis.
    if ((!life || !m_Hooks.AnyStartedLive()) && m_pImpl->screen.Desktop().NextTimerDue() >= 0) {
        leftovers.push_back("axis");
    }
    return leftovers;
}

const std::vector<std::vector<uint8_t>>& SandboxHost::Sent() const {
    return m_pImpl->net.Sent();
}

void SandboxHost::ClearSent() {
    m_pImpl->net.ClearSent();
}

std::span<const uint8_t> SandboxHost::LastSent() const {
    return m_pImpl->net.LastSent();
}

void SandboxHost::SetSendListener(std::function<void(std::span<const uint8_t> message)> listener) {
    m_pImpl->net.SetListener(std::move(listener));
}

} // namespace sandbox
