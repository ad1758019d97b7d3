#pragma once

// The module's files and the UI package's key. The key is set when the module is built
// (TAVREL_PACKAGE_KEY); it is not a secret of the player's.

#ifndef TAVREL_PACKAGE_KEY
#define TAVREL_PACKAGE_KEY "kqzv"
#endif

inline constexpr const char* kUIPackagePath = "Data\\Scp\\Team.res";
inline constexpr const char* kUIPackageKey = TAVREL_PACKAGE_KEY;
inline constexpr const char* kHeadTablePath = "Data\\Scp\\Head.cse";

static_assert(sizeof(TAVREL_PACKAGE_KEY) == 5, "the UI package key has four characters");
