#pragma once

#include <cstdint>
#include <string>

// One row of the pop-up menu.
struct MenuItem {
    int32_t nId;         // handed to the listener; -1 marks a row that does nothing
    std::string strText; // GBK
    int32_t bEnabled;    // a disabled row is drawn grey and cannot be chosen
};
