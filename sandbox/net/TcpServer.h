#pragma once

#include "sandbox/net/AcceptRetry.h"
#include "sandbox/net/OutgoingBytes.h"
#include "sandbox/net/WorldHub.h"

#include "sandbox/net/Asio.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sandbox::net {

// The team server's sockets: it accepts clients on a TCP address and hands the hub what each
// sends, and sends what the hub writes. A client whose unread frames cost more than kMaxBacklog
// bytes of memory is dropped, so that one slow reader never holds up the others.
class TcpServer final : public WorldHub::IOutput {
public:
    static constexpr size_t kMaxBacklog = 4 * 1024 * 1024;
    // How often the hub's timed work runs.
    static constexpr std::chrono::milliseconds kTick{20};

    TcpServer(asio::io_context& io, const asio::ip::tcp::endpoint& address);
    // Starts accepting; the hub hears every connection from then on.
    void Serve(WorldHub& hub, std::function<void(const std::string&)> log);
    uint16_t Port() const { return m_Acceptor.local_endpoint().port(); }

    void Send(WorldHub::ConnectionId id, std::vector<uint8_t> frame) override;
    void Close(WorldHub::ConnectionId id) override;
    void Hold(WorldHub::ConnectionId id, bool held) override;

private:
    struct Client {
        explicit Client(asio::io_context& io) : socket(io) {}
        asio::ip::tcp::socket socket;
        std::array<uint8_t, 4096> buffer{};
        OutgoingBytes outgoing;
        bool reading = false;
        bool held = false;
        bool writing = false;
        bool closing = false; // closed once what is queued is written
    };

    void Accept();
    void Read(WorldHub::ConnectionId id);
    void Write(WorldHub::ConnectionId id);
    void Gone(WorldHub::ConnectionId id);
    void Ticks();
    void Tell();

    asio::io_context& m_Io;
    asio::ip::tcp::acceptor m_Acceptor;
    asio::steady_timer m_AcceptPause;
    asio::steady_timer m_Ticker;
    AcceptRetry m_AcceptRetry;
    WorldHub* m_pHub = nullptr;
    std::function<void(const std::string&)> m_Log;
    std::unordered_map<WorldHub::ConnectionId, std::shared_ptr<Client>> m_Clients;
    WorldHub::ConnectionId m_nNextId = 1;
};

} // namespace sandbox::net
