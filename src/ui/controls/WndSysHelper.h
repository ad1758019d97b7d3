#pragma once

#include "toolkit/CWndSysHelper.h"

// The module's one helper for the toolkit, built when the library is loaded.
extern CWndSysHelper g_WndSysHelper;
