#pragma once

#include "core/ModuleEntry.h"
#include "module/ModuleParts.h"
#include "tavrel/Listeners.h"
#include "tavrel/Tavrel.h"

#include <cstdint>

class CMenuWnd;
class HostServices;

// The one module object: the host's way in. It owns the parts, implements the listener interfaces
// and routes the host's calls to the parts; what each part needs it is handed when it is made.
class CTavrel final : public ITavrel,
                      public IPacketListener,
                      public IMenuListener,
                      public IStatusWndListener,
                      public IActionListener {
public:
    // Builds the object on first use; null when it cannot be allocated.
    static CTavrel* GetInstance();
    // The object when it exists; never builds one. For code that may run after Release.
    static CTavrel* FindInstance() { return s_pInstance; }

    int32_t Create(HostServices* host);
    // While start-up runs, and from a failed start-up to its release: a host that asks for the
    // module again from inside it gets none.
    bool IsCreating() const { return m_bCreating; }

    // ITavrel
    void Release() override;
    void ShowPlayerMenu(ICharacter* character, const ScreenPoint* point, int32_t show) override;
    int32_t IsTeamMember(int32_t roleId) override;
    void LeaveTeam() override;
    const int32_t* GetMemberIds(int32_t* count) override;
    int32_t GetLeaderId() override;
    int32_t GetAcceptInvites() override;
    void SetAcceptInvites(int32_t accept) override;
    void InviteByName(const char* name) override;
    void InviteByRoleId(int32_t roleId) override;
    int32_t GetTeamId() override;

    virtual ~CTavrel();

    // IPacketListener: team messages.
    int32_t OnPacket(const uint8_t* data, int32_t length) override;
    // IActionListener: host actions 2, 6 and the location answers.
    void OnAction(IAction* action) override;
    // IMenuListener: a row of the context menu.
    void OnMenuCommand(int32_t commandId) override;
    // IStatusWndListener: a press on a teammate's status window.
    void OnStatusWndClick(int32_t button, int32_t flags, int32_t x, int32_t y,
                          const TeamMemberInfo* member) override;

    // Once released the object only waits for the outermost entry to free it (ModuleEntry).
    bool IsReleased() const { return m_bReleased; }
    // The parts the tests and benchmarks drive directly.
    CTeamMsgHandler& GetMsgHandler();
    CPopBoxController& GetPopBoxes();
    CMenuWnd* GetMenuWnd() const;

private:
    CTavrel();
    CTavrel(const CTavrel&) = delete;
    CTavrel& operator=(const CTavrel&) = delete;

    // Withdraws everything the host holds of the module: registrations, timers, windows.
    void Teardown(HostServices& host);
    int32_t CreateParts(HostServices* host);
    void ResetTeam();
    // The checks both invitation operations make after the self check; prints the refusal.
    bool MayInvite(ICharacter& player);

    int32_t m_bCreated = 0;
    bool m_bCreating = false;
    bool m_bReleased = false;
    RetiredObject m_Retired;
    HostServices* m_pHost = nullptr;
    ModuleParts m_Parts;

    static CTavrel* s_pInstance;
};
