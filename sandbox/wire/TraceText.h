#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sandbox {

// The trace line of a message the module sent to the network output: "send NAME field=value ..."
// with "dirty=O,O" for body bytes that should be 0 and are not, or "send ? len=N hex=..." for a
// body of unknown sub-type or of a wrong length. Decoded from the layouts the server knows, not
// from the module's own declarations.
std::string DescribeSend(const uint8_t* data, size_t length);

// The name of the request that the send line writes: "Invite", "LocationQuery", "?" for a
// message it cannot read.
std::string RequestName(const uint8_t* data, size_t length);
// True for a name that RequestName can give.
bool IsRequestName(std::string_view name);

// The trace line of the 82-byte team snapshot: "snapshot before=ID,ID after=ID,...".
std::string DescribeSnapshot(const uint8_t* data, size_t length);

// Lowercase hex of the bytes.
std::string Hex(const uint8_t* data, size_t length);

} // namespace sandbox
