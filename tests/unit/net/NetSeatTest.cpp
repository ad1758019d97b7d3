/*
 * Checks how a key is taken from the first line of a file: the line end is cut, and an empty or
 * overlong key is refused with a reason.
 */
#include "sandbox/net/Seat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

TEST(NetSeat, AKeyFileGivesItsFirstLineWithoutItsLineEndAndNoKeyLongerThanTheWireCarries) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> key; // nullopt: refused
    };
    const std::string longest(64, 'k');
    const Case cases[] = {
        {"a line end", "secret\n", "secret"},
        {"a Windows line end", "secret\r\nmore\r\n", "secret"},
        {"no line end", "secret", "secret"},
        {"the longest key", longest + "\r\n", longest},
        {"a key longer than the wire's", std::string(80, 'k') + "\n", std::nullopt},
        {"an empty first line", "\r\nsecret\n", std::nullopt},
        {"an empty file", "", std::nullopt},
    };
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tavrel-net-seat-key";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // it is read; binary mode keeps "\r\n" as given.
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::string reason;
        EXPECT_EQ(sandbox::net::ReadKeyFile(path.string(), reason), c.key);
        EXPECT_EQ(reason.empty(), c.key.has_value());
        // 80 letters and a line feed: this picks the overlong case.
        if (c.bytes.size() == 81) {
            EXPECT_EQ(reason, "a key of 80 bytes; the wire carries at most 64");
        }
    }
    std::filesystem::remove(path);
}

} // namespace
