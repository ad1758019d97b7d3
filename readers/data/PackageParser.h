#pragma once

#include "data/ResDescription.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::data {

// What a package's text holds: the header's key and the top-level descriptions by number.
struct PackageContents {
    std::string key;
    // The header's line, for a message about the key.
    int32_t keyLine = 0;
    std::map<int32_t, std::unique_ptr<ResDescription>> descriptions;
};

// Reads the text of a UI package (docs/ui-package.md). Texts are converted from UTF-8 to GBK
// while reading, so a description answers the module in its own encoding.
class PackageParser {
public:
    // The source name starts every error message ("NAME:LINE: reason").
    explicit PackageParser(std::string sourceName) : m_strSourceName(std::move(sourceName)) {}

    // Nullopt at the first error, which Error() then describes.
    std::optional<PackageContents> Parse(std::string_view text);
    const std::string& Error() const { return m_strError; }

private:
    // A description whose `end` has not come yet, with the line that opened it.
    struct Open {
        std::unique_ptr<ResDescription> description;
        int32_t line;
    };

    bool ParseStatement(std::string_view line, PackageContents& contents);
    bool OpenWindow(std::string_view rest, PackageContents& contents);
    bool OpenChild(std::string_view rest);
    bool CloseDescription(std::string_view rest, PackageContents& contents);
    bool ParseProperty(std::string_view name, std::string_view rest);
    bool Fail(int32_t line, std::string_view reason);
    // "window 481 XMainWnd" or "child 2 XButton", for messages.
    std::string Describe(const Open& open) const;

    std::string m_strSourceName;
    std::string m_strError;
    int32_t m_nLine = 0;
    bool m_bHeaderSeen = false;
    std::vector<Open> m_Open;
};

} // namespace tavrel::data
