#include "sandbox/scenario/NearMiss.h"

#include "platform/gbk/GbkString.h"
#include "sandbox/scenario/LineMatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace sandbox {

namespace {

// One character of a line or a pattern, where it is in its text, and whether it is a wildcard.
struct Unit {
    char32_t code;
    size_t begin;
    size_t size;
    bool star = false;
};

// The largest table of the alignment of a pattern with a line.
constexpr size_t kMostCells = size_t{1} << 20;

// A byte that starts no UTF-8 character stands for itself, beyond every code point.
constexpr char32_t kLoneByte = 0x110000;

// The characters of the text; a pattern's '*' is a wildcard and its "\*" a star.
std::vector<Unit> Units(std::string_view text, bool pattern) {
    std::vector<Unit> units;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (pattern && lead == '\\' && i + 1 < text.size() && text[i + 1] == '*') {
            units.push_back({U'*', i, 2});
            i += 2;
            continue;
        }
        size_t next = i;
        const std::optional<uint32_t> code = gbk::NextCodePoint(text, next);
        if (!code) {
            units.push_back({kLoneByte + lead, i, 1});
            ++i;
            continue;
        }
        units.push_back({*code, i, next - i, pattern && *code == U'*'});
        i = next;
    }
    return units;
}

// The columns a terminal gives the character: two for the wide and full-width forms of East Asia.
size_t Columns(const Unit& unit) {
    constexpr std::array<std::pair<char32_t, char32_t>, 12> kWide = {{
        {0x1100, 0x115F},
        {0x2E80, 0x303E},
        {0x3041, 0x33FF},
        {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF},
        {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F},
        {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6},
        {0x20000, 0x3FFFD},
    }};
    if (unit.size == 2 && unit.code == U'*') {
        return 2; // "\*"
    }
    for (const auto& [first, last] : kWide) {
        if (unit.code >= first && unit.code <= last) {
            return 2;
        }
    }
    return 1;
}

// How the two texts line up, as the cheapest run of edits from the pattern to the line (a
// character changed, dropped or added); a wildcard takes any run of the line for nothing.
struct Alignment {
    size_t cost = 0;
    std::vector<bool> patternMarked;
    std::vector<bool> lineMarked;
    std::vector<std::pair<size_t, size_t>> changes; // (the pattern's unit, the line's)
};

// A cell of the alignment from the three before it: the cell above (the pattern's character
// dropped), to the left (the line's added) and above to the left (the two aligned).
size_t Cell(const Unit& p, const Unit& l, size_t up, size_t left, size_t diagonal) {
    if (p.star) {
        return std::min(up, left);
    }
    return std::min({up + 1, left + 1, diagonal + (p.code == l.code ? 0 : 1)});
}

// The cost alone, over two rows; stops early once every cell of a row is above `bound`.
size_t Cost(const std::vector<Unit>& p, const std::vector<Unit>& l, size_t bound) {
    std::vector<size_t> last(l.size() + 1), row(l.size() + 1);
    for (size_t j = 0; j <= l.size(); ++j) {
        last[j] = j;
    }
    for (size_t i = 1; i <= p.size(); ++i) {
        row[0] = last[0] + (p[i - 1].star ? 0 : 1);
        size_t least = row[0];
        for (size_t j = 1; j <= l.size(); ++j) {
            row[j] = Cell(p[i - 1], l[j - 1], last[j], row[j - 1], last[j - 1]);
            least = std::min(least, row[j]);
        }
        if (least > bound) {
            return least;
        }
        std::swap(last, row);
    }
    return last[l.size()];
}

