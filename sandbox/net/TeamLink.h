#pragma once

#include "sandbox/net/Frame.h"
#include "sandbox/net/Seat.h"
#include "sandbox/server/RemoteTeam.h"

#include "sandbox/net/Asio.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace sandbox {
class Trace;
class World;
} // namespace sandbox

namespace sandbox::net {

// A sandbox client's connection to the team server: it takes the seat of the character it names,
// keeps the world's characters as the server shares them (its own as the local player), sends the
// module's messages and hands back what the server sent when the run syncs. A lost connection is
// taken again at the next sync, as the same character.
class TeamLink final : public IRemoteTeam {
public:
    using Address = HostPort;

    // How long a sync waits for the server, and how long a lost connection is tried again.
    static constexpr std::chrono::milliseconds kSyncTimeout{10000};
    static constexpr std::chrono::milliseconds kReconnectFor{10000};
    static constexpr std::chrono::milliseconds kRetryAfter{30000};

    TeamLink(Address address, std::string gbkName, std::string key, World& world, Trace& trace);

    // Connects and takes the seat, with the whole world; the reason when it cannot.
    std::optional<std::string> Connect();

    int32_t OwnRole() const override { return m_nRole; }
    void Send(std::span<const uint8_t> message) override;
    void OwnCharacterChanged() override;
    void OpenBoard() override;
    Synced Sync(const std::function<void(const RemoteDelivery&)>* deliver) override;

    // Takes in what has arrived without waiting, and hands it over (play's frame loop).
    size_t Poll(const std::function<void(const RemoteDelivery&)>& deliver);
    bool Connected() const { return m_bConnected; }

private:
    std::optional<std::string> Open(bool rejoin);
    void Lost(const std::string& why);
    bool Reconnect();
    void Write(FrameKind kind, std::span<const uint8_t> payload);
    // Runs the connection until `done` holds or the time is up; false when it is not done.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    void StartRead();
    void OnFrame(const Frame& frame);
    size_t HandOver(const std::function<void(const RemoteDelivery&)>* deliver);

    Address m_Address;
    std::string m_Name;
    std::string m_Key;
    World& m_World;
    Trace& m_Trace;
    asio::io_context m_Io;
    asio::ip::tcp::socket m_Socket{m_Io};
    std::array<uint8_t, 4096> m_Buffer{};
    FrameDecoder m_Decoder;
    bool m_bConnected = false;
    bool m_bReading = false;
    bool m_bEverConnected = false;
    std::string m_Refusal;
    std::optional<Welcome> m_Welcome;
    int32_t m_nRole = 0;
    uint32_t m_nToken = 0;
    uint32_t m_nPonged = 0;
    bool m_bSent = false;
    std::deque<RemoteDelivery> m_Inbox;
    std::chrono::steady_clock::time_point m_NextTry{};
};

} // namespace sandbox::net
