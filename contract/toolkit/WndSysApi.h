#pragma once

// Marks what the toolkit's two libraries export: WNDSYS_API for the window system (wndsys) and
// WINFN_API for the platform functions (winapi). Each library is built with its own macro defined
// (WNDSYS_BUILD, WINFN_BUILD) and exports what it marks; the module and the hosts import it. On ELF
// the marks are visibility; TOOLKIT_LOCAL keeps a class of a library to itself.
#if defined(_WIN32)
#define TOOLKIT_EXPORT __declspec(dllexport)
#define TOOLKIT_IMPORT __declspec(dllimport)
#define TOOLKIT_LOCAL
#elif defined(__GNUC__)
#define TOOLKIT_EXPORT __attribute__((visibility("default")))
#define TOOLKIT_IMPORT __attribute__((visibility("default")))
#define TOOLKIT_LOCAL __attribute__((visibility("hidden")))
#else
#define TOOLKIT_EXPORT
#define TOOLKIT_IMPORT
#define TOOLKIT_LOCAL
#endif

#if defined(WNDSYS_BUILD)
#define WNDSYS_API TOOLKIT_EXPORT
#else
#define WNDSYS_API TOOLKIT_IMPORT
#endif

#if defined(WINFN_BUILD)
#define WINFN_API TOOLKIT_EXPORT
#else
#define WINFN_API TOOLKIT_IMPORT
#endif
