// A client of the team module that lives a team's life: it gives the module the services a team
// needs, starts it, hands it two team messages as the team server would send them, prints the
// chat lines, paints the desktop to a PNG and releases the module. Nothing here comes from the
// sandbox; the package and the portrait table are read by the data library (Tavrel::data).

#include "data/GbkText.h"
#include "data/PackageLoader.h"
#include "data/ScriptTableLoader.h"
#include "host/HostServices.h"
#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/PngFile.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "tavrel/Listeners.h"
#include "tavrel/Tavrel.h"
#include "tavrel/TeamMemberInfo.h"
#include "toolkit/CImageLoader.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The module's texts are GBK; this terminal reads UTF-8.
std::string Utf8(const char* gbk) {
    return tavrel::data::GbkToUtf8(gbk != nullptr ? gbk : "").value_or("(not GBK)");
}

// A player character: what the module reads of the local player and of a teammate in the scene.
class Character final : public ICharacter, public ITypeInfo {
public:
    Character(int32_t roleId, uint64_t objectId, const char* name, int16_t x, int16_t y)
        : m_nRoleId(roleId), m_nObjectId(objectId), m_strName(name), m_Pos{x, y} {}

    uint64_t GetObjectId() override { return m_nObjectId; }
    CellPos* GetCellPos(CellPos* out) override {
        *out = m_Pos;
        return out;
    }
    ITypeInfo* GetTypeInfo() override { return this; }
    int32_t GetKind() override { return kKindPlayerCharacter; }
    const char* GetName() override { return m_strName.c_str(); }
    int32_t GetAttribute(int32_t index) override {
        switch (index) {
        case kAttrLevelMinusOne:
            return 29;
        case kAttrProfession:
            return 1;
        case kAttrHP:
        case kAttrMP:
            return 600;
        case kAttrMaxHP:
        case kAttrMaxMP:
            return 1000;
        default:
            return 0;
        }
    }
    // No buffs, work skills or battle team in this client.
    IGameList* GetList(int32_t /*number*/) override { return nullptr; }
    int32_t GetRoleId() override { return m_nRoleId; }

    TeamMemberInfo Record() const {
        TeamMemberInfo record{};
        record.nRoleId = m_nRoleId;
        record.nObjIdLow = ObjectIdLow(m_nObjectId);
        record.nObjIdHigh = ObjectIdHigh(m_nObjectId);
        record.nHeadKey = 1;
        std::strncpy(record.szName, m_strName.c_str(), sizeof(record.szName));
        record.bOnline = 1;
        return record;
    }

private:
    int32_t m_nRoleId;
    uint64_t m_nObjectId;
    std::string m_strName;
    CellPos m_Pos;
};

// The scene: the characters the module may look up by object id.
class Scene final : public ISceneManager, public IObjectTable {
public:
    void Add(Character& character) { m_Objects[character.GetObjectId()] = &character; }
    IObjectTable* GetObjectTable() override { return this; }
    ISceneObject* FindObject(uint32_t low, uint32_t high) override {
        const auto it = m_Objects.find(MakeObjectId(low, high));
        return it != m_Objects.end() ? it->second : nullptr;
    }

private:
    std::map<uint64_t, Character*> m_Objects;
};

// Locations and professions as the client's own tables would give them (GBK texts).
class DataCenter final : public IDataCenter {
public:
    const char* GetLocation(int32_t /*locationId*/) override { return nullptr; }
    int32_t GetPortraitIcon(int32_t /*portraitKey*/, int32_t /*variant*/) override { return 0; }
    const char* GetProfessionName(int32_t /*professionId*/) override { return "Warrior"; }
};

// The client's message dispatch: the team messages (type 9) go to the listener the module gave.
class EventHub final : public IEventHub {
public:
    int32_t AddListener(IPacketListener* listener, int32_t type, int32_t code) override {
        m_Listeners[{type, code}] = listener;
        return 1;
    }
    void RemoveListener(IPacketListener* listener, int32_t type, int32_t code) override {
        const auto it = m_Listeners.find({type, code});
        if (it != m_Listeners.end() && it->second == listener) {
            m_Listeners.erase(it);
        }
    }
    int32_t PostNotice(int32_t /*type*/, const void* /*data*/, int32_t /*length*/) override {
        return ++m_nNotices;
    }
    void WithdrawNotice(int32_t /*handle*/) override {}
    void WithdrawNotices(int32_t /*type*/) override {}

