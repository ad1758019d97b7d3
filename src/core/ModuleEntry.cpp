#include "core/ModuleEntry.h"

namespace {

// Each Release ends a life; an entry belongs to the life in which it began.
uint32_t g_nLife = 0;
uint32_t g_nEntryLife = 0;
int32_t g_nDepth = 0;
// Released objects waiting for the outermost entry, linked through their own records.
RetiredObject* g_pRetired = nullptr;

void FreeRetired() {
    while (g_pRetired != nullptr) {
        RetiredObject* retired = g_pRetired;
        // The record goes with the object it frees.
        g_pRetired = retired->pNext;
        retired->pFree(retired->pObject);
    }
}

} // namespace

ModuleEntry::ModuleEntry() : m_nOuterLife(g_nEntryLife) {
    g_nEntryLife = g_nLife;
    ++g_nDepth;
}

ModuleEntry::~ModuleEntry() {
    g_nEntryLife = m_nOuterLife;
    if (--g_nDepth == 0) {
        FreeRetired();
    }
}

bool ModuleEntry::Live() {
    // Code that runs outside every entry (start-up's own steps, tests that drive a part directly)
    // belongs to the module that is there.
    return g_nDepth == 0 || g_nEntryLife == g_nLife;
}

void ModuleEntry::EndLife() {
    ++g_nLife;
}

void ModuleEntry::Retire(RetiredObject& retired) {
    retired.pNext = g_pRetired;
    g_pRetired = &retired;
    if (g_nDepth == 0) {
        FreeRetired();
    }
}
