#pragma once

// Standalone Asio, for the sandbox's network code. Its scheduler's inlined bookkeeping looks to
// GCC's null-dereference analysis like a possible null access; the warning is Asio's, not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <asio.hpp>
#pragma GCC diagnostic pop
