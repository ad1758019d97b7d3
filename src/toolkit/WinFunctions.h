#pragma once

// The few functions of the platform that the module calls directly.

#define WINFN_API __attribute__((visibility("default")))

// Writes the text to the platform's debug output.
WINFN_API void WinOutputDebugString(const char* text);
