#pragma once

#include <cstdint>

// Host services that act on another player.

class IMasterService {
public:
    virtual void AskToBeApprentice(int32_t roleId) = 0;
    virtual void TakeApprentice(int32_t roleId) = 0;

protected:
    ~IMasterService() = default;
};

class ISocialService {
public:
    virtual void AddFriend(int32_t roleId) = 0;
    virtual IMasterService* GetMasterService() = 0;

protected:
    ~ISocialService() = default;
};

class ITradeService {
public:
    virtual void RequestTrade(uint32_t objIdLow, uint32_t objIdHigh) = 0;

protected:
    ~ITradeService() = default;
};

class IWordFilter {
public:
    // Non-zero when the text holds blocked words; when 0 the 32-byte output holds the text to use.
    virtual int32_t Filter(const char* input, char* output32, int32_t inputLength, int32_t reserved) = 0;

protected:
    ~IWordFilter() = default;
};

class IFamilyService {
public:
    virtual void InviteToFamily(int32_t roleId) = 0;

protected:
    ~IFamilyService() = default;
};

class IBattleTeamService {
public:
    virtual void InviteToBattleTeam(int32_t roleId) = 0;

protected:
    ~IBattleTeamService() = default;
};
