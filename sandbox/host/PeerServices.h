#pragma once

#include "host/PeerServices.h"

#include <cstddef>

namespace sandbox {

class Trace;
class World;

// The services that act on another player; each traces what it was asked.

class MasterService final : public IMasterService {
public:
    explicit MasterService(Trace& trace) : m_Trace(trace) {}
    void AskToBeApprentice(int32_t roleId) override;
    void TakeApprentice(int32_t roleId) override;

private:
    Trace& m_Trace;
};

class SocialService final : public ISocialService {
public:
    SocialService(Trace& trace, MasterService& master) : m_Trace(trace), m_pMaster(&master) {}
    void AddFriend(int32_t roleId) override;
    IMasterService* GetMasterService() override { return m_pMaster; }

    // The host without the master-and-apprentice service.
    void DropMaster() { m_pMaster = nullptr; }

private:
    Trace& m_Trace;
    IMasterService* m_pMaster;
};

class TradeService final : public ITradeService {
public:
    explicit TradeService(Trace& trace) : m_Trace(trace) {}
    void RequestTrade(uint32_t objIdLow, uint32_t objIdHigh) override;

private:
    Trace& m_Trace;
};

class FamilyService final : public IFamilyService {
public:
    explicit FamilyService(Trace& trace) : m_Trace(trace) {}
    void InviteToFamily(int32_t roleId) override;

private:
    Trace& m_Trace;
};

class BattleTeamService final : public IBattleTeamService {
public:
    explicit BattleTeamService(Trace& trace) : m_Trace(trace) {}
    void InviteToBattleTeam(int32_t roleId) override;

private:
    Trace& m_Trace;
};

// Refuses a text that holds one of the world's blocked words; otherwise hands it back as a
// 32-byte fixed field.
class WordFilter final : public IWordFilter {
public:
    static constexpr size_t kOutputSize = 32;

    WordFilter(Trace& trace, const World& world) : m_Trace(trace), m_World(world) {}
    int32_t Filter(const char* input, char* output32, int32_t inputLength, int32_t reserved) override;

private:
    Trace& m_Trace;
    const World& m_World;
};

} // namespace sandbox
