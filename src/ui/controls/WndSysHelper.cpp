/*
 * Supplies the single definition behind the header's extern declaration.
 */
#include "ui/controls/WndSysHelper.h"

CWndSysHelper g_WndSysHelper;
