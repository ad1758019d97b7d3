// tavrel-fuzz-seeds OUT DATA SCENARIOS...: writes the first inputs of every fuzz target into
// OUT/<target>/. The module targets get the steps of every scenario, their team messages built by
// the scenarios' own inbound builders; the readers get the bundled data files and the scenarios.

#include "data/ScriptTableParser.h"
#include "sandbox/scenario/HookStatement.h"
#include "sandbox/scenario/InboundBuilders.h"
#include "sandbox/screen/Screen.h"
#include "sandbox/wire/Schema.h"
#include "sandbox/worldfile/Arguments.h"
#include "sandbox/worldfile/Lexer.h"
#include "support/FuzzInput.h"
#include "support/HookCalls.h"
#include "support/ModulePlayer.h"
#include "support/Ops.h"
#include "support/TeamMessage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using fuzz::FuzzOutput;

// The position of a name here is the window byte of the dialog steps, which the recruit-dialogs
// target passes to ModulePlayer::Window. Moving an entry changes which window the written steps
// address.
constexpr const char* kWindowNames[] = {"menu",    "status0", "status1",   "status2",
                                        "status3", "board",   "conditions"};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which SeedWriter then drops.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SeedWriter {
public:
    explicit SeedWriter(fs::path out) : m_Out(std::move(out)) {}

    // An empty seed is neither written nor counted. A second seed with the same target and name
    // replaces the file of the first.
    void Write(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
        if (bytes.empty()) {
            return;
        }
        const fs::path dir = m_Out / target;
        fs::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // main turns this count into its exit code.
        ++m_nWritten;
    }
    void Write(const std::string& target, const std::string& name, const std::string& text) {
        Write(target, name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    int Written() const { return m_nWritten; }

private:
    fs::path m_Out;
    int m_nWritten = 0;
};

// Writes the step as one byte and returns the stream, so that the step's operands can be chained
// in the order its target reads them.
template <typename Step> FuzzOutput& Put(FuzzOutput& out, Step step) {
    return out.U8(static_cast<uint8_t>(step));
}

// Overload resolution prefers this plain function to the template for host-action steps, so they
// go through ActionStepByte instead of being written as their bare enum value.
FuzzOutput& Put(FuzzOutput& out, fuzz::ActionStep step) {
    return out.U8(fuzz::ActionStepByte(step));
}

// The steps of one scenario in the layouts of the four module targets.
class ScenarioSeeds {
public:
    // The player is kept by reference and must outlive this object. Its board has to be open
    // before the first Play, because pointer and typing steps look their windows up on its screen.
    explicit ScenarioSeeds(fuzz::ModulePlayer& player) : m_Player(player) {}

    // Translates one statement into bytes for the targets that have a matching step; other
    // keywords add nothing. The steps are recorded, not performed on the player, so window lookups
    // see the screen as OpenBoard left it. Only the sandbox world is touched along the way, which
    // makes the order of statements matter.
    void Play(const sandbox::Statement& s) {
        sandbox::Arguments a(s.words, 0);
        if (s.keyword == "on") {
            Hook(s);
        } else if (s.keyword == "start") {
            Put(m_Hooks, fuzz::HookStep::Call).U8(3).U8(0);
        } else if (s.keyword == "player" || s.keyword == "char") {
            Character(a);
        } else if (s.keyword == "recv") {
            Recv(a);
        } else if (s.keyword == "deliver") {
            Put(m_Team, fuzz::TeamStep::Notices);
            Put(m_Actions, fuzz::ActionStep::Notices);
            Put(m_Dialogs, fuzz::DialogStep::Notices);
            Put(m_Hooks, fuzz::HookStep::Notices);
        } else if (s.keyword == "shot" || s.keyword == "dump") {
            Put(m_Team, fuzz::TeamStep::Paint);
            Put(m_Actions, fuzz::ActionStep::Paint);
            Put(m_Dialogs, fuzz::DialogStep::Paint);
            Put(m_Hooks, fuzz::HookStep::Paint);
        } else if (s.keyword == "box") {
            Box(a);
        } else if (s.keyword == "tick") {
            Tick(a);
        } else if (s.keyword == "action") {
            Action(a);
        } else if (s.keyword == "move" || s.keyword == "press") {
            Pointer(s.keyword == "press", a);
        } else if (s.keyword == "type") {
            Type(a);
        } else if (s.keyword == "key") {
            // Whichever key the statement names, the step written is Escape.
            Put(m_Dialogs, fuzz::DialogStep::Escape);
            Put(m_Hooks, fuzz::HookStep::Escape);
        }
    }

    // `index` picks, for a scenario without hooks of its own, the hook its host-hooks seed arms
    // first, so that the seeds together arm every kind of call with every hook.
    void WriteTo(SeedWriter& writer, const std::string& name, size_t index) const {
        // A seed only of messages and time is no better for the dialogs than the team's seed.
        writer.Write("team-messages", name, m_Team.Data());
        writer.Write("host-actions", name, m_Actions.Data());
        FuzzOutput hooks;
        // The host-hooks input starts with a role byte, so it goes in before any step.
        hooks.U8(static_cast<uint32_t>(fuzz::ModulePlayer::Role::Leader));
        // The index is split in two: the remainder picks the call, the quotient the action. With
        // 10 calls, for example, index 23 arms call 3 with action 2. Each pairing is reached only
        // when there are at least as many scenarios without hooks as the pairings need.
        if (!m_bHookSteps) {
            const auto actions = static_cast<size_t>(fuzz::HookAction::Count);
            const auto action = static_cast<fuzz::HookAction>(index / fuzz::HookCalls().size() % actions);
            Put(hooks, fuzz::HookStep::Arm).U8(static_cast<uint32_t>(index % fuzz::HookCalls().size())).U8(0);
            Put(hooks, action);
            // The Message action is followed by a message body, just as Hook writes it. The
            // member's id stands low byte first: 0xEA, 0x03 is 0x03EA, which is 1002.
            if (action == fuzz::HookAction::Message) {
                // Member 1002 leaves.
                fuzz::PutMessage(hooks, {7, 0, 0, 0, 0, 0xEA, 0x03, 0, 0});
            }
        }
        // The recorded steps follow the armed hook, so that it is in place before the first of
        // them runs.
        writer.Write("host-hooks", name, hooks.Bytes(m_Hooks.Data()).Data());
        if (m_bDialogSteps) {
            // The same steps by a leader and by a player without a team.
            using Role = fuzz::ModulePlayer::Role;
            // The target takes its first byte as the player's role, so two seeds with equal steps
            // differ only in that byte and in the name's suffix.
            for (const auto& [role, suffix] :
                 {std::pair{Role::Leader, ""}, std::pair{Role::Alone, "-alone"}}) {
                FuzzOutput dialogs;
                dialogs.U8(static_cast<uint32_t>(role)).Bytes(m_Dialogs.Data());
                writer.Write("recruit-dialogs", name + suffix, dialogs.Data());
            }
        }
    }

private:
    // Sets only the fields the statement gives and leaves the others as they were. Without a role
    // there is no character to change and the statement is skipped. The world changed here is the
    // one later handed to BuildRecvBody.
    void Character(sandbox::Arguments& a) {
        const auto role = a.Int32("role", false);
        if (!role) {
            return;
        }
        sandbox::SandboxCharacter& c = m_Player.Harness().World().Char(*role);
        if (const auto name = a.Text("name", false)) {
            c.m_strName = *name;
        }
        if (const auto head = a.Int32("head", false)) {
            c.m_nHeadKey = *head;
        }
        if (const auto obj = a.Object("obj", false)) {
            c.m_nObjLow = obj->low;
            c.m_nObjHigh = obj->high;
        }
    }

    void Recv(sandbox::Arguments& a) {
        // The body is built once, with the world as the statements so far have left it, and the
        // same bytes go to all four streams. A body that cannot be built adds no step to any of
        // them.
        const std::optional<std::vector<uint8_t>> body =
            sandbox::BuildRecvBody(a, m_Player.Harness().World());
        if (!body) {
            return;
        }
        fuzz::PutMessage(Put(m_Team, fuzz::TeamStep::Message), *body);
        fuzz::PutMessage(Put(m_Actions, fuzz::ActionStep::Message), *body);
        fuzz::PutMessage(Put(m_Dialogs, fuzz::DialogStep::Message), *body);
        fuzz::PutMessage(Put(m_Hooks, fuzz::HookStep::Message), *body);
    }

    void Box(sandbox::Arguments& a) {
        const auto answer = a.NextWord("an answer");
        // "yes" is 1 and "no" is 0; any other word is read as a number. A missing or unreadable
        // answer counts as 0.
        const int32_t code = answer == "yes"  ? 1
                             : answer == "no" ? 0
                                              : a.ToInt32(answer.value_or("0"), "code").value_or(0);
        // Scenarios count boxes from 1 and the seeds from 0: n=3 becomes index 2, and a missing n
        // means the first box.
        const uint32_t index = static_cast<uint32_t>(a.Int32("n", false).value_or(1) - 1);
        Put(m_Team, fuzz::TeamStep::Answer).U8(index).U8(static_cast<uint32_t>(code));
        Put(m_Actions, fuzz::ActionStep::Answer).U8(index).U8(static_cast<uint32_t>(code));
        Put(m_Dialogs, fuzz::DialogStep::Answer).U8(index).U8(static_cast<uint32_t>(code));
        Put(m_Hooks, fuzz::HookStep::Answer).U8(index).U8(static_cast<uint32_t>(code));
    }

    void Tick(sandbox::Arguments& a) {
        // The targets read the time as 16 bits, so a longer wait is cut to 65535: 70000 ms becomes
        // 65535.
        const uint32_t ms = static_cast<uint32_t>(std::min(sandbox::NextInt32(a, "ms"), 0xFFFF));
        Put(m_Team, fuzz::TeamStep::Tick).U16(ms);
        Put(m_Actions, fuzz::ActionStep::Tick).U16(ms);
        Put(m_Dialogs, fuzz::DialogStep::Tick).U16(ms);
        Put(m_Hooks, fuzz::HookStep::Tick).U16(ms);
    }

    // The action's data comes either from `loc`, which lays out a location record, or from `hex`,
    // which gives the bytes directly. The code then decides which streams can express the action
    // and in which layout.
    void Action(sandbox::Arguments& a) {
        const int32_t code = sandbox::NextInt32(a, "code");
        std::vector<uint8_t> data;
        std::optional<std::pair<int32_t, int32_t>> location;
        if (a.Flag("loc")) {
            location.emplace(a.Int32("id").value_or(0), a.Int32("role").value_or(0));
            // The record is zero except for the id at offset 8 and the role at offset 84. Role
            // 1003, for example, puts EB 03 00 00 into bytes 84 to 87.
            data.assign(120, 0);
            PutI32(data, 8, location->first);
            PutI32(data, 84, location->second);
        } else {
            // Missing or unreadable hex gives an action with empty data, not a skipped one.
            data = a.Hex("hex").value_or(std::vector<uint8_t>());
        }
        switch (code) {
        case 2:
        case 6:
            // The hooks stream names the action by one byte, 0 for code 2 and 1 for code 6, and
            // carries no data. The actions stream also gets the data behind its length.
            Put(m_Hooks, fuzz::HookStep::Action).U8(code == 2 ? 0 : 1);
            Put(m_Actions, code == 2 ? fuzz::ActionStep::ResetInvites : fuzz::ActionStep::ResetAll)
                .U8(static_cast<uint32_t>(data.size()))
                .Bytes(data);
            break;
        case 4185:
            // The compact record holds the members 1001 to 1006 only.
            if (location && location->second >= 1001 && location->second <= 1006) {
                // The member is written as its distance from 1001, so role 1003 becomes 2.
                Put(m_Hooks, fuzz::HookStep::Action)
                    .U8(2)
                    .I32(location->first)
                    .U8(static_cast<uint32_t>(location->second - 1001));
                // The byte after the step tells the two forms apart: 0 for the compact record, 1
                // for raw data with a length. Raw data goes to the host-actions stream only.
                Put(m_Actions, fuzz::ActionStep::Location)
                    .U8(0)
                    .I32(location->first)
                    .U8(static_cast<uint32_t>(location->second - 1001));
            } else {
                Put(m_Actions, fuzz::ActionStep::Location)
                    .U8(1)
                    .U8(static_cast<uint32_t>(data.size()))
                    .Bytes(data);
            }
            break;
        case 3:
            Put(m_Actions, fuzz::ActionStep::Notice)
                .U8(1)
                .U16(static_cast<uint32_t>(data.size()))
                .Bytes(data);
            break;
        default:
            break;
        }
    }

    // `on CALL [FILTER]: STEP` for the steps a hook of the host-hooks target can play.
    void Hook(const sandbox::Statement& s) {
        // A hook is recorded only if its call is listed in HookCalls and its step is one the
        // target can play; otherwise it is left out whole.
        sandbox::HookParse parsed = sandbox::ParseHook(s.rest, s.line);
        if (!parsed.hook) {
            return;
        }
        const std::vector<fuzz::HookCall>& calls = fuzz::HookCalls();
        const auto call = std::find_if(calls.begin(), calls.end(),
                                       [&](const fuzz::HookCall& c) { return c.call == parsed.hook->call; });
        if (call == calls.end()) {
            return;
        }
        uint32_t filter = 0;
        const auto named = std::find(call->filters.begin(), call->filters.end(), parsed.hook->filter);
        if (!parsed.hook->filter.empty() && named != call->filters.end()) {
            // Filter byte 0 means no filter, and the known filters take odd numbers: the first is
            // 1, the second 3, the third 5. A filter the call does not list is written as 0, like
            // none.
            filter = 1 + 2 * static_cast<uint32_t>(named - call->filters.begin());
        }
        const sandbox::Statement& step = parsed.hook->step;
        // The hook is put together in a stream of its own, so that the early returns below leave
        // no half-written step in m_Hooks.
        FuzzOutput arm;
        Put(arm, fuzz::HookStep::Arm).U8(static_cast<uint32_t>(call - calls.begin())).U8(filter);
        if (step.keyword == "release") {
            Put(arm, fuzz::HookAction::Release);
        } else if (step.keyword == "box") {
            Put(arm, fuzz::HookAction::Answer);
        } else if (step.keyword == "deliver") {
            Put(arm, fuzz::HookAction::Notices);
        } else if (step.keyword == "call" && step.rest.find("LeaveTeam") != std::string::npos) {
            // Of the `call` steps only those whose text mentions LeaveTeam have a matching action;
            // the rest end in the final else.
            Put(arm, fuzz::HookAction::Leave);
        } else if (step.keyword == "recv") {
            sandbox::Arguments a(step.words, 0);
            const std::optional<std::vector<uint8_t>> body =
                sandbox::BuildRecvBody(a, m_Player.Harness().World());
            if (!body) {
                return;
            }
            fuzz::PutMessage(Put(arm, fuzz::HookAction::Message), *body);
        } else {
            return;
        }
        m_Hooks.Bytes(arm.Data());
        // Tells WriteTo that this scenario arms its own hook and needs none chosen by index.
        m_bHookSteps = true;
    }

    // W[/C] X,Y relative to the child, as the target's step is relative to the top-level window.
    void Pointer(bool press, sandbox::Arguments& a) {
        const auto window = a.NextWord("a window");
        const auto point = a.NextWord("a point");
        if (!window || !point) {
            return;
        }
        // Cuts "board/x" to "board". A path without a slash stays whole, so both lookups find the
        // same window and the offset added below is 0.
        const std::string top(window->substr(0, window->find('/')));
        XWindow* outer = m_Player.Harness().Host().GetScreen().FindWindow(top);
        XWindow* inner = m_Player.Harness().Host().GetScreen().FindWindow(*window);
        const auto xy = sandbox::ToPair(a, *point, "point", ',', INT16_MIN, INT16_MAX);
        const std::optional<uint8_t> index = WindowIndex(top);
        if (outer == nullptr || inner == nullptr || !xy || !index) {
            return;
        }
        // Moves the point from the child's corner to the top-level window's. With the child's left
        // edge at 140, the outer one's at 100 and x = 10, the step gets 50.
        const int32_t x = xy->first + inner->GetWindowRect().left - outer->GetWindowRect().left;
        const int32_t y = xy->second + inner->GetWindowRect().top - outer->GetWindowRect().top;
        Put(m_Dialogs, press ? fuzz::DialogStep::Press : fuzz::DialogStep::Move)
            .U8(*index)
            .U16(static_cast<uint32_t>(x))
            .U16(static_cast<uint32_t>(y));
        // The target reads a button byte for a press but none for a move, so writing one after a
        // move would shift every byte behind it. Anything other than "right" is button 0.
        if (press) {
            m_Dialogs.U8(a.Take("button") == "right" ? 1 : 0);
        }
        m_bDialogSteps = true;
    }

    void Type(sandbox::Arguments& a) {
        const auto window = a.NextWord("a window");
        const auto word = a.NextWord("a text");
        if (!window || !word) {
            return;
        }
        const size_t slash = window->find('/');
        const std::string top(window->substr(0, slash));
        XWindow* outer = m_Player.Harness().Host().GetScreen().FindWindow(top);
        XWindow* inner = m_Player.Harness().Host().GetScreen().FindWindow(*window);
        const std::optional<uint8_t> index = WindowIndex(top);
        // The text is stored in GBK, and its length must fit one byte. Text that cannot be
        // converted becomes empty and is still typed, while text above 255 bytes drops the step.
        const std::string text = a.ToGbk(*word, "text").value_or("");
        if (outer == nullptr || inner == nullptr || !index || text.size() > 0xFF) {
            return;
        }
        // The step names the child by its number, so the window found by path is looked for among
        // the direct children. Typing into the top-level window itself, or into a deeper child,
        // therefore records nothing.
        for (int32_t child = 0; child < outer->GetChildCount(); ++child) {
            if (outer->GetChild(child) == inner) {
                Put(m_Dialogs, fuzz::DialogStep::Type)
                    .U8(*index)
                    .U8(static_cast<uint32_t>(child))
                    .U8(static_cast<uint32_t>(text.size()))
                    .Bytes(std::vector<uint8_t>(text.begin(), text.end()));
                m_bDialogSteps = true;
            }
        }
    }

    // A window outside the list has no number in the seeds, and the callers drop the step.
    static std::optional<uint8_t> WindowIndex(const std::string& name) {
        for (uint8_t i = 0; i < std::size(kWindowNames); ++i) {
            if (name == kWindowNames[i]) {
                return i;
            }
        }
        return std::nullopt;
    }

    // Stores the value low byte first whatever the host's byte order: 1001 becomes E9 03 00 00.
    // The caller must have sized the vector to at least at + 4, since nothing grows here.
    static void PutI32(std::vector<uint8_t>& out, size_t at, int32_t value) {
        for (size_t i = 0; i < 4; ++i) {
            out[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        }
    }

    fuzz::ModulePlayer& m_Player;
    FuzzOutput m_Team;
    FuzzOutput m_Actions;
    FuzzOutput m_Dialogs;
    FuzzOutput m_Hooks;
    // Set by a pointer or typing step; without one WriteTo makes no recruit-dialogs seed.
    bool m_bDialogSteps = false;
    bool m_bHookSteps = false;
};

// The rows of a loaded table in the portrait-values target's layout.
void PutValue(FuzzOutput& out, const ScriptValue& value, int depth) {
    // The kind bytes are the case numbers of TableBuilder::Value in PortraitValuesFuzz.cpp, so
    // both switches must change together. A tag without a case here is written as nil.
    switch (value.nTag) {
    case ScriptValue::kInteger:
        out.U8(1).I32(value.nInteger);
        break;
    case ScriptValue::kFloat: {
        uint8_t bits[sizeof(double)];
        // The raw bits are copied, and the target copies them back the same way, so the value
        // survives exactly, NaN payloads included.
        std::memcpy(bits, &value.dFloat, sizeof(bits));
        out.U8(2).Bytes(std::vector<uint8_t>(bits, bits + sizeof(bits)));
        break;
    }
    case ScriptValue::kText: {
        const std::string text = value.pszText;
        out.U8(3)
            .U8(static_cast<uint32_t>(text.size()))
            .Bytes(std::vector<uint8_t>(text.begin(), text.end()));
        break;
    }
    case ScriptValue::kTable: {
        // The target takes the item count modulo 16, so 15 is the largest that survives; a count
        // of 16 would be read back as 0.
        const int32_t count = std::min(value.pTable->GetCount(), 15);
        out.U8(4).U8(static_cast<uint32_t>(count));
        for (int32_t i = 0; i < count && depth < 4; ++i) {
            PutValue(out, *value.pTable->GetItem(i), depth + 1);
        }
        break;
    }
    default:
        out.U8(0);
        break;
    }
}

void WriteTableSeeds(SeedWriter& writer, const fs::path& data) {
    const std::string table = ReadFile(data / "Data" / "Scp" / "Head.cse");
    writer.Write("table-file", "Head.cse", table);
    // A small table made by hand, with integers, a floating value, a text, nested tables, a
    // comment and a blank line.
    writer.Write("table-file", "kinds.cse",
                 std::string("1, 2.5, \"3\", {4, {5}}, -6\n# a comment\n\n7, 8, 9, 10, 11\n"));

    tavrel::data::ScriptTableParser parser("Head.cse");
    // If the table does not parse, only the portrait-values seed is missing; the run goes on with
    // the other targets.
    std::unique_ptr<tavrel::data::LoadedTable> loaded = parser.Parse(table);
    if (loaded == nullptr) {
        std::fprintf(stderr, "the bundled portrait table does not read: %s\n", parser.Error().c_str());
        return;
    }
    FuzzOutput rows;
    // The row count is one byte, so rows after the 255th are left out.
    const int32_t count = std::min(loaded->Rows().GetCount(), 255);
    rows.U8(static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Depth 1 is where TableBuilder::Build starts its rows as well.
        PutValue(rows, *loaded->Rows().GetItem(i), 1);
    }
    writer.Write("portrait-values", "Head.cse.values", rows.Data());
}

namespace wire = sandbox::wire;

// An input of team-server in the layout TeamServerFuzz.cpp reads: records for the three places.
class HubSeed {
public:
    // The position of an operation is part of the input's layout, because Record multiplies it
    // into the record byte.
    enum Op : uint8_t { Connect, Disconnect, Bytes, Frame, Hello, Request, Character, Ping };
    // The picks of a request's role, team and name fields.
    static constexpr uint8_t kSender = 6;
    static constexpr uint8_t kSendersTeam = 0;
    static constexpr uint8_t kKeptTeam = 2;

    // Split: the record's bytes arrive in two halves.
    FuzzOutput& Record(uint8_t place, Op op, bool split = false) {
        // Packs place, operation and split into one byte. Place 1 with Hello (4) gives 1 + 12 =
        // 13, or 141 when split. With places 0 to 2 the largest unsplit value is 23, so the top
        // bit stays free for the split.
        return m_Out.U8(place + 3 * op + (split ? 0x80 : 0));
    }
    // Connected and greeted as 1001 + who.
    HubSeed& Seat(uint8_t place, uint8_t who) {
        Record(place, Connect);
        Record(place, Hello).U8(who).U8(0);
        return *this;
    }
    // The request's pick, for the fields to follow; the location query is the one after the
    // team requests.
    FuzzOutput& Ask(uint8_t place, std::optional<wire::SubType> subType) {
        // The pick is the number of outbound messages listed before the wanted one: with two ahead
        // of it, the pick is 2. Counting it from the schema keeps the seeds right when messages
        // are added or reordered. An empty subType stops at the first outbound message that has
        // none.
        uint8_t pick = 0;
        for (const wire::Message& m : wire::Messages()) {
            if (m.dir == wire::Dir::Out) {
                if (m.subType == subType) {
                    break;
                }
                ++pick;
            }
        }
        return Record(place, Request).U8(pick);
    }
    // 1001 + place invites 1001 + target, who answers.
    HubSeed& Invite(uint8_t place, uint8_t targetPlace, bool accept) {
        // The place numbers double as role picks, so both places must have been seated with who
        // equal to place, as in Seat(1, 1).
        Ask(place, wire::kInvite).U8(targetPlace);
        // inviter, name, accept
        Ask(targetPlace, wire::kInviteAnswer).U8(place).U8(place).U8(accept ? 1 : 0);
        return *this;
    }

    const std::vector<uint8_t>& Data() const { return m_Out.Data(); }

private:
    FuzzOutput m_Out;
};

void WriteTeamServerSeeds(SeedWriter& writer) {
    const std::string target = "team-server";
    {
        HubSeed seed;
        seed.Seat(0, 0).Seat(1, 1);
        seed.Record(0, HubSeed::Ping).I32(7);
        writer.Write(target, "seated", seed.Data());
    }
    {
        HubSeed seed;
        seed.Seat(0, 0).Seat(1, 1).Invite(0, 1, true);
        seed.Ask(1, wire::kTeamStateQuery).U8(0);
        writer.Write(target, "invitation-accepted", seed.Data());
    }
    // 1001 leads 1002 and 1003, all seated, and proposes a loot rule that both vote on.
    const auto voteOfThree = [](HubSeed& seed) {
        seed.Seat(0, 0).Seat(1, 1).Seat(2, 2).Invite(0, 1, true).Invite(0, 2, true);
        seed.Ask(0, wire::kLootRuleProposal).U8(HubSeed::kSendersTeam).U8(1);
        // Only 1002's vote is cast here. 1003's is left to the caller, so that one seed can
        // complete the vote and the other can lose the voter first.
        seed.Ask(1, wire::kLootRuleVote).U8(HubSeed::kSendersTeam).U8(HubSeed::kSender).U8(1).U8(1);
    };
    {
        HubSeed seed;
        voteOfThree(seed);
        seed.Ask(2, wire::kLootRuleVote).U8(HubSeed::kSendersTeam).U8(HubSeed::kSender).U8(1).U8(1);
        writer.Write(target, "vote", seed.Data());
    }
    {
        HubSeed seed;
        voteOfThree(seed);
        // 1003 drops out while its vote is still due, then connects and greets again under the
        // same id.
        seed.Record(2, HubSeed::Disconnect);
        seed.Seat(2, 2);
        writer.Write(target, "vote-voter-gone", seed.Data());
    }
    {
        // Kicked, the leader's change, the board: a publication, a page, a withdrawal; then the
        // leader leaves.
        HubSeed seed;
        seed.Seat(0, 0).Seat(1, 1).Seat(2, 2).Invite(0, 1, true).Invite(0, 2, true);
        seed.Ask(0, wire::kKick).U8(HubSeed::kSendersTeam).U8(2);
        // The lead passes to 1002 before the publication, which is why the board requests that
        // follow come from place 1.
        seed.Ask(0, wire::kChangeLeader).U8(HubSeed::kSendersTeam).U8(1);
        seed.Ask(1, wire::kRecruitPublish).U8(HubSeed::kSender).U8(1).U8(1).U8(10).U8(60);
        seed.Ask(2, wire::kRecruitPageRequest).I32(1);
        seed.Ask(1, wire::kRecruitWithdraw).U8(HubSeed::kSendersTeam);
        seed.Ask(1, wire::kLeave).U8(HubSeed::kSendersTeam).U8(HubSeed::kSender);
        writer.Write(target, "kick-publish-leave", seed.Data());
    }
    {
        // 1001 applies to team 700, whose leader 1005 is seated and takes it.
        HubSeed seed;
        // Place 1 is seated with who 4, which makes it 1005, the leader of the team applied to.
        seed.Seat(0, 0).Seat(1, 4);
        seed.Ask(0, wire::kRecruitApply).U8(HubSeed::kKeptTeam);
        // team, applicant, name, accept
        seed.Ask(1, wire::kApplyAnswer).U8(HubSeed::kSendersTeam).U8(0).U8(0).U8(1);
        // With no sub-type this is the location query.
        seed.Ask(0, std::nullopt).U8(2).U8(4).U8(5);
        seed.Record(1, HubSeed::Character).U8(1).U8(0);
        writer.Write(target, "application-accepted", seed.Data());
    }
    {
        // A frame before the hello, a hello that cannot be read, a length word of 0, a request too
        // short, and a frame cut in two.
        HubSeed seed;
        seed.Record(0, HubSeed::Connect);
        seed.Record(0, HubSeed::Ping).I32(1);
        seed.Record(1, HubSeed::Connect);
        seed.Record(1, HubSeed::Frame).U8(1).U8(3).U8(1).U8(0).U8(0);
        // Place 2 is greeted properly, so that the short request after it comes from a seated
        // player.
        seed.Seat(2, 2);
        seed.Record(2, HubSeed::Frame).U8(4).U8(2).U8(9).U8(0);
        seed.Record(0, HubSeed::Connect);
        // The leading 5 counts the bytes that follow: four for the zero length word and one more.
        seed.Record(0, HubSeed::Bytes).U8(5).I32(0).U8(1);
        seed.Record(1, HubSeed::Connect);
        seed.Record(1, HubSeed::Hello, true).U8(1).U8(0);
        writer.Write(target, "malformed", seed.Data());
    }
}

} // namespace

int main(int argc, char** argv) {
    // OUT and DATA are required. Without scenarios the seeds of the data files and of the team
    // server are still written.
    if (argc < 3) {
        std::fputs("usage: tavrel-fuzz-seeds OUT DATA SCENARIOS...\n", stderr);
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path data = argv[2];
    // Deletes everything under OUT, so that no seed of an earlier run stays behind. DATA and the
    // scenarios are read only afterwards and must not lie inside OUT.
    fs::remove_all(out);
    SeedWriter writer(out);

    writer.Write("ui-package", "Team.res", ReadFile(data / "Data" / "Scp" / "Team.res"));
    WriteTableSeeds(writer, data);
    WriteTeamServerSeeds(writer);

    std::vector<fs::path> scenarios;
    for (int i = 3; i < argc; ++i) {
        // Each argument must be a directory; the iterator throws for anything else.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(argv[i])) {
            if (entry.path().extension() == ".scn") {
                scenarios.push_back(entry.path());
            }
        }
    }
    // Directory order is unspecified. Sorting gives each scenario a repeatable index, and with it
    // the same default hook from run to run.
    std::sort(scenarios.begin(), scenarios.end());
    for (const fs::path& file : scenarios) {
        const std::string text = ReadFile(file);
        // The folder and the stem make the name: team/invite.scn becomes "team-invite". Scenarios
        // that agree in both would overwrite each other's seeds.
        const std::string name = file.parent_path().filename().string() + "-" + file.stem().string();
        writer.Write("scenario", name + ".scn", text);

        fuzz::ModulePlayer player;
        // The board is opened before any statement is played, since Pointer and Type need its
        // windows to exist.
        player.OpenBoard();
        ScenarioSeeds seeds(player);
        for (const sandbox::Statement& s : sandbox::Lex(text).statements) {
            seeds.Play(s);
        }
        // The loop variable is a reference into the vector, so the difference of addresses is the
        // scenario's index. Iterating by value would break this.
        seeds.WriteTo(writer, name, static_cast<size_t>(&file - scenarios.data()));
    }
    std::printf("%d seeds in %s\n", writer.Written(), out.string().c_str());
    // A run that wrote no seed at all reports failure.
    return writer.Written() > 0 ? 0 : 1;
}
