#pragma once

#include "tavrel/Listeners.h"

#include <cstdint>

// One open yes/no box: what to answer, and to whom. It deletes itself when the box answers.
class CPopBoxRequest final : public IPopBoxListener {
public:
    enum : int32_t { kAgree = 1, kRefuse = 0 };

    CPopBoxRequest() = default;
    CPopBoxRequest(const CPopBoxRequest&) = delete;
    CPopBoxRequest& operator=(const CPopBoxRequest&) = delete;

    // Code 1 agrees and 0 refuses; any other code sends nothing. Always 1.
    int32_t OnAnswer(int32_t first, int32_t code, int32_t third, int32_t fourth) override;
    // Ends a request whose box never opened.
    void Discard() { delete this; }

    int32_t nSubType = -1;
    uint8_t byLootRule = 0;
    int32_t nPlayerId = 0;
    int32_t nSecondId = 0;
    char szName[32] = {};
    int32_t nProf = 0;
    int32_t nLevel = 0;

private:
    // Only OnAnswer ends a request.
    virtual ~CPopBoxRequest() = default;
};
