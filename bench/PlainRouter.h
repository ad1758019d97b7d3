#pragma once

#include "sandbox/net/Frame.h"

#include <asio.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace sandbox::wire {
struct Location;
}

namespace bench {

// The floor that the team server's load is measured against: a plain Asio server on a thread of
// its own that speaks the same frames and answers the same rounds, with no rules. It welcomes
// whoever names a character (and sends no world), answers pings, and routes each request to the
// players the team server's answers would reach, with the same bodies and trace lines: the teams
// are the blocks of `teamSize` consecutive characters, formed by the invitations their clients
// accept, and it trusts every request it gets.
class PlainRouter {
public:
    PlainRouter(std::vector<std::string> names, int32_t firstRole, int teamSize);
    ~PlainRouter();
    PlainRouter(const PlainRouter&) = delete;
    PlainRouter& operator=(const PlainRouter&) = delete;

    // Listens on a loopback port of its own and starts its thread.
    void Start();
    uint16_t Port() const { return m_Acceptor.local_endpoint().port(); }
    // The CPU time its thread has used: whether the router or its clients set the pace.
    double CpuSeconds();

private:
    struct Connection : std::enable_shared_from_this<Connection> {
        explicit Connection(asio::io_context& io) : socket(io) {}
        asio::ip::tcp::socket socket;
        std::array<uint8_t, 4096> buffer{};
        sandbox::net::FrameDecoder decoder;
        std::vector<std::vector<uint8_t>> queue;
        // What the write in flight sends: everything that was queued when it began, in one go.
        std::vector<std::vector<uint8_t>> sending;
        std::vector<asio::const_buffer> buffers;
        bool writing = false;
        int32_t role = 0;
    };
    struct Team {
        int32_t id = 0;
        std::vector<int32_t> members; // the leader first
        uint8_t rule = 0;
        size_t votes = 0;
    };

    void Accept();
    void Read(const std::shared_ptr<Connection>& c);
    void Write(const std::shared_ptr<Connection>& c);
    void OnFrame(const std::shared_ptr<Connection>& c, const sandbox::net::Frame& frame);
    void OnRequest(Connection& c, std::span<const uint8_t> message);
    void OnInviteAnswer(int32_t joiner, int32_t inviter);
    void Locate(Connection& c, std::span<const uint8_t> query);
    Team* TeamOf(int32_t id);
    // The frame to every listed player but `except`.
    void ToPlayers(const std::vector<int32_t>& roles, const std::vector<uint8_t>& frame, int32_t except);
    void ToPlayer(int32_t role, std::vector<uint8_t> frame);
    void Send(Connection& c, std::vector<uint8_t> frame);

    std::vector<std::string> m_Names;
    std::unordered_map<std::string, int32_t> m_Roles;
    int32_t m_nFirstRole;
    int m_nTeamSize;
    asio::io_context m_Io;
    asio::ip::tcp::acceptor m_Acceptor;
    std::vector<std::shared_ptr<Connection>> m_Connections;
    std::vector<Connection*> m_Seats; // by role, from the first
    std::vector<Team> m_Teams;        // by the team of the leader's character
    std::thread m_Thread;
};

} // namespace bench
