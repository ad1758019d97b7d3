#pragma once

// Marks what the toolkit library (libwndsys.so) exports; the module imports it.
#define WNDSYS_API __attribute__((visibility("default")))