    // One team message body, after the type word, as it came from the server.
    int32_t DeliverTeamMessage(const std::vector<uint8_t>& body) {
        const auto it = m_Listeners.find({9, 0});
        return it != m_Listeners.end() ? it->second->OnPacket(body.data(), static_cast<int32_t>(body.size()))
                                       : 0;
    }
    size_t Count() const { return m_Listeners.size(); }

private:
    std::map<std::pair<int32_t, int32_t>, IPacketListener*> m_Listeners;
    int32_t m_nNotices = 0;
};

// The client's action bus: registrations are kept; the module's own posts (the team snapshot) have
// no other listener in this client.
class ActionService final : public IActionService {
public:
    void PostAction(const void* /*data*/, int32_t length, int32_t action, int32_t channel,
                    ICharacter* /*sender*/) override {
        std::printf("action %d channel %d (%d bytes)\n", action, channel, length);
    }
    int32_t AddActionListener(IActionListener* /*listener*/, uint16_t /*action*/, int32_t /*channel*/,
                              int32_t /*reserved*/, const char* /*name*/) override {
        return 1;
    }
    int32_t RemoveActionListener(IActionListener* /*listener*/, uint16_t /*action*/, int32_t /*channel*/,
                                 int32_t /*reserved*/) override {
        return 1;
    }
};

// Windows of the client's own the module posts to; yes/no boxes are answered no at once.
class UiRouter final : public IUIRouter {
public:
    void Post(int32_t window, int32_t code, intptr_t /*param1*/, intptr_t /*param2*/) override {
        std::printf("ui post %d %d\n", window, code);
    }
    void Show(int32_t /*window*/, int32_t /*show*/) override {}
    int32_t GetMode() override { return 1; }
    void PostCommand(int32_t /*window*/, int32_t /*code*/, intptr_t /*param1*/,
                     intptr_t /*param2*/) override {}
    void OpenConfirmBox(const char* /*text*/, int32_t, int32_t, int32_t, IPopBoxListener* listener, int32_t,
                        int32_t, int32_t, int32_t /*boxId*/) override {
        listener->OnAnswer(0, 0, 0, 0);
    }
};

class MessageOutput final : public IMessageOutput {
public:
    void ShowMessage(int32_t /*channel*/, const char* text) override {
        std::printf("chat %s\n", Utf8(text).c_str());
    }
};

class LogSink final : public ILogSink {
public:
    void Write(const char* text, uint32_t, int32_t, int32_t, int32_t, int32_t) override {
        std::printf("log %s\n", Utf8(text).c_str());
    }
};

// What the module sends would go to the server's connection.
class NetOutput final : public INetOutput {
public:
    void Send(const void* data, int32_t length) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::printf("send %d bytes, sub-type %d\n", length, length > 2 ? bytes[2] : -1);
    }
};

// The client's timers would call OnTimer every interval; this short life moves no time.
class TimerService final : public ITimerService {
public:
    void AddTimer(int32_t, ITimerListener* listener, int32_t intervalMs, const char*) override {
        m_Timers[listener] = intervalMs;
    }
    void RemoveTimer(int32_t, ITimerListener* listener) override { m_Timers.erase(listener); }

private:
    std::map<ITimerListener*, int32_t> m_Timers;
};

class GameHost final : public HostServices {
public:
    IEventNotifier* GetEventNotifier() override { return nullptr; }
    IMessageOutput* GetMessageOutput() override { return &messages; }
    IEventHub* GetEventHub() override { return &hub; }
    ISocialService* GetSocialService() override { return nullptr; }
    ITradeService* GetTradeService() override { return nullptr; }
    IWordFilter* GetWordFilter() override { return nullptr; }
    IFamilyService* GetFamilyService() override { return nullptr; }
    IBattleTeamService* GetBattleTeamService() override { return nullptr; }

