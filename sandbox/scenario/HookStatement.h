#pragma once

#include "sandbox/worldfile/Lexer.h"

#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

// `on CALL [FILTER] [nth=N]: STEP`: the kind of host call it hooks, the filter as the host matches
// it (empty for none; a number written as the trace writes it), which matching call from now on
// fires it (1: the next) and the step it plays.
struct HookStatement {
    std::string call;
    std::string filter;
    int nth = 1;
    Statement step;
};

struct HookParse {
    std::optional<HookStatement> hook;
    std::string error; // why the statement cannot be played, when there is no hook
};

// Reads what follows `on` (the statement's rest, as written). The statement splits at the first
// ':' that ends the CALL, FILTER or nth= word; a FILTER that holds a blank, '"', '#' or ':', or that
// starts with "nth=", is quoted, with \" and \\ inside the quotes. The step keeps the statement's line
// number.
HookParse ParseHook(std::string_view rest, int line);

} // namespace sandbox
