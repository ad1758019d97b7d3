#pragma once

#include "sandbox/wire/Schema.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace sandbox::net {

// A team request as a module hands it to the network output: the type word, then the body laid
// out by the wire's table, its fields set by key. For clients that are no module.
class TeamRequest {
public:
    explicit TeamRequest(wire::SubType type);

    TeamRequest& I32(std::string_view key, int32_t value);
    TeamRequest& U8(std::string_view key, uint8_t value);
    // GBK bytes, cut to the field.
    TeamRequest& Name(std::string_view key, std::string_view gbk);
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    const wire::Message& m_Layout;
    std::vector<uint8_t> m_Bytes;
};

} // namespace sandbox::net