Alignment Align(const std::vector<Unit>& p, const std::vector<Unit>& l) {
    const size_t width = l.size() + 1;
    std::vector<size_t> cost((p.size() + 1) * width);
    const auto at = [&](size_t i, size_t j) -> size_t& { return cost[i * width + j]; };
    for (size_t j = 0; j <= l.size(); ++j) {
        at(0, j) = j;
    }
    for (size_t i = 1; i <= p.size(); ++i) {
        at(i, 0) = at(i - 1, 0) + (p[i - 1].star ? 0 : 1);
        for (size_t j = 1; j <= l.size(); ++j) {
            at(i, j) = Cell(p[i - 1], l[j - 1], at(i - 1, j), at(i, j - 1), at(i - 1, j - 1));
        }
    }
    Alignment alignment;
    alignment.cost = at(p.size(), l.size());
    alignment.patternMarked.assign(p.size(), false);
    alignment.lineMarked.assign(l.size(), false);
    // Back from the end; a change is preferred to a drop and an add, which read as two.
    for (size_t i = p.size(), j = l.size(); i > 0 || j > 0;) {
        if (i > 0 && p[i - 1].star) {
            if (j > 0 && at(i, j) == at(i, j - 1)) {
                --j;
            } else {
                --i;
            }
            continue;
        }
        if (i > 0 && j > 0 && at(i, j) == at(i - 1, j - 1) + (p[i - 1].code == l[j - 1].code ? 0 : 1)) {
            if (p[i - 1].code != l[j - 1].code) {
                alignment.patternMarked[i - 1] = true;
                alignment.lineMarked[j - 1] = true;
                alignment.changes.emplace_back(i - 1, j - 1);
            }
            --i;
            --j;
        } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
            alignment.patternMarked[--i] = true;
        } else {
            alignment.lineMarked[--j] = true;
        }
    }
    std::reverse(alignment.changes.begin(), alignment.changes.end());
    return alignment;
}

// The text as written, then a row of carets under its marked characters (none when none is).
std::string Row(std::string_view label, std::string_view text, const std::vector<Unit>& units,
                const std::vector<bool>& marked) {
    std::string row = "\n    " + std::string(label) + std::string(text);
    if (std::find(marked.begin(), marked.end(), true) == marked.end()) {
        return row;
    }
    std::string carets = "\n" + std::string(4 + label.size(), ' ');
    std::string pending;
    for (size_t k = 0; k < units.size(); ++k) {
        const std::string cells(Columns(units[k]), marked[k] ? '^' : ' ');
        if (marked[k]) {
            carets += pending + cells;
            pending.clear();
        } else {
            pending += cells;
        }
    }
    return row + carets;
}

// The character as written in its text, and its code point.
std::string CodeName(std::string_view text, const Unit& unit) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    if (unit.code >= kLoneByte) {
        const auto byte = static_cast<unsigned>(unit.code - kLoneByte);
        return std::string("the byte 0x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
    }
    std::string hex;
    for (char32_t rest = unit.code; rest != 0 || hex.size() < 4; rest >>= 4) {
        hex.insert(hex.begin(), kDigits[rest & 0xF]);
    }
    const bool control = unit.code < 0x20 || unit.code == 0x7F;
    // A pattern's "\*" is the star it stands for.
    const std::string written =
        unit.size == 2 && unit.code == U'*' ? "*" : std::string(text.substr(unit.begin, unit.size));
    return (control ? "" : "'" + written + "' ") + "(U+" + hex + ")";
}

// The full-width form of a half-width character; none for one that has none.
std::optional<char32_t> FullWidthOf(char32_t code) {
    if (code == U' ') {
        return U'\u3000';
    }
    if (code > 0x20 && code < 0x7F) {
        return code + 0xFEE0;
    }
    return std::nullopt;
}

