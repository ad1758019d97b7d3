#pragma once

// What the readers of the data files share: finding a file the module names inside
// the data folder, reading it whole, and the quoted texts of the text formats.

#include <optional>
#include <string>
#include <string_view>

namespace tavrel::data {

// The file in dataDir that the module's name (either slash) stands for; nullopt for an absolute
// name or one that climbs out of the folder.
std::optional<std::string> ResolveDataFile(const std::string& dataDir, std::string_view modulePath);

// The file's bytes; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The text of a quoted string whose opening quote is already taken, up to its closing quote, which
// is taken too; nullopt when the text ends first. Only \" and \\ are escapes, so a path's
// backslashes stay as written.
std::optional<std::string> TakeQuoted(std::string_view& text);

} // namespace tavrel::data
