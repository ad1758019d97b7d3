#pragma once

#include "tavrel/Listeners.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CPopBoxRequest;
class CTeamRequests;
class HostServices;

// Turns invitations, applications and loot-rule proposals into yes/no boxes: each request is
// recorded and posted to the host's event hub as a notice; when the host hands the notice back
// (action 3 on channel 13) a box opens, and its answer goes out through a CPopBoxRequest.
class CPopBoxController final : public IActionListener {
public:
    // Request kinds.
    enum : int32_t { kInviteRequest = 1, kApplyRequest = 2, kLootRuleRequest = 3, kApplyDetailRequest = 4 };

    // A box's answer goes out through the requests.
    explicit CPopBoxController(CTeamRequests& requests) : m_Requests(requests) {}
    CPopBoxController(const CPopBoxController&) = delete;
    CPopBoxController& operator=(const CPopBoxController&) = delete;

    // The host's notice, handed back.
    void OnAction(IAction* action) override;
    virtual ~CPopBoxController();

    // 1 when the host's action service takes the controller for action 3 on channel 13.
    int32_t Register(HostServices* host);
    // Withdraws the registration; from then on the controller makes no host call, and the boxes
    // still open answer nobody.
    int32_t Unregister();

    // The message is the whole inbound body, of that length. A request of a kind and key that
    // still waits is dropped; a loot-rule proposal replaces the notice of the one before.
    void AddRequest(int32_t kind, int32_t key, const uint8_t* message, int32_t length);
    void RemoveRequest(int32_t kind, int32_t key);
    // Forgets every request and withdraws the team notices; open boxes stay.
    void ClearAll();

    // For tests: whether a request of that kind and key waits.
    bool IsPending(int32_t kind, int32_t key) const;

    CTeamRequests& Requests() const { return m_Requests; }
    // A request whose box may open, and one that has answered or never opened.
    void Open(CPopBoxRequest& request);
    void Close(CPopBoxRequest& request);

private:
    CTeamRequests& m_Requests;
    // The host of the registration.
    HostServices* m_pHost = nullptr;
    std::unordered_map<int32_t, std::vector<int32_t>> m_mapPending;
    int32_t m_nVoteNotice = -1;
    // The requests whose boxes may still answer, linked through their own fields: opening a box
    // allocates nothing more than its request.
    CPopBoxRequest* m_pOpen = nullptr;
};