// Pairs that look alike or are mistaken for each other in texts that mix Chinese and Latin
// punctuation, and letters and digits that a glance confuses.
constexpr std::array<std::pair<char32_t, char32_t>, 16> kLookAlike = {{
    {U'.', U'\u3002'},  // 。
    {U',', U'\u3001'},  // 、
    {U'"', U'\u201C'},  // “
    {U'"', U'\u201D'},  // ”
    {U'\'', U'\u2018'}, // ‘
    {U'\'', U'\u2019'}, // ’
    {U'-', U'\u2014'},  // —
    {U'-', U'\u2013'},  // –
    {U'[', U'\u3010'},  // 【
    {U']', U'\u3011'},  // 】
    {U'~', U'\u301C'},  // 〜
    {U'\uFF5E', U'\u301C'},
    {U'0', U'O'},
    {U'1', U'l'},
    {U'1', U'I'},
    {U'l', U'I'},
}};

std::optional<std::string> PairName(std::string_view wanted, const Unit& ours, std::string_view line,
                                    const Unit& theirs) {
    const char32_t expected = ours.code;
    const char32_t traced = theirs.code;
    const std::string ourName = CodeName(wanted, ours) + " in the expectation";
    const std::string theirName = CodeName(line, theirs) + " in the trace";
    if (FullWidthOf(expected) == traced) {
        return ourName + " is the half-width form of " + theirName;
    }
    if (FullWidthOf(traced) == expected) {
        return ourName + " is the full-width form of " + theirName;
    }
    for (const auto& [a, b] : kLookAlike) {
        if ((a == expected && b == traced) || (b == expected && a == traced)) {
            return ourName + " looks like " + theirName;
        }
    }
    return std::nullopt;
}

std::string_view WithoutLeadingBlanks(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

} // namespace

std::string NearMissHint(std::string_view pattern, const std::vector<std::string>& lines, size_t from) {
    for (size_t i = 0; i < from && i < lines.size(); ++i) {
        if (MatchesLine(pattern, lines[i])) {
            return "\n  trace line " + std::to_string(i + 1) +
                   " matches it, but the expectations after one step match in order";
        }
    }
    const std::string_view wanted = WithoutLeadingBlanks(pattern);
    const std::vector<Unit> p = Units(wanted, true);
    const size_t literal =
        static_cast<size_t>(std::count_if(p.begin(), p.end(), [](const Unit& u) { return !u.star; }));
    // Nearer than this, a line is the one meant with a slip in it; farther, it is another line,
    // and never by as many edits as half its own characters, which any line of a few words is.
    const size_t reach = std::min(std::max<size_t>(3, literal / 3), literal == 0 ? 0 : (literal - 1) / 2);
    size_t best = reach + 1;
    std::optional<size_t> nearest;
    for (size_t i = from; i < lines.size(); ++i) {
        const std::vector<Unit> l = Units(WithoutLeadingBlanks(lines[i]), false);
        // A line too long to mark (a server text of thousands of characters) is read whole in the
        // numbered lines below.
        if ((p.size() + 1) * (l.size() + 1) > kMostCells) {
            continue;
        }
        const size_t cost = Cost(p, l, best - 1);
        if (cost < best) {
            best = cost;
            nearest = i;
        }
    }
    if (!nearest) {
        return "";
    }
    const std::string_view line = WithoutLeadingBlanks(lines[*nearest]);
    const std::vector<Unit> l = Units(line, false);
    const Alignment alignment = Align(p, l);
    std::string hint = "\n  the nearest is trace line " + std::to_string(*nearest + 1) +
                       "; the characters that differ are marked:";
    hint += Row("expect  ", wanted, p, alignment.patternMarked);
    hint += Row("trace   ", line, l, alignment.lineMarked);
    std::vector<std::pair<char32_t, char32_t>> named;
    for (const auto& [ours, theirs] : alignment.changes) {
        const std::pair<char32_t, char32_t> change{p[ours].code, l[theirs].code};
        if (std::find(named.begin(), named.end(), change) != named.end()) {
            continue;
        }
        named.push_back(change);
        if (const std::optional<std::string> name = PairName(wanted, p[ours], line, l[theirs])) {
            hint += "\n  " + *name;
        }
    }
    return hint;
}

} // namespace sandbox
