#pragma once

#include "sandbox/net/Frame.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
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
// every character's state with every client. Whatever a client sends, the hub checks each frame
// before it uses it; a frame it cannot take ends that connection only.
class WorldHub {
public:
    using ConnectionId = uint64_t;

    // Where the hub's frames go: the sockets, or a test.
    class IOutput {
    public:
        virtual void Send(ConnectionId id, std::vector<uint8_t> frame) = 0;
        // The hub is done with the connection; OnDisconnected follows when it is gone.
        virtual void Close(ConnectionId id) = 0;

    protected:
        ~IOutput() = default;
    };

    // The server must be the one that keeps the world's teams; the hub turns it on and seats the
    // connected players in it. An empty key lets any client in.
    WorldHub(World& world, TeamServer& server, Trace& trace, IOutput& output, std::string accessKey);

    void OnConnected(ConnectionId id);
    void OnBytes(ConnectionId id, std::span<const uint8_t> bytes);
    // The connection is gone, whoever closed it: its player goes offline for the others.
    void OnDisconnected(ConnectionId id);

    // The team server's clock moves on (TeamServer::Advance): what closes is sent at once.
    void Advance(int64_t nowMs);

    // What happened since the last call, a line each: connections, seats, what the server decided.
    std::vector<std::string> TakeLog();

    size_t Connections() const { return m_Connections.size(); }
    size_t Seats() const { return m_Seats.size(); }
    // Frames handled, of every connection.
    uint64_t FramesHandled() const { return m_nFrames; }

private:
    struct Connection {
        FrameDecoder decoder;
        int32_t role = 0; // 0 until the Hello seats it
        bool closing = false;
    };

    void OnFrame(ConnectionId id, Connection& c, const Frame& frame);
    void Greet(ConnectionId id, Connection& c, const Hello& hello);
    void OnCharacter(Connection& c, std::span<const uint8_t> payload);
    void Drop(ConnectionId id, Connection& c, const std::string& why);
    void Refuse(ConnectionId id, Connection& c, const std::string& why);
    void Send(ConnectionId id, FrameKind kind, std::span<const uint8_t> payload);
    // The character's state to every seated client but the one given.
    void Share(SandboxCharacter& character, ConnectionId except);
    // Routes what the team server answered to the players it is for.
    void Flush();
    void Route(const ServerMessage& message);
    std::string Who(const Connection& c);
    void Log(std::string line);
    void TakeServerLines(const Connection* c);

    World& m_World;
    TeamServer& m_Server;
    Trace& m_Trace;
    IOutput& m_Output;
    std::string m_AccessKey;
    std::map<ConnectionId, Connection> m_Connections;
    std::map<int32_t, ConnectionId> m_Seats;
    std::set<int32_t> m_EverSeated;
    std::vector<std::string> m_Log;
    uint64_t m_nFrames = 0;
};

} // namespace sandbox::net
