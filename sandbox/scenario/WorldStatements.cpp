// The world statements: player, char, set, profession, location, icon, buff, portrait and blocked.
#include "sandbox/scenario/Session.h"

#include "sandbox/host/SandboxHost.h"

#include <array>
#include <string>

namespace sandbox {

namespace {

// The keys of `player`, `char` and `set` that change a character. The name is read apart, since
// `player` and `char` require it.
struct CharacterKey {
    std::string_view key;
    bool othersOnly; // not for `player`: what another character does or where it is
    void (*apply)(SandboxCharacter& c, std::string_view value, Arguments& a);
};

void SetBar(SandboxCharacter& c, std::string_view value, Arguments& a, std::string_view key, int32_t index) {
    if (const auto bar = ToPair(a, value, key, '/', INT32_MIN, INT32_MAX)) {
        c.m_Attributes[index] = bar->first;
        c.m_Attributes[index + 1] = bar->second;
    }
}

std::optional<int32_t> ToSwitch(Arguments& a, std::string_view value, std::string_view key) {
    return a.ToRange(value, key, 0, 1);
}

const std::array kCharacterKeys = {
    CharacterKey{"obj", false,
                 [](SandboxCharacter& c, std::string_view v, Arguments& a) {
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

} // namespace

Outcome Session::Player(const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t role = a.Int32("role").value_or(0);
    const std::string name = a.Text("name").value_or("");
    if (!a.Ok()) {
        return Unplayable(a);
    }
    SandboxCharacter* existing = m_World.Find(role);
    if (existing != nullptr && existing != m_World.Player()) {
        return Unplayable("role " + std::to_string(role) + " is another character");
    }
    SandboxCharacter& player = m_World.SetPlayer(role);
    player.m_strName = name;
    ApplyCharacterKeys(player, a, false);
    return a.Finish() ? Outcome() : Unplayable(a);
}

Outcome Session::Char(const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t role = a.Int32("role").value_or(0);
    const std::string name = a.Text("name").value_or("");
    if (!a.Ok()) {
        return Unplayable(a);
    }
    if (m_World.Player() != nullptr && m_World.Player()->GetRoleId() == role) {
        return Unplayable("role " + std::to_string(role) + " is the player");
    }
    SandboxCharacter& character = m_World.Char(role);
    character.m_strName = name;
    ApplyCharacterKeys(character, a, true);
    return a.Finish() ? Outcome() : Unplayable(a);
}

Outcome Session::Set(const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t role = a.Int32("role").value_or(0);
    const auto name = a.Text("name", false);
    if (!a.Ok()) {
        return Unplayable(a);
    }
    SandboxCharacter* character = m_World.Find(role);
    if (character == nullptr) {
        return Unplayable("no character with role " + std::to_string(role) + " in the world");
    }
    if (name) {
        character->m_strName = *name;
    }
    const uint32_t low = character->m_nObjLow;
    const uint32_t high = character->m_nObjHigh;
    const int32_t online = character->m_bOnline;
    ApplyCharacterKeys(*character, a, true);
    if (!a.Finish()) {
        return Unplayable(a);
    }
    // The team server tells the player's team of its members' changes; its answers make a step.
    m_Server.OnCharacterChanged(role, low != character->m_nObjLow || high != character->m_nObjHigh,
                                online != character->m_bOnline);
    if (m_Rig.Started() && !m_Server.Answers().Empty()) {
        EndStep(s.line, {});
    }
    return std::nullopt;
}

Outcome Session::Profession(const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t id = NextInt32(a, "a profession id");
    const auto word = a.NextWord("a name");
    const auto name = word ? a.ToGbk(*word, "name") : std::nullopt;
    if (!a.Finish()) {
        return Unplayable(a);
    }
    m_World.SetProfession(id, *name);
    return std::nullopt;
}

Outcome Session::Location(const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t id = NextInt32(a, "a location id");
    const auto word = a.NextWord("a name");
    const auto name = word ? a.ToGbk(*word, "name") : std::nullopt;
    if (!a.Finish()) {
        return Unplayable(a);
    }
    m_World.SetLocation(id, *name);
    return std::nullopt;
}

Outcome Session::Icon(const Statement& s) {
    Arguments a(s.words, 0);
    const auto key = a.Int32("key");
    const std::string image(a.Take("image").value_or(SandboxHost::kDefaultIconImage));
    if (!a.Finish()) {
        return Unplayable(a);
    }
    m_Host.AddIcon(static_cast<uint32_t>(*key), image);
    return std::nullopt;
}

Outcome Session::Blocked(const Statement& s) {
    Arguments a(s.words, 0);
    const auto word = a.NextWord("a word");
    const auto gbk = word ? a.ToGbk(*word, "word") : std::nullopt;
    if (a.Ok() && gbk && gbk->empty()) {
        a.Fail("a blocked word is not empty");
    }
    if (!a.Finish()) {
        return Unplayable(a);
    }
    m_World.Block(*gbk);
    return std::nullopt;
}

Outcome Session::Buff(const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t role = a.Int32("role").value_or(0);
    if (!a.Ok()) {
        return Unplayable(a);
    }
    SandboxCharacter* character = m_World.Find(role);
    if (character == nullptr) {
        return Unplayable("no character with role " + std::to_string(role) + " in the world");
    }
    if (a.Flag("gap")) {
        if (!a.Finish()) {
            return Unplayable(a);
        }
        character->AddBuffGap();
        return std::nullopt;
    }
    if (a.Flag("clear")) {
        if (!a.Finish()) {
            return Unplayable(a);
        }
        character->ClearBuffs();
        return std::nullopt;
    }
    SandboxCharacter::Buff buff;
    buff.nIconKey = a.Int32("key").value_or(0);
    // An entry reports its place in the list as its index unless the scenario says otherwise.
    buff.nIndex = a.Int32("index", false).value_or(character->BuffCount());
    buff.nRemainingMs = a.Int32("ms", false).value_or(-1);
    buff.strName = a.Text("name", false).value_or("");
    buff.strDesc = a.Text("desc", false).value_or("");
    if (!a.Finish()) {
        return Unplayable(a);
    }
    character->AddBuff(std::move(buff));
    return std::nullopt;
}

Outcome Session::Portrait(const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t key = NextInt32(a, "a portrait key");
    const auto variant = a.Int32("variant");
    const auto icon = a.Int32("icon");
    if (!a.Finish()) {
        return Unplayable(a);
    }
    m_World.SetPortrait(key, *variant, *icon);
    return std::nullopt;
}

} // namespace sandbox
