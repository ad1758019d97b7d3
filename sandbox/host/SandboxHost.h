#pragma once

#include "host/HostServices.h"
#include "sandbox/host/EventHub.h"
#include "sandbox/host/UiMessageRouter.h"
#include "sandbox/trace/HostHooks.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/world/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ITavrel;

namespace sandbox {

class PackageLoader;
class Screen;
class ScriptTableLoader;

// The services a scenario can take away with `host without=...`, named as there.
enum class Service {
    MessageOutput,
    EventNotifier,
    EventHub,
    Social,
    Master,
    Trade,
    WordFilter,
    Family,
    BattleTeam,
    NetworkOutput,
    Scene,
    LogSink,
    UiPackage,
    ScriptTable,
    Timer,
    Resources,
    LocalPlayer,
    UiRouter,
    DataCenter,
    ActionService,
};
std::optional<Service> ServiceByName(std::string_view name);
// Every service's name, as `host without=` takes it.
std::vector<std::string_view> ServiceNames();

// The sandbox host: every host service as a real in-memory service over one world, each call the
// module makes traced. The one host of the project: the scenario runner, the demo and the unit
// tests all use it.
class SandboxHost {
public:
    // dataDir holds Data/Scp/... as the module names its files.
    explicit SandboxHost(std::string dataDir);
    ~SandboxHost();
    SandboxHost(const SandboxHost&) = delete;
    SandboxHost& operator=(const SandboxHost&) = delete;

    World& GetWorld() { return m_World; }
    Trace& GetTrace() { return m_Trace; }

    // The steps armed on the module's next host calls (HostHooks.h).
    HostHooks& Hooks() { return m_Hooks; }
    // Whether the module whose call is being served (or, outside every call, the one the host
    // holds) has been released. SetModuleReleased ends or restores the held module's life, for
    // tests that play a module's life without starting one.
    void SetModuleReleased(bool released) { m_Hooks.SetModuleReleased(released); }
    bool ModuleReleased() const { return m_Hooks.ModuleReleased(); }

    // A start: CreateTavrel with the services offered now, its calls those of a new module's life.
    // A module made is held and its life given; a failed start ends its life and gives 0. A start
    // inside another module's Release (a hook's) gets a life of its own.
    struct Started {
        int32_t result;
        ITavrel* module; // null unless result is 1
        uint32_t life;
    };
    Started StartModule(int32_t (*create)(int32_t, HostServices*, ITavrel**), int32_t version);
    // Releases the module of that life: its calls up to the return of Release are its own, later
    // ones are late.
    void ReleaseModule(ITavrel* module, uint32_t life);

    // Configuration before the module starts.
    void Without(Service service);
    // Every registration of that pair is refused, or only the next one.
    void RefuseHub(int32_t type, int32_t code, bool once = false);
    void RefuseAction(int32_t action, int32_t channel, bool once = false);
    void SetMode(int32_t mode);

    // The object handed to CreateTavrel, with the services offered at this moment (the local
    // player field follows the world's player).
    HostServices* Services();

    // Hands a network message body to the hub listeners of (type, code), in registration order,
    // and gives the first one's answer; nullopt when nobody listens.
    std::optional<int32_t> DeliverHub(int32_t type, int32_t code, const std::vector<uint8_t>& body);
    // Hands an action to every listener registered for (code, channel), in registration order.
    // Without a channel, the channel of the first registration for that code. Returns how many
    // listeners heard it.
    int DeliverAction(uint16_t code, std::optional<int32_t> channel, const std::vector<uint8_t>& data);

    // The notices waiting in the event hub, oldest first.
    const std::vector<Notice>& Notices() const;
    // Hands every waiting notice back, oldest first, as action 3 on channel 13 in a 520-byte
    // record: notice type (int32) at 0, handle (int32) at 4, the posted bytes from 8 (cut at 512).
    // A notice withdrawn by the handling of an earlier one is not handed back. Returns how many
    // were handed back.
    int DeliverNotices();

    // The confirmation boxes still open, oldest first.
    const std::vector<ConfirmBox>& OpenBoxes() const;
    // Closes the open box at that index (0 = oldest), traces "box answered id=B code=C" and calls
    // its listener's OnAnswer(0, code, 0, 0); its result, nullopt when there is no such box.
    std::optional<int32_t> AnswerBox(size_t index, int32_t code);

    // Moves the virtual clock on and fires every host timer that falls due, in time order.
    void Advance(int32_t ms);
    int64_t Now() const;
    // When the next host timer falls due on the virtual clock; nullopt without timers.
    std::optional<int64_t> NextTimerDue() const;

    // The resource manager holds an icon (kind 17) for the 4-byte key, whose bitmap is the image
    // of that name (a name inside the data folder, as the toolkit's image loader takes it).
    void AddIcon(uint32_t key, const std::string& imageName = kDefaultIconImage);
    static constexpr const char* kDefaultIconImage = "Data\\Image\\Team\\icon_default.png";

    // The desktop that the module's windows live on, with the pointer and screenshots.
    Screen& GetScreen();
    // The UI package loader, for changes to the package before the module opens it.
    PackageLoader& GetPackageLoader();
    // The script-table loader, for why a table did not load.
    ScriptTableLoader& GetScriptLoader();

    // Registrations the module still holds: "hub T C", "action A C", `timer "NAME"`, and "axis"
    // while any timer of the desktop's time axis runs. With a life, only that module's, and the
    // axis only while no other started module is live.
    std::vector<std::string> Leftovers(std::optional<uint32_t> life = std::nullopt) const;

    // The messages the module sent, oldest first, as raw bytes. Only while the trace is enabled:
    // a send with the trace disabled must not allocate and is kept as LastSent alone.
    const std::vector<std::vector<uint8_t>>& Sent() const;
    void ClearSent();
    // The last message sent, traced or not.
    std::span<const uint8_t> LastSent() const;
    // Hears every message the module sends, after its trace line; an empty one stops that.
    void SetSendListener(std::function<void(std::span<const uint8_t> message)> listener);

private:
    struct Impl;
    Trace m_Trace;
    HostHooks m_Hooks{m_Trace};
    World m_World;
    std::unique_ptr<Impl> m_pImpl;
};

} // namespace sandbox
