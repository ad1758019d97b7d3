#pragma once

// The module's interface to its host: what CreateTavrel hands out.

#include <cstdint>

class HostServices;
class ICharacter;

struct ScreenPoint {
    int32_t x;
    int32_t y;
};

class ITavrel {
public:
    virtual void Release() = 0;
    virtual void ShowPlayerMenu(ICharacter* character, const ScreenPoint* point, int32_t show) = 0;
    virtual int32_t IsTeamMember(int32_t roleId) = 0;
    virtual void LeaveTeam() = 0;
    // Role ids in roster order, the rest 0; lives as long as the module.
    virtual const int32_t* GetMemberIds(int32_t* count) = 0;
    virtual int32_t GetLeaderId() = 0;
    virtual int32_t GetAcceptInvites() = 0;
    virtual void SetAcceptInvites(int32_t accept) = 0;
    virtual void InviteByName(const char* name) = 0;
    virtual void InviteByRoleId(int32_t roleId) = 0;
    virtual int32_t GetTeamId() = 0;

protected:
    ~ITavrel() = default;
};

// The module's one export. Its library is built with TAVREL_BUILD_MODULE defined; a host loads it
// by name (dlopen/dlsym, LoadLibrary/GetProcAddress) or links its import library.
#if defined(_WIN32) && defined(TAVREL_BUILD_MODULE)
#define TAVREL_EXPORT extern "C" __declspec(dllexport)
#elif defined(_WIN32)
#define TAVREL_EXPORT extern "C"
#elif defined(__GNUC__)
#define TAVREL_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define TAVREL_EXPORT extern "C"
#endif

// 1 with *out set on success; 0 otherwise. Version must be 1.
TAVREL_EXPORT int32_t CreateTavrel(int32_t version, HostServices* host, ITavrel** out);

using CreateTavrelFn = int32_t (*)(int32_t, HostServices*, ITavrel**);
