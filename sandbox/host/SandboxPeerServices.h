#pragma once

#include "host/PeerServices.h"

#include <cstddef>

namespace sandbox {

class HostHooks;
class World;

// The services that act on another player; each traces what it was asked.

class MasterService final : public IMasterService {
public:
    explicit MasterService(HostHooks& hooks) : m_Hooks(hooks) {}
    void AskToBeApprentice(int32_t roleId) override;
    void TakeApprentice(int32_t roleId) override;

private:
    HostHooks& m_Hooks;
};

class SocialService final : public ISocialService {
public:
    SocialService(HostHooks& hooks, MasterService& master) : m_Hooks(hooks), m_pMaster(&master) {}
    void AddFriend(int32_t roleId) override;
    IMasterService* GetMasterService() override { return m_pMaster; }

    // The host without the master-and-apprentice service.
    void DropMaster() { m_pMaster = nullptr; }

private:
    HostHooks& m_Hooks;
    IMasterService* m_pMaster;
};

class TradeService final : public ITradeService {
public:
    explicit TradeService(HostHooks& hooks) : m_Hooks(hooks) {}
    void RequestTrade(uint32_t objIdLow, uint32_t objIdHigh) override;

private:
    HostHooks& m_Hooks;
};

class FamilyService final : public IFamilyService {
public:
    explicit FamilyService(HostHooks& hooks) : m_Hooks(hooks) {}
    void InviteToFamily(int32_t roleId) override;

private:
    HostHooks& m_Hooks;
};

class BattleTeamService final : public IBattleTeamService {
public:
    explicit BattleTeamService(HostHooks& hooks) : m_Hooks(hooks) {}
    void InviteToBattleTeam(int32_t roleId) override;

private:
    HostHooks& m_Hooks;
};

// Refuses a text that holds one of the world's blocked words; otherwise hands it back as a
// 32-byte fixed field.
class WordFilter final : public IWordFilter {
public:
    static constexpr size_t kOutputSize = 32;

    WordFilter(HostHooks& hooks, const World& world) : m_Hooks(hooks), m_World(world) {}
    int32_t Filter(const char* input, char* output32, int32_t inputLength, int32_t reserved) override;

private:
    HostHooks& m_Hooks;
    const World& m_World;
};

} // namespace sandbox
