/*
 * Runs chains of asynchronous accepts, reads and writes on one io_context. Bytes read go to the
 * hub, whose frames come back through Send into a queue for each client that Write empties one
 * frame at a time. The end of a connection reaches the hub through Gone. Handlers share ownership
 * of their client, but look its id up again, since it may have left m_Clients before they run.
 * Nothing here is locked, so handlers and calls must not run on several threads at once.
 */
#include "sandbox/net/TcpServer.h"

namespace sandbox::net {

TcpServer::TcpServer(asio::io_context& io, const asio::ip::tcp::endpoint& address)
    : m_Io(io), m_Acceptor(io) {
    // The acceptor is opened step by step because the reuse option has to be set before bind. Each
    // of these calls throws on failure, so a constructed server is listening.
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
}

void TcpServer::Accept() {
    auto client = std::make_shared<Client>(m_Io);
    m_Acceptor.async_accept(client->socket, [this, client](const asio::error_code& error) {
        if (error) {
            // An aborted accept means the acceptor was closed or cancelled, and the chain ends
            // there; after another error it goes on.
            if (error != asio::error::operation_aborted) {
                m_Log("accept failed: " + error.message());
                Accept();
            }
            return;
        }
        client->socket.set_option(asio::ip::tcp::no_delay(true));
        const WorldHub::ConnectionId id = m_nNextId++;
        // The client enters the map before Read, whose at() throws on an unknown id.
        m_Clients[id] = client;
        m_pHub->OnConnected(id);
        Read(id);
        Accept();
    });
}

void TcpServer::Read(WorldHub::ConnectionId id) {
    const std::shared_ptr<Client> client = m_Clients.at(id);
    client->socket.async_read_some(asio::buffer(client->buffer),
                                   [this, id, client](const asio::error_code& error, size_t bytes) {
                                       if (!m_Clients.contains(id)) {
                                           return;
                                       }
                                       if (error) {
                                           Gone(id);
                                           return;
                                       }
                                       // The hub may call Send and Close from inside OnBytes, so
                                       // whether to read on is decided only afterwards.
                                       m_pHub->OnBytes(id, {client->buffer.data(), bytes});
                                       Tell();
                                       if (m_Clients.contains(id) && !client->closing) {
                                           Read(id);
                                       }
                                   });
}

void TcpServer::Send(WorldHub::ConnectionId id, std::vector<uint8_t> frame) {
    const auto it = m_Clients.find(id);
    if (it == m_Clients.end() || it->second->closing) {
        return;
    }
    Client& client = *it->second;
    // The count includes the frame being written, until its write has finished. Exactly 4 194 304
    // bytes may wait; one more drops the client.
    client.queued += frame.size();
    client.queue.push_back(std::move(frame));
    if (client.queued > kMaxBacklog) {
        m_Log("connection " + std::to_string(id) + " dropped: " + std::to_string(client.queued) +
              " bytes wait unread");
        // A write in flight keeps its buffer until its handler runs; nothing more is queued.
        client.closing = true;
        while (client.queue.size() > (client.writing ? 1u : 0u)) {
            client.queued -= client.queue.back().size();
            client.queue.pop_back();
        }
        asio::error_code ignored;
        client.socket.close(ignored);
        // Gone is posted because the hub may be looping over its seats when it calls Send, and
        // OnDisconnected would erase one of them under that loop.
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
    // An empty queue ends the write chain until the next Send.
    if (client->queue.empty()) {
        if (client->closing) {
            asio::error_code ignored;
            client->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            client->socket.close(ignored);
        }
        return;
    }
    client->writing = true;
    asio::async_write(client->socket, asio::buffer(client->queue.front()),
                      [this, id, client](const asio::error_code& error, size_t) {
                          client->writing = false;
                          if (!m_Clients.contains(id)) {
                              return;
                          }
                          if (error || client->queue.empty()) {
                              client->queue.clear();
                              client->queued = 0;
                              return; // the read side sees the end and tells the hub
                          }
                          client->queued -= client->queue.front().size();
                          client->queue.pop_front();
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
    // Erased before the hub hears of it, so that a frame it sends to this id now is ignored, and a
    // second Gone for the same id does nothing.
    m_Clients.erase(it);
    m_pHub->OnDisconnected(id);
    Tell();
    // A write in flight keeps the socket open for its frame; the socket then closes when the last
    // handler that holds the client lets go of it.
    if (!client->writing) {
        asio::error_code ignored;
        client->socket.close(ignored);
    }
}

void TcpServer::Tell() {
    for (const std::string& line : m_pHub->TakeLog()) {
        m_Log(line);
    }
}

} // namespace sandbox::net
