// The steps that run the module: start, release, recv, hub, action and call.
#include "sandbox/scenario/Session.h"

#include "sandbox/host/SandboxHost.h"
#include "sandbox/scenario/InboundBuilders.h"
#include "sandbox/wire/Schema.h"
#include "sandbox/worldfile/NearestWord.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace sandbox {

namespace {

// The member id block of the module has a slot for each of the five members a team can have.
constexpr int kMemberSlots = 5;

// A `call`: its arguments are read first; the invocation then runs against the module and gives
// the result line, if the operation answers.
using Invocation = std::function<std::optional<std::string>(ITavrel&)>;

// One operation of the `call` step. Call finds the entry by name and runs parse, which takes the
// arguments from `a` and returns a closure that has yet to touch the module. parse is a plain
// function pointer, so the lambdas in the table must capture nothing; only the closures they
// return may.
struct CallOp {
    std::string_view name;
    Invocation (*parse)(Arguments& a, World& world);
};

// Gives an optional, not a string, so that a closure returning it needs no declared return type to
// fit Invocation.
std::optional<std::string> Result(int32_t value) {
    return "result " + std::to_string(value);
}

const std::array kCallOps = {
    CallOp{"InviteByName",
           [](Arguments& a, World&) -> Invocation {
               const auto word = a.NextWord("a name");
               // The empty name is only a filler that lets parsing go on: Call runs the closure
               // after a.Finish() has accepted the arguments. The zeros that other entries fall
               // back to work the same way.
               const std::string name = word ? a.ToGbk(*word, "name").value_or("") : "";
               // The name is captured by value, so the pointer from c_str() stays valid for the
               // whole call into the module.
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
                   // Prints every slot whatever the count says, so the trace also shows what lies
                   // behind the counted members: a count of 2 over slots 7, 9, 0, 0, 0 gives
                   // "result count=2 ids=7,9,0,0,0". The block must therefore hold kMemberSlots
                   // values even for a smaller team.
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
               // The Ok() test keeps an earlier failure, such as one in role, as the reason that
               // is reported; the character test below does the same.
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
               // The closure holds its own copy of the point, and the module gets the address of
               // that copy, good only during the call. The character is held as a bare pointer
               // into the world, which is sound because Call invokes the closure within the same
               // statement.
               return [character, screen, show](ITavrel& m) -> std::optional<std::string> {
                   m.ShowPlayerMenu(character, &screen, show);
                   return std::nullopt;
               };
           }},
};

} // namespace

// The guard that steps needing a running module call first, before they read arguments; an empty
// outcome means go on.
Outcome Session::NeedModule() const {
    if (!m_Rig.Started()) {
        return Unplayable("the module is not started");
    }
    return std::nullopt;
}

Outcome Session::Start(const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t version = a.Int32("version", false).value_or(1);
    if (!a.Finish()) {
        return Unplayable(a);
    }
    if (!m_Rig.CanStart()) {
        return Unplayable("the module cannot be loaded: " + m_Rig.EntryError());
    }
    // The module's result is only written to the trace as "create N"; no value of it stops the run
    // here.
    const int32_t result = m_Rig.Start(version);
    EndStep(s.line, {"create " + std::to_string(result)});
    return std::nullopt;
}

Outcome Session::Release(const Statement& s) {
    if (auto stop = NeedModule()) {
        return stop;
    }
    Arguments a(s.words, 0);
    if (!a.Finish()) {
        return Unplayable(a);
    }
    EndStep(s.line, m_Rig.Release());
    return std::nullopt;
}

Outcome Session::Recv(const Statement& s) {
    if (auto stop = NeedModule()) {
        return stop;
    }
    Arguments a(s.words, 0);
    const auto body = BuildRecvBody(a, m_World);
    if (!body) {
        return Unplayable(a);
    }
    // The server sees the body before the module does, so whatever the module does while handling
    // it meets a server that already knows the message.
    m_Server.Observe(*body);
    std::string result = m_Rig.DeliverHub(wire::kTeamMessageType, 0, *body);
    EndStep(s.line, {std::move(result)});
    return std::nullopt;
}

