/*
 * Turns each world statement into changes to the world or calls on the team server. A table maps a
 * keyword to its Play function, which LoadWorldFile finds through FindWorldStatement. The function
 * reads its arguments through one Arguments object, and Finish then decides whether the statement
 * stands. player, char and set share a second table of character keys, applied straight to the
 * character before Finish; the other statements change nothing until Finish has accepted them.
 */
#include "sandbox/worldfile/WorldStatements.h"

#include "sandbox/server/TeamServer.h"
#include "sandbox/world/World.h"
#include "sandbox/worldfile/Arguments.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

namespace {

// The keys of `player`, `char` and `set` that change a character. The name is read apart, since
// `player` and `char` require it.
struct CharacterKey {
    std::string_view key;
    bool othersOnly; // not for `player`: what another character does or where it is
    void (*apply)(SandboxCharacter& c, std::string_view value, Arguments& a);
};

// Reads a value such as hp=50/100 into two neighbouring attributes: 50 goes to index and 100 to
// index + 1. When the pair cannot be read, both keep what they held.
void SetBar(SandboxCharacter& c, std::string_view value, Arguments& a, std::string_view key, int32_t index) {
    if (const auto bar = ToPair(a, value, key, '/', INT32_MIN, INT32_MAX)) {
        c.m_Attributes[index] = bar->first;
        c.m_Attributes[index + 1] = bar->second;
    }
}

std::optional<int32_t> ToSwitch(Arguments& a, std::string_view value, std::string_view key) {
    return a.ToRange(value, key, 0, 1);
}

// Keys take effect in the order of this table, however the statement orders them. A key added here
// is accepted by char and set, and by player too unless othersOnly is true.
const std::array kCharacterKeys = {
    CharacterKey{"obj", false,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
                     // Both halves of the id change together or not at all: text that does not
                     // parse leaves the old id in place.
                     if (const auto id = ParseObjectId(v)) {
                         c.m_nObjLow = id->low;
                         c.m_nObjHigh = id->high;
                     } else {
                         a.Fail("obj=" + std::string(v) + " is not an object id (LOW:HIGH or none)");
                     }
                 }},
    CharacterKey{"head", false,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
                     c.m_nHeadKey = a.ToInt32(v, "head").value_or(0);
                 }},
    CharacterKey{"level", false,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
                     // The attribute holds the level minus one, so level=10 stores 9. The range
                     // starts one above INT32_MIN because the subtraction would overflow on that
                     // value.
                     if (const auto level = a.ToRange(v, "level", INT32_MIN + 1LL, INT32_MAX)) {
                         c.m_Attributes[kAttrLevelMinusOne] = *level - 1;
                     }
                 }},
    CharacterKey{"prof", false,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
                     c.m_Attributes[kAttrProfession] = a.ToInt32(v, "prof").value_or(0);
                 }},
    CharacterKey{
        "pos", false,
        [](SandboxCharacter& c, std::string_view v, Arguments& a) {
            // The bounds are those of int16_t, so the casts below cannot cut a coordinate:
            // pos=40000,5 is out of range instead of wrapping to a negative cell.
            if (const auto pos = ToPair(a, v, "pos", ',', INT16_MIN, INT16_MAX)) {
                c.m_Pos = CellPos{static_cast<int16_t>(pos->first), static_cast<int16_t>(pos->second)};
            }
        }},
    CharacterKey{
        "hp", false,
        [](SandboxCharacter& c, std::string_view v, Arguments& a) { SetBar(c, v, a, "hp", kAttrHP); }},
    CharacterKey{
        "mp", false,
        [](SandboxCharacter& c, std::string_view v, Arguments& a) { SetBar(c, v, a, "mp", kAttrMP); }},
    CharacterKey{"loc", false,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
                     c.m_nLocationId = a.ToInt32(v, "loc").value_or(0);
                 }},
    CharacterKey{"a1075", false,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
                     c.m_Attributes[kAttrMasterLink] = a.ToInt32(v, "a1075").value_or(0);
                 }},
    CharacterKey{"battleteam", false,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
                     // The word none is stored as -1. A written number has to be 0 or more, so the
                     // word is the one way to ask for -1.
                     c.m_nBattleTeam =
                         v == "none" ? -1 : a.ToRange(v, "battleteam", 0, INT32_MAX).value_or(0);
                 }},
    CharacterKey{"workskills", false,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
                     c.m_bWorkSkills = ToSwitch(a, v, "workskills").value_or(1) == 1;
                 }},
    CharacterKey{"online", true,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
                     c.m_bOnline = ToSwitch(a, v, "online").value_or(1);
                 }},
    CharacterKey{"inview", true,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
                     c.m_bInView = ToSwitch(a, v, "inview").value_or(1);
                 }},
    CharacterKey{"answer", true,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
                     if (v == "accept") {
                         c.m_Answer = Answer::Accept;
                     } else if (v == "refuse") {
                         c.m_Answer = Answer::Refuse;
                     } else if (v == "ignore") {
                         c.m_Answer = Answer::Ignore;
                     } else {
                         a.Fail("answer=" + std::string(v) + " is not accept, refuse or ignore");
                     }
                 }},
};

