// Plays scenarios as sandbox.md describes them. Lines this runner adds to the trace format:
//   dropped hub T C       the result line of `recv` or `hub` when no listener holds (T, C), in the
//                         place of `handled R`
//   dropped action A [C]  an `action` that no listener heard (C when the statement gave one)
//   leftover X            after `release`, before `released`: one line for each registration the
//                         module still holds, as the host names it ("hub 9 0", "action 2 13", ...)
#include "sandbox/scenario/ScenarioRunner.h"

#include "sandbox/host/SandboxHost.h"
#include "sandbox/scenario/Arguments.h"
#include "sandbox/scenario/InboundBuilders.h"
#include "sandbox/scenario/Lexer.h"
#include "sandbox/scenario/LineMatch.h"

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <sstream>

namespace sandbox {

namespace {

// The member id block of the module has a slot for each of the five members a team can have.
constexpr int kMemberSlots = 5;
// The location answer of action 4185: location id at 8, role id at 84.
constexpr size_t kLocationAnswerSize = 120;

struct Stop {
    int code;
    std::string message;
};
using Outcome = std::optional<Stop>;

Outcome Unplayable(std::string reason) {
    return Stop{kScenarioUnplayable, std::move(reason)};
}

Outcome Unplayable(const Arguments& args) {
    return Unplayable(args.Failure());
}

std::string_view TrimBlanks(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

void PutI32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

// The keys of `player`, `char` and `set` that change a character. The name is read apart, since
// `player` and `char` require it.
struct CharacterKey {
    std::string_view key;
    bool othersOnly; // not for `player`: what another character does or where it is
    void (*apply)(SandboxCharacter& c, std::string_view value, Arguments& a);
};

std::optional<std::pair<int32_t, int32_t>> ToPair(Arguments& a, std::string_view value, std::string_view key,
                                                  char separator, int64_t min, int64_t max) {
    const std::vector<std::string_view> parts = Split(value, separator);
    if (parts.size() != 2) {
        a.Fail(std::string(key) + "=" + std::string(value) + " needs two numbers separated by '" + separator +
               "'");
        return std::nullopt;
    }
    const auto first = a.ToRange(parts[0], key, min, max);
    const auto second = a.ToRange(parts[1], key, min, max);
    if (!first || !second) {
        return std::nullopt;
    }
    return std::pair{*first, *second};
}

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

// A `call`: its arguments are read first; the invocation then runs against the module and gives
// the result line, if the operation answers.
using Invocation = std::function<std::optional<std::string>(ITavrel&)>;

struct CallOp {
    std::string_view name;
    Invocation (*parse)(Arguments& a, World& world);
};

std::optional<std::string> Result(int32_t value) {
    return "result " + std::to_string(value);
}

int32_t NextInt32(Arguments& a, std::string_view what) {
    const auto word = a.NextWord(what);
    return word ? a.ToInt32(*word, what).value_or(0) : 0;
}

const std::array kCallOps = {
    CallOp{"InviteByName",
           [](Arguments& a, World&) -> Invocation {
               const auto word = a.NextWord("a name");
               const std::string name = word ? a.ToGbk(*word, "name").value_or("") : "";
               return [name](ITavrel& m) -> std::optional<std::string> {
                   m.InviteByName(name.c_str());
                   return std::nullopt;
               };
           }},
    CallOp{"InviteByRoleId",
           [](Arguments& a, World&) -> Invocation {
               const int32_t role = NextInt32(a, "a role id");
               return [role](ITavrel& m) -> std::optional<std::string> {
                   m.InviteByRoleId(role);
                   return std::nullopt;
               };
           }},
    CallOp{"LeaveTeam",
           [](Arguments&, World&) -> Invocation {
               return [](ITavrel& m) -> std::optional<std::string> {
                   m.LeaveTeam();
                   return std::nullopt;
               };
           }},
    CallOp{"SetAcceptInvites",
           [](Arguments& a, World&) -> Invocation {
               const int32_t accept = NextInt32(a, "a value");
               return [accept](ITavrel& m) -> std::optional<std::string> {
                   m.SetAcceptInvites(accept);
                   return std::nullopt;
               };
           }},
    CallOp{"GetAcceptInvites",
           [](Arguments&, World&) -> Invocation {
               return [](ITavrel& m) { return Result(m.GetAcceptInvites()); };
           }},
    CallOp{"IsTeamMember",
           [](Arguments& a, World&) -> Invocation {
               const int32_t role = NextInt32(a, "a role id");
               return [role](ITavrel& m) { return Result(m.IsTeamMember(role)); };
           }},
    CallOp{"GetMemberIds",
           [](Arguments&, World&) -> Invocation {
               return [](ITavrel& m) -> std::optional<std::string> {
                   int32_t count = 0;
                   const int32_t* ids = m.GetMemberIds(&count);
                   std::string line = "result count=" + std::to_string(count) + " ids=";
                   if (ids == nullptr) {
                       return line + "null";
                   }
                   for (int i = 0; i < kMemberSlots; ++i) {
                       line += (i == 0 ? "" : ",") + std::to_string(ids[i]);
                   }
                   return line;
               };
           }},
    CallOp{
        "GetLeaderId",
        [](Arguments&, World&) -> Invocation { return [](ITavrel& m) { return Result(m.GetLeaderId()); }; }},
    CallOp{"GetTeamId",
           [](Arguments&, World&) -> Invocation { return [](ITavrel& m) { return Result(m.GetTeamId()); }; }},
    CallOp{"ShowPlayerMenu",
           [](Arguments& a, World& world) -> Invocation {
               const int32_t role = a.Int32("role").value_or(0);
               const auto at = a.Take("at");
               if (!at && a.Ok()) {
                   a.Fail("missing at=");
               }
               const auto point = at ? ToPair(a, *at, "at", ',', INT32_MIN, INT32_MAX) : std::nullopt;
               const int32_t show = a.Int32("show", false).value_or(1);
               SandboxCharacter* character = world.Find(role);
               if (character == nullptr && a.Ok()) {
                   a.Fail("no character with role " + std::to_string(role) + " in the world");
               }
               const ScreenPoint screen{point ? point->first : 0, point ? point->second : 0};
               return [character, screen, show](ITavrel& m) -> std::optional<std::string> {
                   m.ShowPlayerMenu(character, &screen, show);
                   return std::nullopt;
               };
           }},
};

// The words of steps and world statements that later work brings; until then a scenario that
// uses one cannot be played rather than be played without it.
constexpr std::array<std::string_view, 16> kNotSupportedYet = {
    "buff",  "icon", "portrait", "blocked", "package", "deliver", "box",  "move",
    "press", "pick", "type",     "key",     "menu",    "tick",    "dump", "shot",
};

class Session {
public:
    Session(SandboxHost& host, CreateTavrelFn create, const std::string& entryError, std::ostream& trace)
        : m_Host(host), m_World(host.GetWorld()), m_Create(create), m_EntryError(entryError), m_Trace(trace) {
    }

    ~Session() {
        if (m_pModule != nullptr) {
            m_pModule->Release();
            m_Host.GetTrace().TakeStep();
        }
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Outcome Play(const Statement& s) {
        if (std::find(kNotSupportedYet.begin(), kNotSupportedYet.end(), s.keyword) !=
            kNotSupportedYet.end()) {
            return Unplayable("'" + s.keyword + "' is not supported yet");
        }
        for (const Handler& handler : kHandlers) {
            if (handler.keyword == s.keyword) {
                return (this->*handler.play)(s);
            }
        }
        return Unplayable("unknown statement '" + s.keyword + "'");
    }

private:
    struct Handler {
        std::string_view keyword;
        Outcome (Session::*play)(const Statement&);
    };
    static const std::array<Handler, 16> kHandlers;

    // The world.

    Outcome Player(const Statement& s) {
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

    Outcome Char(const Statement& s) {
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

    Outcome Set(const Statement& s) {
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
        ApplyCharacterKeys(*character, a, true);
        return a.Finish() ? Outcome() : Unplayable(a);
    }

    Outcome Profession(const Statement& s) {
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

    Outcome Location(const Statement& s) {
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

    // The host, before the module starts.

    Outcome NotStarted(const Statement& s) const {
        if (m_pModule != nullptr) {
            return Unplayable("'" + s.keyword + "' is only allowed while the module is not started");
        }
        return std::nullopt;
    }

    Outcome Host(const Statement& s) {
        if (auto stop = NotStarted(s)) {
            return stop;
        }
        Arguments a(s.words, 0);
        const auto without = a.Take("without");
        if (!without && a.Ok()) {
            a.Fail("missing without=");
        }
        std::vector<Service> services;
        for (std::string_view name : Split(without.value_or(""), ',')) {
            const auto service = ServiceByName(name);
            if (!service) {
                a.Fail("unknown service '" + std::string(name) + "'");
                break;
            }
            services.push_back(*service);
        }
        if (!a.Finish()) {
            return Unplayable(a);
        }
        for (Service service : services) {
            m_Host.Without(service);
        }
        return std::nullopt;
    }

    Outcome Refuse(const Statement& s) {
        if (auto stop = NotStarted(s)) {
            return stop;
        }
        Arguments a(s.words, 0);
        const std::string kind(a.NextWord("hub or action").value_or(""));
        if (a.Ok() && kind != "hub" && kind != "action") {
            a.Fail("refuse takes hub or action, not '" + kind + "'");
        }
        const int32_t first = NextInt32(a, kind == "hub" ? "a message type" : "an action code");
        const int32_t second = NextInt32(a, kind == "hub" ? "a message code" : "a channel");
        if (!a.Finish()) {
            return Unplayable(a);
        }
        if (kind == "hub") {
            m_Host.RefuseHub(first, second);
        } else {
            m_Host.RefuseAction(first, second);
        }
        return std::nullopt;
    }

    Outcome Mode(const Statement& s) {
        if (auto stop = NotStarted(s)) {
            return stop;
        }
        Arguments a(s.words, 0);
        const int32_t mode = NextInt32(a, "a mode");
        if (!a.Finish()) {
            return Unplayable(a);
        }
        m_Host.SetMode(mode);
        return std::nullopt;
    }

    Outcome Server(const Statement& s) {
        Arguments a(s.words, 0);
        const std::string state(a.NextWord("on or off").value_or(""));
        if (!a.Finish()) {
            return Unplayable(a);
        }
        if (state == "on") {
            return Unplayable("'server on' is not supported yet");
        }
        if (state != "off") {
            return Unplayable("server takes on or off, not '" + state + "'");
        }
        return NotStarted(s);
    }

    // Steps.

    Outcome NeedModule() const {
        if (m_pModule == nullptr) {
            return Unplayable("the module is not started");
        }
        return std::nullopt;
    }

    // Ends a step: its trace lines, then its result lines, written out and kept for `expect`.
    void EndStep(int line, std::vector<std::string> results) {
        m_StepLines = m_Host.GetTrace().TakeStep();
        m_StepLines.insert(m_StepLines.end(), std::make_move_iterator(results.begin()),
                           std::make_move_iterator(results.end()));
        for (const std::string& text : m_StepLines) {
            m_Trace << text << '\n';
        }
        m_Trace.flush();
        m_nStepLine = line;
        m_nMatched = 0;
    }

    std::string DeliveryResult(int32_t type, int32_t code, const std::vector<uint8_t>& body) {
        const std::optional<int32_t> answer = m_Host.DeliverHub(type, code, body);
        if (!answer) {
            return "dropped hub " + std::to_string(type) + " " + std::to_string(code);
        }
        return "handled " + std::to_string(*answer);
    }

    Outcome Start(const Statement& s) {
        Arguments a(s.words, 0);
        const int32_t version = a.Int32("version", false).value_or(1);
        if (!a.Finish()) {
            return Unplayable(a);
        }
        if (m_Create == nullptr) {
            return Unplayable("the module cannot be loaded: " + m_EntryError);
        }
        ITavrel* out = nullptr;
        const int32_t result = m_Create(version, m_Host.Services(), &out);
        if (result == 1 && out != nullptr) {
            m_pModule = out;
        }
        EndStep(s.line, {"create " + std::to_string(result)});
        return std::nullopt;
    }

    Outcome Release(const Statement& s) {
        if (auto stop = NeedModule()) {
            return stop;
        }
        Arguments a(s.words, 0);
        if (!a.Finish()) {
            return Unplayable(a);
        }
        m_pModule->Release();
        m_pModule = nullptr;
        std::vector<std::string> results;
        for (const std::string& leftover : m_Host.Leftovers()) {
            results.push_back("leftover " + leftover);
        }
        results.emplace_back("released");
        EndStep(s.line, std::move(results));
        return std::nullopt;
    }

    Outcome Recv(const Statement& s) {
        if (auto stop = NeedModule()) {
            return stop;
        }
        Arguments a(s.words, 0);
        const auto body = BuildRecvBody(a, m_World);
        if (!body) {
            return Unplayable(a);
        }
        std::string result = DeliveryResult(9, 0, *body);
        EndStep(s.line, {std::move(result)});
        return std::nullopt;
    }

    Outcome Hub(const Statement& s) {
        if (auto stop = NeedModule()) {
            return stop;
        }
        Arguments a(s.words, 0);
        const int32_t type = NextInt32(a, "a message type");
        const int32_t code = NextInt32(a, "a message code");
        const std::vector<uint8_t> body = a.Hex("hex").value_or(std::vector<uint8_t>());
        if (!a.Finish()) {
            return Unplayable(a);
        }
        std::string result = DeliveryResult(type, code, body);
        EndStep(s.line, {std::move(result)});
        return std::nullopt;
    }

    Outcome Action(const Statement& s) {
        if (auto stop = NeedModule()) {
            return stop;
        }
        Arguments a(s.words, 0);
        const auto codeWord = a.NextWord("an action code");
        const int32_t code = codeWord ? a.ToRange(*codeWord, "action code", 0, 0xFFFF).value_or(0) : 0;
        const auto channel = a.Int32("channel", false);
        std::vector<uint8_t> data;
        if (a.Flag("loc")) {
            data.assign(kLocationAnswerSize, 0);
            PutI32(data, 8, a.Int32("id").value_or(0));
            PutI32(data, 84, a.Int32("role").value_or(0));
        } else {
            data = a.Hex("hex").value_or(std::vector<uint8_t>());
        }
        if (!a.Finish()) {
            return Unplayable(a);
        }
        std::vector<std::string> results;
        if (m_Host.DeliverAction(static_cast<uint16_t>(code), channel, data) == 0) {
            results.push_back("dropped action " + std::to_string(code) +
                              (channel ? " " + std::to_string(*channel) : std::string()));
        }
        EndStep(s.line, std::move(results));
        return std::nullopt;
    }

    Outcome Call(const Statement& s) {
        if (auto stop = NeedModule()) {
            return stop;
        }
        Arguments a(s.words, 0);
        const std::string name(a.NextWord("an operation").value_or(""));
        const auto* op =
            std::find_if(kCallOps.begin(), kCallOps.end(), [&](const CallOp& o) { return o.name == name; });
        if (a.Ok() && op == kCallOps.end()) {
            return Unplayable("unknown operation '" + name + "'");
        }
        const Invocation invocation = a.Ok() ? op->parse(a, m_World) : Invocation();
        if (!a.Finish()) {
            return Unplayable(a);
        }
        std::vector<std::string> results;
        if (std::optional<std::string> result = invocation(*m_pModule)) {
            results.push_back(std::move(*result));
        }
        EndStep(s.line, std::move(results));
        return std::nullopt;
    }

    // Expectations on the lines of the last step.

    Outcome Expect(const Statement& s) {
        const std::string_view rest = s.rest;
        if (rest.empty()) {
            return Unplayable("'expect' needs the line it looks for");
        }
        if (rest == "no" || rest.starts_with("no ") || rest.starts_with("no\t")) {
            const std::string_view prefix = TrimBlanks(rest.substr(2));
            if (prefix.empty()) {
                return Unplayable("'expect no' needs the prefix it looks for");
            }
            for (size_t i = 0; i < m_StepLines.size(); ++i) {
                if (StartsWithPrefix(m_StepLines[i], prefix)) {
                    return NotMet(s, "trace line " + std::to_string(i + 1) + " starts with it");
                }
            }
            return std::nullopt;
        }
        for (size_t i = m_nMatched; i < m_StepLines.size(); ++i) {
            if (MatchesLine(rest, m_StepLines[i])) {
                m_nMatched = i + 1;
                return std::nullopt;
            }
        }
        if (m_nStepLine == 0) {
            return NotMet(s, "no step ran before it");
        }
        if (m_nMatched > 0) {
            return NotMet(s, "no trace line after line " + std::to_string(m_nMatched) +
                                 ", which the expectation before it matched, matches it");
        }
        return NotMet(s, "no trace line matches it");
    }

    Outcome NotMet(const Statement& s, const std::string& why) const {
        std::ostringstream message;
        message << "expectation not met: expect " << s.rest << "\n  " << why;
        if (m_nStepLine != 0) {
            message << "\ntrace of the step at line " << m_nStepLine << ":";
            for (size_t i = 0; i < m_StepLines.size(); ++i) {
                message << "\n  " << (i + 1) << ": " << m_StepLines[i];
            }
            if (m_StepLines.empty()) {
                message << " (no lines)";
            }
        }
        return Stop{kExpectationFailed, message.str()};
    }

    SandboxHost& m_Host;
    World& m_World;
    CreateTavrelFn m_Create;
    const std::string& m_EntryError;
    std::ostream& m_Trace;
    ITavrel* m_pModule = nullptr;

    std::vector<std::string> m_StepLines;
    int m_nStepLine = 0;   // line of the last step; 0 before the first
    size_t m_nMatched = 0; // trace lines of the step up to the one the last expectation matched
};

const std::array<Session::Handler, 16> Session::kHandlers = {{
    {"player", &Session::Player},
    {"char", &Session::Char},
    {"set", &Session::Set},
    {"profession", &Session::Profession},
    {"location", &Session::Location},
    {"host", &Session::Host},
    {"refuse", &Session::Refuse},
    {"mode", &Session::Mode},
    {"server", &Session::Server},
    {"start", &Session::Start},
    {"release", &Session::Release},
    {"recv", &Session::Recv},
    {"hub", &Session::Hub},
    {"action", &Session::Action},
    {"call", &Session::Call},
    {"expect", &Session::Expect},
}};

} // namespace

ScenarioRunner::ScenarioRunner(std::string text, std::string fileName, SandboxHost& host,
                               CreateTavrelFn create, std::ostream& trace, std::ostream& errors)
    : m_Text(std::move(text)), m_FileName(std::move(fileName)), m_Host(host), m_Create(create),
      m_Trace(trace), m_Errors(errors) {}

int ScenarioRunner::Run() {
    const LexResult lexed = Lex(m_Text);
    if (lexed.error) {
        m_Errors << m_FileName << ':' << lexed.error->line << ": " << lexed.error->reason << '\n';
        return kScenarioUnplayable;
    }
    Session session(m_Host, m_Create, m_EntryError, m_Trace);
    for (const Statement& statement : lexed.statements) {
        if (Outcome stop = session.Play(statement)) {
            m_Errors << m_FileName << ':' << statement.line << ": " << stop->message << '\n';
            return stop->code;
        }
    }
    return kScenarioPassed;
}

} // namespace sandbox
