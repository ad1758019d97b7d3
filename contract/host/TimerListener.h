#pragma once

// The host's timer service calls the toolkit's timer listeners.
#include "toolkit/ITimerListener.h"
