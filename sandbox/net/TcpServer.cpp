#include "sandbox/net/TcpServer.h"

namespace sandbox::net {

TcpServer::TcpServer(asio::io_context& io, const asio::ip::tcp::endpoint& address)
    : m_Io(io), m_Acceptor(io), m_AcceptPause(io), m_Ticker(io) {
    m_Acceptor.open(address.protocol());
    // A server restarted on its address takes it again at once.
    m_Acceptor.set_option(asio::socket_base::reuse_address(true));
    m_Acceptor.bind(address);
    m_Acceptor.listen();
}

void TcpServer::Serve(WorldHub& hub, std::function<void(const std::string&)> log) {
    m_pHub = &hub;
    m_Log = std::move(log);
    Accept();
    Ticks();
}

void TcpServer::Accept() {
    auto client = std::make_shared<Client>(m_Io);
    m_Acceptor.async_accept(client->socket, [this, client](const asio::error_code& error) {
        if (error == asio::error::operation_aborted) {
            return;
        }
        if (error) {
            // Out of descriptors the accept fails at once, again and again: the server pauses
            // instead, and says so once.
            if (const std::optional<std::string> line = m_AcceptRetry.Failed(error.message())) {
                m_Log(*line);
            }
            m_AcceptPause.expires_after(AcceptRetry::kPause);
            m_AcceptPause.async_wait([this](const asio::error_code& waited) {
                if (!waited) {
                    Accept();
                }
            });
            return;
        }
        if (const std::optional<std::string> line = m_AcceptRetry.Accepted()) {
            m_Log(*line);
        }
        asio::error_code ignored;
        client->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        const WorldHub::ConnectionId id = m_nNextId++;
        m_Clients[id] = client;
        m_pHub->OnConnected(id);
        Tell();
        if (m_Clients.contains(id) && !client->closing) {
            Read(id);
        }
        Accept();
    });
}

void TcpServer::Ticks() {
    m_Ticker.expires_after(kTick);
    m_Ticker.async_wait([this](const asio::error_code& error) {
        if (error) {
            return;
        }
        m_pHub->Tick();
        Tell();
        Ticks();
    });
}

void TcpServer::Read(WorldHub::ConnectionId id) {
    const std::shared_ptr<Client> client = m_Clients.at(id);
    if (client->reading || client->held || client->closing) {
        return;
    }
    client->reading = true;
    client->socket.async_read_some(asio::buffer(client->buffer),
                                   [this, id, client](const asio::error_code& error, size_t bytes) {
                                       client->reading = false;
                                       if (!m_Clients.contains(id)) {
                                           return;
                                       }
                                       if (error) {
                                           Gone(id);
                                           return;
                                       }
                                       m_pHub->OnBytes(id, {client->buffer.data(), bytes});
                                       Tell();
                                       if (m_Clients.contains(id)) {
                                           Read(id);
                                       }
                                   });
}

void TcpServer::Hold(WorldHub::ConnectionId id, bool held) {
    const auto it = m_Clients.find(id);
    if (it == m_Clients.end()) {
        return;
    }
    it->second->held = held;
    if (!held) {
        Read(id);
    }
}

void TcpServer::Send(WorldHub::ConnectionId id, std::vector<uint8_t> frame) {
    const auto it = m_Clients.find(id);
    if (it == m_Clients.end() || it->second->closing) {
        return;
    }
    Client& client = *it->second;
    client.outgoing.Append(frame);
    if (client.outgoing.Cost() > kMaxBacklog) {
        m_Log(m_pHub->Describe(id) + " dropped: " + std::to_string(client.outgoing.Size()) +
              " bytes wait unread, " + std::to_string(client.outgoing.Cost()) + " held");
        // A write in flight keeps its buffer until its handler runs; nothing more is queued.
        client.closing = true;
        client.outgoing.DropQueued();
        asio::error_code ignored;
        client.socket.close(ignored);
        asio::post(m_Io, [this, id] { Gone(id); });
        return;
    }
    Write(id);
}

void TcpServer::Write(WorldHub::ConnectionId id) {
    const std::shared_ptr<Client> client = m_Clients.at(id);
    if (client->writing) {
        return;
    }
    const std::span<const uint8_t> next = client->outgoing.Next();
    if (next.empty()) {
        if (client->closing) {
            asio::error_code ignored;
            client->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            client->socket.close(ignored);
        }
        return;
    }
    client->writing = true;
    asio::async_write(client->socket, asio::buffer(next.data(), next.size()),
                      [this, id, client](const asio::error_code& error, size_t) {
                          client->writing = false;
                          client->outgoing.Written();
                          if (!m_Clients.contains(id)) {
                              client->outgoing.Release();
                              return;
                          }
                          if (error) {
                              client->outgoing.Release();
                              return; // the read side sees the end and tells the hub
                          }
                          if (client->socket.is_open()) {
                              Write(id);
                          }
                      });
}

void TcpServer::Close(WorldHub::ConnectionId id) {
    const auto it = m_Clients.find(id);
    if (it == m_Clients.end() || it->second->closing) {
        return;
    }
    it->second->closing = true;
    Write(id);
    // The hub is done with it: it hears the end now, not when the peer goes.
    asio::post(m_Io, [this, id] { Gone(id); });
}

void TcpServer::Gone(WorldHub::ConnectionId id) {
    const auto it = m_Clients.find(id);
    if (it == m_Clients.end()) {
        return;
    }
    const std::shared_ptr<Client> client = it->second;
    m_Clients.erase(it);
    m_pHub->OnDisconnected(id);
    Tell();
    if (!client->writing) {
        asio::error_code ignored;
        client->socket.close(ignored);
        client->outgoing.Release();
    }
}

void TcpServer::Tell() {
    for (const std::string& line : m_pHub->TakeLog()) {
        m_Log(line);
    }
}

} // namespace sandbox::net
