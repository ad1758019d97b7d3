#include "host/HostServices.h"
#include "platform/wndsys/GameDesktop.h"
#include "tavrel/Tavrel.h"
#include "toolkit/CImageLoader.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

// The client's host object: it answers each service it offers and leaves the rest null.
class GameHost final : public HostServices {
public:
    IEventNotifier* GetEventNotifier() override { return nullptr; }
    IMessageOutput* GetMessageOutput() override { return nullptr; }
    IEventHub* GetEventHub() override { return nullptr; }
    ISocialService* GetSocialService() override { return nullptr; }
    ITradeService* GetTradeService() override { return nullptr; }
    IWordFilter* GetWordFilter() override { return nullptr; }
    IFamilyService* GetFamilyService() override { return nullptr; }
    IBattleTeamService* GetBattleTeamService() override { return nullptr; }
};

// loader LIBRARY DATA: LIBRARY is the module (libtavrel.so), DATA the game's data folder, the one
// that holds Data\Scp\Team.res (an install's share/tavrel).
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LIBRARY DATA\n", argv[0]);
        return 1;
    }
    const std::string data = argv[2];
    if (std::FILE* package = std::fopen((data + "/Data/Scp/Team.res").c_str(), "rb")) {
        std::fclose(package);
    } else {
        std::fprintf(stderr, "%s holds no Data/Scp/Team.res: not a data folder\n", data.c_str());
        return 1;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto create = reinterpret_cast<CreateTavrelFn>(dlsym(library, "CreateTavrel"));
    if (create == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }

    // The module's windows live on the client's desktop; its images come from the data folder.
    static GameDesktop desktop(800, 600);
    wndsys::SetGameDesktop(&desktop);
    CImageLoader::GetInstance()->SetDataFolder(data.c_str());

    static GameHost host; // lives as long as the module
    ITavrel* team = nullptr;
    if (create(1, &host, &team) != 1) {
        std::fprintf(stderr, "the team module did not start\n");
        dlclose(library);
        return 2;
    }
    // ... route messages, actions, timers and window events to the module ...
    team->Release();
    dlclose(library);
    return 0;
}
