#pragma once

#include "toolkit/XEdit.h"

// The edit control that covers the whole menu window. The menu keeps the pointer events for
// itself, so the edit never takes them from it.
class CMenuEdit final : public XEdit {};
