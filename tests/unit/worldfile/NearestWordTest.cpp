// The word a slip of the keyboard meant: near enough for its length, and nothing for a word that is
// far from every known one, known itself, or too short to tell.

#include "sandbox/worldfile/NearestWord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NearestWord, SuggestsOnlyWhatIsNearForItsLength) {
    const std::vector<std::string_view> keys = {"role", "name", "obj", "head", "level", "inview", "online"};
    struct Case {
        const char* word;
        const char* meant; // empty: none
    };
    const Case cases[] = {
        {"rol", "role"},                      // a letter left out
        {"rolle", "role"},                    // one added
        {"nmae", "name"},                     // two swapped
        {"levle", "level"},                   // two swapped, at the end
        {"inveiw", "inview"},                 // six letters take two edits
        {"onlien", "online"}, {"obk", "obj"}, // one changed
        {"hd", ""},                           // too short to tell
        {"colour", ""},                       // far from all
        {"hex", ""},                          // two edits from "head" is too far for three letters
        {"role", ""},                         // known
    };
    for (const Case& c : cases) {
        const auto nearest = sandbox::NearestWord(c.word, keys);
        EXPECT_EQ(nearest.value_or(""), c.meant) << c.word;
    }
    EXPECT_EQ(sandbox::DidYouMean("expct", {"expect", "export"}), " (did you mean 'expect'?)");
    EXPECT_EQ(sandbox::DidYouMean("frob", {"box", "from"}), " (did you mean 'from'?)");
    EXPECT_EQ(sandbox::DidYouMean("teleport", {"tick", "type"}), "");
}

TEST(NearestWord, EditDistanceCountsEachKindOfEditOnce) {
    EXPECT_EQ(sandbox::EditDistance("", ""), 0u);
    EXPECT_EQ(sandbox::EditDistance("abc", ""), 3u);
    EXPECT_EQ(sandbox::EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(sandbox::EditDistance("ab", "ba"), 1u);
    EXPECT_EQ(sandbox::EditDistance("expect", "expcet"), 1u);
    EXPECT_EQ(sandbox::EditDistance("abcd", "badc"), 2u);
}
