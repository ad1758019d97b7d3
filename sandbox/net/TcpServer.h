#pragma once

#include "sandbox/net/WorldHub.h"

#include "sandbox/net/Asio.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sandbox::net {

// The team server's sockets: it accepts clients on a TCP address and hands the hub what each
// sends, and sends what the hub writes. A client that lets more than kMaxBacklog bytes wait
// unread is dropped, so that one slow reader never holds up the others.
class TcpServer final : public WorldHub::IOutput {
public:
    static constexpr size_t kMaxBacklog = 4 * 1024 * 1024;

    TcpServer(asio::io_context& io, const asio::ip::tcp::endpoint& address);
    // Starts accepting; the hub hears every connection from then on.
    void Serve(WorldHub& hub, std::function<void(const std::string&)> log);
    uint16_t Port() const { return m_Acceptor.local_endpoint().port(); }

    void Send(WorldHub::ConnectionId id, std::vector<uint8_t> frame) override;
    void Close(WorldHub::ConnectionId id) override;

private:
    struct Client {
        explicit Client(asio::io_context& io) : socket(io) {}
        asio::ip::tcp::socket socket;
        std::array<uint8_t, 4096> buffer{};
        std::deque<std::vector<uint8_t>> queue;
        size_t queued = 0;
        bool writing = false;
        bool closing = false; // closed once what is queued is written
    };

    void Accept();
    void Read(WorldHub::ConnectionId id);
    void Write(WorldHub::ConnectionId id);
    void Gone(WorldHub::ConnectionId id);
    void Tell();

    asio::io_context& m_Io;
    asio::ip::tcp::acceptor m_Acceptor;
    WorldHub* m_pHub = nullptr;
    std::function<void(const std::string&)> m_Log;
    std::map<WorldHub::ConnectionId, std::shared_ptr<Client>> m_Clients;
    WorldHub::ConnectionId m_nNextId = 1;
};

} // namespace sandbox::net