// Delivers raw bytes under any type and code. Unlike Recv, it does not show the body to the team
// server.
Outcome Session::Hub(const Statement& s) {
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
    std::string result = m_Rig.DeliverHub(type, code, body);
    EndStep(s.line, {std::move(result)});
    return std::nullopt;
}

Outcome Session::Action(const Statement& s) {
    if (auto stop = NeedModule()) {
        return stop;
    }
    Arguments a(s.words, 0);
    const std::optional<ActionValue> action = BuildAction(a);
    if (!action) {
        return Unplayable(a);
    }
    EndStep(s.line, m_Rig.DeliverAction(action->code, action->channel, action->data));
    return std::nullopt;
}

// Needs no started module, since it works on the host alone. The step is closed with no lines of
// its own.
Outcome Session::Deliver(const Statement& s) {
    Arguments a(s.words, 0);
    if (!a.Finish()) {
        return Unplayable(a);
    }
    m_Host.DeliverNotices();
    EndStep(s.line, {});
    return std::nullopt;
}

Outcome Session::Box(const Statement& s) {
    Arguments a(s.words, 0);
    const auto answer = a.NextWord("yes, no or an answer code");
    std::optional<int32_t> code;
    // A missing answer compares unequal to both words and also fails the last test, which leaves
    // code empty; code may be read only once Finish() has passed.
    if (answer == "yes") {
        code = 1;
    } else if (answer == "no") {
        code = 0;
    } else if (answer) {
        code = a.ToInt32(*answer, "answer code");
    }
    const auto boxId = a.Int32("id", false);
    const auto nth = a.Int32("n", false);
    if (a.Ok() && boxId && nth) {
        a.Fail("a box is named by id= or by n=, not both");
    }
    if (a.Ok() && nth && *nth < 1) {
        a.Fail("n counts the open boxes from 1");
    }
    if (!a.Finish()) {
        return Unplayable(a);
    }
    const auto& boxes = m_Host.OpenBoxes();
    std::optional<size_t> index;
    for (size_t i = 0; i < boxes.size() && !index; ++i) {
        // With id= the first box of that id is taken; with n= the count starts at 1, so n=2 picks
        // index 1; with neither, the first open box matches at once. The index is widened to a
        // signed type to compare with n without a sign mix.
        if (boxId ? boxes[i].nBoxId == *boxId : !nth || static_cast<int64_t>(i) + 1 == *nth) {
            index = i;
        }
    }
    if (!index) {
        // A box that is not open is a failed expectation about the module, not a statement that
        // cannot be played, hence a different code from the argument errors above.
        return Stop{kExpectationFailed, "no open box" + (boxId ? " with id " + std::to_string(*boxId)
                                                         : nth ? " number " + std::to_string(*nth)
                                                               : "")};
    }
    m_Host.AnswerBox(*index, *code);
    EndStep(s.line, {});
    return std::nullopt;
}

Outcome Session::Call(const Statement& s) {
    if (auto stop = NeedModule()) {
        return stop;
    }
    Arguments a(s.words, 0);
    const std::string name(a.NextWord("an operation").value_or(""));
    const auto* op =
        std::find_if(kCallOps.begin(), kCallOps.end(), [&](const CallOp& o) { return o.name == name; });
    // Tested only while the arguments are fine, so a missing name is reported as such and not as
    // an unknown operation with an empty name.
    if (a.Ok() && op == kCallOps.end()) {
        std::vector<std::string_view> names;
        for (const CallOp& known : kCallOps) {
            names.push_back(known.name);
        }
        return Unplayable("unknown operation '" + name + "'" + DidYouMean(name, names));
    }
    // op is dereferenced only when Ok() holds, which the test above has narrowed to a found entry.
    // Finish() has to follow parse, because parse is what consumes the operation's own arguments;
    // an empty Invocation never gets past it.
    const Invocation invocation = a.Ok() ? op->parse(a, m_World) : Invocation();
    if (!a.Finish()) {
        return Unplayable(a);
    }
    std::vector<std::string> results;
    // An operation without an answer leaves the list empty, and the step still ends.
    if (std::optional<std::string> result = invocation(*m_Rig.Module())) {
        results.push_back(std::move(*result));
    }
    EndStep(s.line, std::move(results));
    return std::nullopt;
}

} // namespace sandbox
