#pragma once

#include "tavrel/Listeners.h"

#include <cstdint>

class CPopBoxController;

// One open yes/no box: what to answer, and to whom. It deletes itself when the box answers. A box
// may outlive the module: its controller lets it go when the module is released, and its answer
// then has nobody to go to.
class CPopBoxRequest final : public IPopBoxListener {
public:
    enum : int32_t { kAgree = 1, kRefuse = 0 };

    // The controller keeps the request among its open ones until it answers or is let go.
    explicit CPopBoxRequest(CPopBoxController& boxes);
    CPopBoxRequest(const CPopBoxRequest&) = delete;
    CPopBoxRequest& operator=(const CPopBoxRequest&) = delete;

    // Code 1 agrees and 0 refuses; any other code sends nothing. Always 1.
    int32_t OnAnswer(int32_t first, int32_t code, int32_t third, int32_t fourth) override;
    // Ends a request whose box never opened.
    void Discard();
    // The controller goes: the answer will go nowhere.
    void LetGo() { m_pBoxes = nullptr; }

    int32_t nSubType = -1;
    uint8_t byLootRule = 0;
    int32_t nPlayerId = 0;
    int32_t nSecondId = 0;
    char szName[32] = {};
    int32_t nProf = 0;
    int32_t nLevel = 0;

    // The controller's list of open requests.
    CPopBoxRequest* pPrevOpen = nullptr;
    CPopBoxRequest* pNextOpen = nullptr;

private:
    // Only OnAnswer and Discard end a request.
    virtual ~CPopBoxRequest();

    CPopBoxController* m_pBoxes;
};
