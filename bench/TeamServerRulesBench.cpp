// One delivered request of the team server's own code (no sockets), in a world of 40 and of 4,000
// teams of five with a board entry each: the cost must not grow with the world, since a request
// finds its team, its character and its board page by index. Each row checks once that its
// request is answered with exactly one message to the requester before it is timed.

#include "Register.h"

#include "sandbox/server/TeamServer.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/wire/Schema.h"
#include "sandbox/world/World.h"
#include "sandbox/worldfile/WorldFile.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace bench {
namespace {

namespace wire = sandbox::wire;

constexpr int kTeamSize = 5;
constexpr int32_t kFirstRole = 1001;
constexpr int32_t kFirstTeam = 10'000;

int32_t Role(int team, int member) {
    return kFirstRole + team * kTeamSize + member;
}

// The world of `teams` teams: the requester leads the middle one and is the only one seated, so
// every answer it gets is one delivery; the others answer by `answer`.
struct RulesWorld {
    explicit RulesWorld(int teams) : nTeams(teams), nRequester(Role(teams / 2, 0)) {
        std::ostringstream text;
        for (int t = 0; t < teams; ++t) {
            for (int m = 0; m < kTeamSize; ++m) {
                text << "char role=" << Role(t, m) << " name=c" << Role(t, m) << "\n";
            }
            text << "team id=" << kFirstTeam + t << " leader=" << Role(t, 0) << " members=";
            for (int m = 0; m < kTeamSize; ++m) {
                text << (m == 0 ? "" : ",") << Role(t, m);
            }
            text << "\nrecruit team=" << kFirstTeam + t << " name=r" << t << " cond=1:10-20\n";
        }
        std::ostringstream errors;
        bLoaded = sandbox::LoadWorldFile(text.str(), "bench", world, server, errors);
        server.SetOn(true);
        server.SetSeats([this](int32_t role) { return role == nRequester; });
        trace.TakeStep();
    }

    // Hands the server the request and delivers what it answered; how many answers there were.
    size_t Deliver(const std::vector<uint8_t>& message) {
        server.OnSentFrom(nRequester, message);
        size_t delivered = 0;
        server.Answers().Pump(
            [&](const sandbox::ServerMessage& m) { delivered += m.Recipient() == nRequester; });
        trace.TakeStep();
        return delivered;
    }

    int nTeams;
    int32_t nRequester;
    sandbox::World world;
    sandbox::Trace trace;
    sandbox::TeamServer server{world, trace};
    bool bLoaded = false;
};

std::vector<uint8_t> Request(wire::SubType subType,
                             const std::function<void(std::vector<uint8_t>&, const wire::Message&)>& fill) {
    const wire::Message& layout = wire::Get(wire::Dir::Out, subType);
    std::vector<uint8_t> body(layout.length.nBytes, 0);
    body[0] = subType;
    fill(body, layout);
    body.insert(body.begin(), {static_cast<uint8_t>(wire::kTeamMessageType), 0});
    return body;
}

void PutI32(std::vector<uint8_t>& body, const wire::Message& layout, const char* key, int32_t value) {
    const size_t at = layout.At(key).nOffset;
    for (size_t i = 0; i < 4; ++i) {
        body[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

struct RulesCase {
    const char* pName;
    // The request of an iteration; `i` counts iterations, for requests that alternate.
    std::function<std::vector<uint8_t>(const RulesWorld& w, int i)> request;
};

const std::vector<RulesCase>& Cases() {
    static const std::vector<RulesCase> cases = {
        // By name, a character of the last team: found, in a team, refused with a text.
        {"InviteByName",
         [](const RulesWorld& w, int) {
             return Request(
                 wire::kInviteByName, [&](std::vector<uint8_t>& body, const wire::Message& layout) {
                     const std::string name = "c" + std::to_string(Role(w.nTeams - 1, 3));
                     std::copy(name.begin(), name.end(),
                               body.begin() + static_cast<std::ptrdiff_t>(layout.At("name").nOffset));
                 });
         }},
        // The four others agree by their answer: the result is the one delivery.
        {"LootRuleProposal",
         [](const RulesWorld& w, int i) {
             return Request(wire::kLootRuleProposal,
                            [&](std::vector<uint8_t>& body, const wire::Message& layout) {
                                PutI32(body, layout, "team", kFirstTeam + w.nTeams / 2);
                                body[layout.At("rule").nOffset] = static_cast<uint8_t>(1 + i % 2);
                            });
         }},
        {"TeamStateQuery",
         [](const RulesWorld& w, int) {
             return Request(wire::kTeamStateQuery,
                            [&](std::vector<uint8_t>& body, const wire::Message& layout) {
                                PutI32(body, layout, "role", Role(w.nTeams - 1, 4));
                            });
         }},
        // A page from the middle of the board.
        {"RecruitPageRequest",
         [](const RulesWorld& w, int) {
             return Request(wire::kRecruitPageRequest,
                            [&](std::vector<uint8_t>& body, const wire::Message& layout) {
                                PutI32(body, layout, "page", std::max(1, w.nTeams / 10));
                            });
         }},
    };
    return cases;
}

void RunRules(benchmark::State& state, const RulesCase& c) {
    RulesWorld w(static_cast<int>(state.range(0)));
    if (!w.bLoaded || w.server.Teams().Count() != static_cast<size_t>(w.nTeams)) {
        state.SkipWithError("the world did not load");
        return;
    }
    std::vector<std::vector<uint8_t>> requests = {c.request(w, 0), c.request(w, 1)};
    for (const std::vector<uint8_t>& request : requests) {
        if (w.Deliver(request) != 1) {
            state.SkipWithError("the request was not answered with one message to its sender");
            return;
        }
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.Deliver(requests[static_cast<size_t>(i++ % 2)]));
    }
    state.counters["teams"] = static_cast<double>(w.nTeams);
    state.SetItemsProcessed(state.iterations());
}

const bool kRegistered = [] {
    for (const RulesCase& c : Cases()) {
        RegisterRanged(std::string("TeamServerRules/") + c.pName,
                       [c](benchmark::State& state) { RunRules(state, c); })
            ->Arg(40)
            ->Arg(4000);
    }
    return true;
}();

} // namespace
} // namespace bench