// Asks for each key the statement may hold and applies those present. For player the othersOnly
// keys are not even taken, so Finish meets online, inview or answer as unknown keys.
void ApplyCharacterKeys(SandboxCharacter& c, Arguments& a, bool withOthersOnly) {
    for (const CharacterKey& key : kCharacterKeys) {
        if (key.othersOnly && !withOthersOnly) {
            continue;
        }
        if (const auto value = a.Take(key.key)) {
            key.apply(c, *value, a);
        }
    }
}

// The failure of a statement that stopped before it came to the character keys: they are asked
// for all the same, so that a misspelt key is named as the unknown key it is ("rol"), not as the
// missing key it was meant to be.
WorldFailure StoppedEarly(Arguments& a, bool withOthersOnly) {
    // The values are dropped, as no character has been chosen yet. This filter must match the one
    // in ApplyCharacterKeys, so that both accept the same keys.
    for (const CharacterKey& key : kCharacterKeys) {
        if (!key.othersOnly || withOthersOnly) {
            a.Take(key.key);
        }
    }
    a.Finish();
    return a.Failure();
}

} // namespace

// Makes the role the player, then names it and applies its keys. The statement may be repeated for
// the current player, but a role held by another character is refused before the world changes.
WorldFailure PlayPlayer(World& world, TeamServer& /*server*/, const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t role = a.Int32("role").value_or(0);
    const std::string name = a.Text("name").value_or("");
    if (!a.Ok()) {
        return StoppedEarly(a, false);
    }
    SandboxCharacter* existing = world.Find(role);
    if (existing != nullptr && existing != world.Player()) {
        return WorldFailure("role " + std::to_string(role) + " is another character");
    }
    SandboxCharacter& player = world.SetPlayer(role);
    world.Rename(player, name);
    ApplyCharacterKeys(player, a, false);
    // Finish comes after the character keys because a key nobody has taken counts as unknown;
    // called earlier, it would refuse them.
    return a.Finish() ? WorldFailure() : a.Failure();
}

// Unlike player, this also takes online, inview and answer. The player's own role is refused
// before world.Char, so the player is left untouched.
WorldFailure PlayChar(World& world, TeamServer& /*server*/, const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t role = a.Int32("role").value_or(0);
    const std::string name = a.Text("name").value_or("");
    if (!a.Ok()) {
        return StoppedEarly(a, true);
    }
    if (world.Player() != nullptr && world.Player()->GetRoleId() == role) {
        return WorldFailure("role " + std::to_string(role) + " is the player");
    }
    SandboxCharacter& character = world.Char(role);
    world.Rename(character, name);
    ApplyCharacterKeys(character, a, true);
    return a.Finish() ? WorldFailure() : a.Failure();
}

