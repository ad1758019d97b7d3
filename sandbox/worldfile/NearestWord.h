#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// The number of single-character edits (a character added, dropped, changed, or two neighbours
// swapped) that turn one word into the other, counted in bytes: the words it is for are ASCII.
size_t EditDistance(std::string_view a, std::string_view b);

// The known word a slip of the keyboard most likely meant: the nearest within one edit for a word
// of up to five characters and two for a longer one, the first of equals; none for a word of one
// or two characters, or one that is known itself.
std::optional<std::string_view> NearestWord(std::string_view word,
                                            const std::vector<std::string_view>& known);

// " (did you mean 'WORD'?)" for the nearest known word, or nothing.
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& known);

} // namespace sandbox
