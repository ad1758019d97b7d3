#include "sandbox/net/Payload.h"

#include "sandbox/wire/LittleEndian.h"

#include <cstdlib>

namespace sandbox::net {

PayloadWriter& PayloadWriter::U8(uint8_t value) {
    m_Data.push_back(value);
    return *this;
}

namespace {

template <class T> void Append(std::vector<uint8_t>& data, T value) {
    uint8_t bytes[sizeof(T)];
    StoreLittleEndian(bytes, value);
    data.insert(data.end(), bytes, bytes + sizeof(T));
}

} // namespace

PayloadWriter& PayloadWriter::U16(uint16_t value) {
    Append(m_Data, value);
    return *this;
}

PayloadWriter& PayloadWriter::U32(uint32_t value) {
    Append(m_Data, value);
    return *this;
}

PayloadWriter& PayloadWriter::Bytes(std::span<const uint8_t> bytes) {
    // A longer run would not fit the length word, and cutting the length would garble every field
    // after it.
    if (bytes.size() > 0xFFFF) {
        std::abort();
    }
    U16(static_cast<uint16_t>(bytes.size()));
    m_Data.insert(m_Data.end(), bytes.begin(), bytes.end());
    return *this;
}

PayloadWriter& PayloadWriter::Text(std::string_view text) {
    return Bytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

bool PayloadReader::Need(size_t count) {
    // m_nAt never passes the end, so the subtraction cannot wrap, while m_nAt + count could.
    if (!m_bOk || m_Bytes.size() - m_nAt < count) {
        m_bOk = false;
        return false;
    }
    return true;
}

uint8_t PayloadReader::U8() {
    if (!Need(1)) {
        return 0;
    }
    return m_Bytes[m_nAt++];
}

uint16_t PayloadReader::U16() {
    if (!Need(2)) {
        return 0;
    }
    const auto value = LoadLittleEndian<uint16_t>(m_Bytes.data() + m_nAt);
    m_nAt += 2;
    return value;
}

uint32_t PayloadReader::U32() {
    if (!Need(4)) {
        return 0;
    }
    const auto value = LoadLittleEndian<uint32_t>(m_Bytes.data() + m_nAt);
    m_nAt += 4;
    return value;
}

std::span<const uint8_t> PayloadReader::Bytes(size_t maxLength) {
    const size_t length = U16();
    // U16 gives 0 on failure, so only m_bOk tells that from a genuine empty run.
    if (!m_bOk || length > maxLength) {
        m_bOk = false;
        return {};
    }
    if (!Need(length)) {
        return {};
    }
    // This is a view into the payload, valid only as long as those bytes; Text makes a copy.
    const std::span<const uint8_t> bytes = m_Bytes.subspan(m_nAt, length);
    m_nAt += length;
    return bytes;
}

std::string PayloadReader::Text(size_t maxLength) {
    const std::span<const uint8_t> bytes = Bytes(maxLength);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace sandbox::net
