#pragma once

#include "sandbox/net/Frame.h"
#include "sandbox/net/HubLimits.h"
#include "sandbox/net/TokenBucket.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sandbox {
class SandboxCharacter;
class ServerMessage;
class TeamServer;
class Trace;
class World;
} // namespace sandbox

namespace sandbox::net {

// The team server's side of the wire, without the sockets: it reads each connection's frames,
// seats a client on the world character it names, hands the team server the requests of the
// seated player's module, routes the server's answers to the players they are for, and shares
// the characters' states with the clients that need them (docs/team-server.md, "The shared
// world"). Whatever a client sends, the hub checks each frame before it uses it; a frame it
// cannot take ends that connection only, and what a client sends is handled within its budget
// (HubLimits), so that it never costs the others their seats.
class WorldHub {
public:
    using ConnectionId = uint64_t;
    using Clock = TokenBucket::Clock;

    // Where the hub's frames go: the sockets, or a test.
    class IOutput {
    public:
        virtual void Send(ConnectionId id, std::vector<uint8_t> frame) = 0;
        // The hub is done with the connection; OnDisconnected follows when it is gone.
        virtual void Close(ConnectionId id) = 0;
        // The connection has spent its budget: read nothing more from it until told otherwise.
        virtual void Hold(ConnectionId id, bool held) = 0;

    protected:
        ~IOutput() = default;
    };

    // The server must be the one that keeps the world's teams; the hub turns it on and seats the
    // connected players in it. An empty key lets any client in. No client changes the names of
    // the world's characters.
    WorldHub(World& world, TeamServer& server, Trace& trace, IOutput& output, std::string accessKey,
             HubLimits limits = {}, std::function<Clock::time_point()> clock = Clock::now);

    void OnConnected(ConnectionId id);
    void OnBytes(ConnectionId id, std::span<const uint8_t> bytes);
    // The connection is gone, whoever closed it: its player goes offline for the others.
    void OnDisconnected(ConnectionId id);
    // The timed work, due every few tens of milliseconds: connections that said no Hello in time
    // are closed, held connections read again, coalesced shares go out, counted lines are summed.
    void Tick();

    // The team server's clock moves on (TeamServer::Advance): what closes is sent at once.
    void Advance(int64_t nowMs);

    // What happened since the last call, a line each: connections, seats, what the server decided.
    std::vector<std::string> TakeLog();
    // `1001 "林风"` for a seated connection, `connection 7` otherwise.
    std::string Describe(ConnectionId id) const;

    size_t Connections() const { return m_Connections.size(); }
    size_t Seats() const { return m_Seats.size(); }
    // Frames handled, of every connection.
    uint64_t FramesHandled() const { return m_nFrames; }

private:
    struct Connection {
        Connection(const HubLimits& limits, Clock::time_point now);

        FrameDecoder decoder;
        int32_t role = 0; // 0 until the Hello seats it
        bool closing = false;
        bool waiting = true; // counts among the connections that wait for their seat
        bool held = false;
        TokenBucket frames;
        TokenBucket shares;
        TokenBucket lines;
        size_t unwritten = 0; // lines not written since the last summary
        Clock::time_point summarised;
        // The own character as last taken from the client, and its object id as last shared.
        std::vector<uint8_t> record;
        std::pair<uint32_t, uint32_t> sharedObject;
        // The version of each character this client was sent.
        std::unordered_map<int32_t, uint64_t> known;
    };

    void Handle(ConnectionId id, Connection& c);
    void OnFrame(ConnectionId id, Connection& c, const Frame& frame);
    void Greet(ConnectionId id, Connection& c, const Hello& hello);
    void OnCharacter(ConnectionId id, Connection& c, std::span<const uint8_t> payload);
    void StopWaiting(Connection& c);
    void Drop(ConnectionId id, Connection& c, const std::string& why);
    void Refuse(ConnectionId id, Connection& c, const std::string& why);
    void Send(ConnectionId id, FrameKind kind, std::span<const uint8_t> payload);
    // The character changed: the clients that hold it must hear it again.
    void Changed(int32_t role) { ++m_Versions[role]; }
    // The character's record to the client unless it holds it as it is.
    void Tell(ConnectionId id, int32_t role);
    // The character to its seated teammates.
    void ToTeam(int32_t role);
    // A seated client's own character to the others, and to the team server.
    void Share(ConnectionId id, Connection& c);
    // Routes what the team server answered to the players it is for.
    void Flush();
    void Route(const ServerMessage& message);
    std::string Who(const Connection& c) const;
    void Log(std::string line);
    // A line caused by the client's frames, within its budget.
    void LogFor(Connection& c, ConnectionId id, const std::string& line);
    void TakeServerLines(Connection* c, ConnectionId id);
    void Summarise(Connection& c);
    Clock::time_point Now() const { return m_Clock(); }

    World& m_World;
    TeamServer& m_Server;
    Trace& m_Trace;
    IOutput& m_Output;
    std::string m_AccessKey;
    HubLimits m_Limits;
    std::function<Clock::time_point()> m_Clock;
    std::unordered_map<ConnectionId, Connection> m_Connections;
    std::unordered_map<int32_t, ConnectionId> m_Seats;
    std::unordered_map<int32_t, uint64_t> m_Versions;
    std::set<int32_t> m_EverSeated;
    // When each connection must have said Hello, in the order they came.
    std::deque<std::pair<Clock::time_point, ConnectionId>> m_HelloDeadlines;
    size_t m_nWaiting = 0;
    size_t m_nTurnedAway = 0; // refused since the last summary: too many waited
    Clock::time_point m_TurnedAwaySummarised;
    std::set<ConnectionId> m_Held;
    std::set<ConnectionId> m_SharesDue;
    std::set<ConnectionId> m_Unwritten;
    std::vector<std::string> m_Log;
    uint64_t m_nFrames = 0;
};

} // namespace sandbox::net
