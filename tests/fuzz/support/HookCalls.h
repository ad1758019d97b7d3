#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

// The kinds of host call the host-hooks target arms hooks on, by the first word of their trace
// line, each with the subjects its filter may name (none: the hook takes any call of the kind).
struct HookCall {
    std::string_view call;
    std::vector<std::string_view> filters;
};

const std::vector<HookCall>& HookCalls();

} // namespace fuzz