// Changes a character that is already in the world; unlike player and char it never adds one, and
// name= may be left out.
WorldFailure PlaySet(World& world, TeamServer& server, const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t role = a.Int32("role").value_or(0);
    const auto name = a.Text("name", false);
    if (!a.Ok()) {
        return StoppedEarly(a, true);
    }
    SandboxCharacter* character = world.Find(role);
    if (character == nullptr) {
        return WorldFailure("no character with role " + std::to_string(role) + " in the world");
    }
    if (name) {
        world.Rename(*character, *name);
    }
    // Copied before the keys are applied: the character is changed in place, so the old values
    // would be gone by the comparison.
    const uint32_t low = character->m_nObjLow;
    const uint32_t high = character->m_nObjHigh;
    const int32_t online = character->m_bOnline;
    ApplyCharacterKeys(*character, a, true);
    if (!a.Finish()) {
        return a.Failure();
    }
    // The server hears of the change only once the whole statement is accepted. The flags compare
    // values, not keys: online=1 on a character already at 1 gives false, and a new level alone
    // gives false for both.
    server.OnCharacterChanged(role, low != character->m_nObjLow || high != character->m_nObjHigh,
                              online != character->m_bOnline);
    return std::nullopt;
}

WorldFailure PlayProfession(World& world, TeamServer& /*server*/, const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t id = NextInt32(a, "a profession id");
    const auto word = a.NextWord("a name");
    const auto name = word ? a.ToGbk(*word, "name") : std::nullopt;
    if (!a.Finish()) {
        return a.Failure();
    }
    // Finish has to come first: name is dereferenced here, and it is empty when the word was
    // missing or could not be converted.
    world.SetProfession(id, *name);
    return std::nullopt;
}

WorldFailure PlayLocation(World& world, TeamServer& /*server*/, const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t id = NextInt32(a, "a location id");
    const auto word = a.NextWord("a name");
    const auto name = word ? a.ToGbk(*word, "name") : std::nullopt;
    if (!a.Finish()) {
        return a.Failure();
    }
    world.SetLocation(id, *name);
    return std::nullopt;
}

WorldFailure PlayBlocked(World& world, TeamServer& /*server*/, const Statement& s) {
    Arguments a(s.words, 0);
    const auto word = a.NextWord("a word");
    const auto gbk = word ? a.ToGbk(*word, "word") : std::nullopt;
    // The check is made on the converted text, since that is what Block receives.
    if (a.Ok() && gbk && gbk->empty()) {
        a.Fail("a blocked word is not empty");
    }
    if (!a.Finish()) {
        return a.Failure();
    }
    world.Block(*gbk);
    return std::nullopt;
}

WorldFailure PlayBuff(World& world, TeamServer& /*server*/, const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t role = a.Int32("role").value_or(0);
    if (!a.Ok()) {
        a.Skip({"key", "index", "ms", "name", "desc"});
        a.Finish();
        return a.Failure();
    }
    SandboxCharacter* character = world.Find(role);
    if (character == nullptr) {
        return WorldFailure("no character with role " + std::to_string(role) + " in the world");
    }
    // gap and clear take the place of an entry. Each calls Finish before the entry's keys are
    // read, so buff role=7 gap key=3 is refused for its leftover key.
    if (a.Flag("gap")) {
        if (!a.Finish()) {
            return a.Failure();
        }
        character->AddBuffGap();
        return std::nullopt;
    }
    if (a.Flag("clear")) {
        if (!a.Finish()) {
            return a.Failure();
        }
        character->ClearBuffs();
        return std::nullopt;
    }
    SandboxCharacter::Buff buff;
    // The entry is built aside and added once Finish accepts it, so a bad key leaves the list as
    // it was. Of the entry's own keys only key= is required.
    buff.nIconKey = a.Int32("key").value_or(0);
    // An entry reports its place in the list as its index unless the scenario says otherwise.
    buff.nIndex = a.Int32("index", false).value_or(character->BuffCount());
    buff.nRemainingMs = a.Int32("ms", false).value_or(-1);
    buff.strName = a.Text("name", false).value_or("");
    buff.strDesc = a.Text("desc", false).value_or("");
    if (!a.Finish()) {
        return a.Failure();
    }
    character->AddBuff(std::move(buff));
    return std::nullopt;
}

WorldFailure PlayPortrait(World& world, TeamServer& /*server*/, const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t key = NextInt32(a, "a portrait key");
    const auto variant = a.Int32("variant");
    const auto icon = a.Int32("icon");
    if (!a.Finish()) {
        return a.Failure();
    }
    world.SetPortrait(key, *variant, *icon);
    return std::nullopt;
}