    MessageOutput messages;
    EventHub hub;
};

void PutI32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

// TeamInfo (sub-type 13): team id at 1, reason at 5, loot rule at 6, leader at 7, the member
// count at 11, then the 52-byte member records.
std::vector<uint8_t> TeamInfo(int32_t team, int32_t leader, const std::vector<TeamMemberInfo>& members) {
    std::vector<uint8_t> body(12 + members.size() * sizeof(TeamMemberInfo), 0);
    body[0] = 13;
    PutI32(body, 1, team);
    body[5] = 4; // the player joined
    body[6] = 0; // free loot
    PutI32(body, 7, leader);
    body[11] = static_cast<uint8_t>(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        std::memcpy(body.data() + 12 + i * sizeof(TeamMemberInfo), &members[i], sizeof(TeamMemberInfo));
    }
    return body;
}

// MemberUpdate (sub-type 18): the member's record at 5.
std::vector<uint8_t> MemberUpdate(const TeamMemberInfo& member) {
    std::vector<uint8_t> body(5 + sizeof(TeamMemberInfo), 0);
    body[0] = 18;
    std::memcpy(body.data() + 5, &member, sizeof(member));
    return body;
}

} // namespace

// client LIBRARY DATA PNG: the module, the data folder (an install's share/tavrel) and the picture
// of the desktop to write.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LIBRARY DATA PNG\n", argv[0]);
        return 1;
    }
    const std::string data = argv[2];
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    auto create =
        library != nullptr ? reinterpret_cast<CreateTavrelFn>(dlsym(library, "CreateTavrel")) : nullptr;
    if (create == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }

    static GameDesktop desktop(800, 600);
    wndsys::SetGameDesktop(&desktop);
    CImageLoader::GetInstance()->SetDataFolder(data.c_str());

    // Everything the module is given lives until it is released.
    static Character player(1001, 0x101, "Ayla", 100, 100);
    static Character mate(1002, 0x102, "Bren", 102, 101);
    static Scene scene;
    scene.Add(player);
    scene.Add(mate);
    static tavrel::data::PackageLoader packages(data);
    static tavrel::data::ScriptTableLoader tables(data);
    static DataCenter dataCenter;
    static ActionService actions;
    static UiRouter router;
    static NetOutput net;
    static TimerService timers;
    static LogSink log;
    static GameHost host;
    host.m_pNetOutput = &net;
    host.m_pSceneManager = &scene;
    host.m_pLogSink = &log;
    host.m_pPackageLoader = &packages;
    host.m_pScriptLoader = &tables;
    host.m_pTimerService = &timers;
    host.m_pLocalPlayer = &player;
    host.m_pUIRouter = &router;
    host.m_pDataCenter = &dataCenter;
    host.m_pActionService = &actions;

    ITavrel* team = nullptr;
    const int32_t created = create(1, &host, &team);
    std::printf("create %d\n", created);
    if (created != 1) {
        std::fprintf(stderr, "%s%s\n", packages.LastError().c_str(), tables.LastError().c_str());
        return 2;
    }

    // The server puts the player in Bren's team, then tells of Bren's new state.
    std::printf("handled %d\n",
                host.hub.DeliverTeamMessage(TeamInfo(501, 1002, {mate.Record(), player.Record()})));
    std::printf("handled %d\n", host.hub.DeliverTeamMessage(MemberUpdate(mate.Record())));
    std::printf("leader %d\n", team->GetLeaderId());

    CSurface screen(800, 600);
    CSurfaceCanvas canvas(screen);
    desktop.Paint(&canvas);
    if (!WritePng(screen, argv[3])) {
        std::fprintf(stderr, "%s cannot be written\n", argv[3]);
        return 1;
    }
    std::printf("painted %s\n", argv[3]);

    team->Release();
    std::printf("released, %zu hub listeners left\n", host.hub.Count());
    wndsys::SetGameDesktop(nullptr);
    dlclose(library);
    return 0;
}
