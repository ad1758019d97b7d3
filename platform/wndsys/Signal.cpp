#include "toolkit/Signal.h"

#include <cstddef>

namespace {

// Calls every connection there was when the emit began, by index, for a target may connect more.
// A target may also destroy the signal: the destructor sets the emit's flag, and the emit (and any
// it is nested in) stops without touching the signal again.
template <class Connection, class Call>
void EmitAll(std::vector<Connection*>& connections, bool*& destroyedFlag, Call call) {
    bool destroyed = false;
    bool* outer = destroyedFlag;
    destroyedFlag = &destroyed;
    const size_t count = connections.size();
    for (size_t i = 0; i < count && i < connections.size(); ++i) {
        call(connections[i]);
        if (destroyed) {
            if (outer != nullptr) {
                *outer = true;
            }
            return;
        }
    }
    destroyedFlag = outer;
}

template <class Connection> void FreeAll(std::vector<Connection*>& connections, bool* destroyedFlag) {
    if (destroyedFlag != nullptr) {
        *destroyedFlag = true;
    }
    for (Connection* connection : connections) {
        connection->Free();
    }
    connections.clear();
}

} // namespace

Signal0::Signal0() = default;

Signal0::~Signal0() {
    FreeAll(m_Connections, m_pDestroyed);
}

void Signal0::connect(BasicConnection0* connection) {
    if (connection != nullptr) {
        m_Connections.push_back(connection);
    }
}

void Signal0::emit() {
    EmitAll(m_Connections, m_pDestroyed, [](BasicConnection0* connection) { connection->Invoke(); });
}

int32_t Signal0::GetConnectionCount() const {
    return static_cast<int32_t>(m_Connections.size());
}

Signal1::Signal1() = default;

Signal1::~Signal1() {
    FreeAll(m_Connections, m_pDestroyed);
}

void Signal1::connect(BasicConnection1* connection) {
    if (connection != nullptr) {
        m_Connections.push_back(connection);
    }
}

void Signal1::emit(int32_t arg) {
    EmitAll(m_Connections, m_pDestroyed, [arg](BasicConnection1* connection) { connection->Invoke(arg); });
}

int32_t Signal1::GetConnectionCount() const {
    return static_cast<int32_t>(m_Connections.size());
}