// Works on the server alone. The checks here cover the statement's own values; KeepTeam has the
// last word, and its reason is returned as this statement's.
WorldFailure PlayTeam(World& /*world*/, TeamServer& server, const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t id = a.Int32("id").value_or(0);
    const int32_t leader = a.Int32("leader").value_or(0);
    std::vector<int32_t> members;
    for (std::string_view member : Split(a.Take("members").value_or(""), ',')) {
        members.push_back(a.ToInt32(member, "members").value_or(0));
    }
    if (a.Ok() && members.empty()) {
        a.Fail("missing members=");
    }
    const uint8_t rule = a.UInt8("rule", false).value_or(0);
    // A uint8_t reaches 255, so the narrower bound is tested here. Asking Ok first means that a
    // statement with several mistakes skips the later checks.
    if (a.Ok() && rule > 2) {
        a.Fail("rule is 0, 1 or 2");
    }
    if (a.Ok() && id <= 0) {
        a.Fail("a team id is above 0");
    }
    if (!a.Finish()) {
        return a.Failure();
    }
    return server.KeepTeam(id, leader, members, rule);
}

WorldFailure PlayRecruit(World& /*world*/, TeamServer& server, const Statement& s) {
    Arguments a(s.words, 0);
    BoardEntry entry;
    entry.nTeamId = a.Int32("team").value_or(0);
    entry.strName = a.Text("name").value_or("");
    // cond= may be given several times, each adding one condition; with none, the entry goes to
    // the server with an empty list.
    for (std::string_view text : a.TakeAll("cond")) {
        const ConditionValue c = ToCondition(a, text);
        entry.conditions.push_back({c.prof, c.minLevel, c.maxLevel});
    }
    if (!a.Finish()) {
        return a.Failure();
    }
    return server.KeepRecruitEntry(std::move(entry));
}

WorldFailure PlayBallot(World& /*world*/, TeamServer& server, const Statement& s) {
    Arguments a(s.words, 0);
    const auto ms = a.Int32("ms");
    // Ok is tested first because ms is dereferenced next. The words (a day) are fixed text beside
    // a computed number, so a change to kMaxVoteMs has to change them too.
    if (a.Ok() && (*ms < 1 || *ms > TeamServer::kMaxVoteMs)) {
        a.Fail("ms is 1 to " + std::to_string(TeamServer::kMaxVoteMs) + " (a day)");
    }
    if (!a.Finish()) {
        return a.Failure();
    }
    server.SetVoteTime(*ms);
    return std::nullopt;
}

namespace {

// Lookup, the hint for a misspelt keyword and the list in the error message all read this table.
// Its order is the order of that list, and it settles which keyword a tie suggests.
const WorldStatement kWorldStatements[] = {
    {"player", &PlayPlayer},
    {"char", &PlayChar},
    {"set", &PlaySet},
    {"buff", &PlayBuff},
    {"profession", &PlayProfession},
    {"location", &PlayLocation},
    {"portrait", &PlayPortrait},
    {"blocked", &PlayBlocked},
    {"team", &PlayTeam},
    {"recruit", &PlayRecruit},
    {"ballot", &PlayBallot},
};

} // namespace

// The match is exact and case-sensitive. The result points into the static table, so it stays
// valid and is not the caller's to free.
const WorldStatement* FindWorldStatement(std::string_view keyword) {
    const auto found = std::find_if(std::begin(kWorldStatements), std::end(kWorldStatements),
                                    [keyword](const WorldStatement& w) { return w.keyword == keyword; });
    return found == std::end(kWorldStatements) ? nullptr : found;
}

std::vector<std::string_view> WorldKeywordList() {
    std::vector<std::string_view> words;
    for (const WorldStatement& statement : kWorldStatements) {
        words.push_back(statement.keyword);
    }
    return words;
}

std::string WorldKeywords() {
    std::string words;
    for (std::string_view word : WorldKeywordList()) {
        // The separator goes before each word but the first, giving player, char, set and so on
        // with no trailing comma.
        words += (words.empty() ? "" : ", ") + std::string(word);
    }
    return words;
}

} // namespace sandbox
