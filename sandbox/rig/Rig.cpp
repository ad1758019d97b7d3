/*
 * Runs a module through the host and cuts what it does into steps. What the module sends goes to
 * the remote link when one is set and to the simulator otherwise, a choice made anew at each send.
 * EndStep is where a step comes together: it takes the traced lines, adds the results, has the
 * server's answers delivered and takes the lines those caused. Answers from either source pass
 * through DeliverAnswer. While m_nCallDepth is above zero a step is playing inside a module's
 * call, so its lines are left in the trace for the outer step and remote answers wait.
 */
#include "sandbox/rig/Rig.h"

#include "sandbox/host/SandboxHost.h"
#include "sandbox/server/AnswerQueue.h"
#include "sandbox/server/ServerMessage.h"
#include "sandbox/wire/Schema.h"

#include <deque>
#include <iterator>
#include <ostream>
#include <utility>

namespace sandbox {

Rig::Rig(SandboxHost& host, CreateTavrelFn create, std::string entryError, std::ostream& trace)
    : m_Host(host), m_World(host.GetWorld()), m_Create(create), m_EntryError(std::move(entryError)),
      m_Trace(trace), m_Server(host.GetWorld(), host.GetTrace()) {
    m_Host.SetSendListener([this](std::span<const uint8_t> message) {
        if (m_pRemote != nullptr) {
            m_pRemote->Send(message);
        } else {
            m_Server.OnSent(message);
        }
    });
}

Rig::~Rig() {
    // Close may release a module, which can still send while it goes, so the listener is removed
    // only afterwards. It must be removed, as it captures this rig.
    Close();
    m_Host.SetSendListener(nullptr);
}

int32_t Rig::Start(int32_t version) {
    if (m_pModule != nullptr) {
        // A start while the module is live asks the module there.
        ITavrel* out = nullptr;
        return m_Create(version, m_Host.Services(), &out);
    }
    const SandboxHost::Started started = m_Host.StartModule(m_Create, version);
    // When no module was made, m_nLife keeps naming the life released last.
    if (started.module != nullptr) {
        m_pModule = started.module;
        m_nLife = started.life;
    }
    return started.result;
}

std::vector<std::string> Rig::Release() {
    // Taken first: a hooked step inside Release sees the module going, and one that starts a
    // module gets a new one.
    ITavrel* module = std::exchange(m_pModule, nullptr);
    // Copied before the release, because a module started by a hooked step would overwrite
    // m_nLife, and the leftovers asked for below are those of the old life.
    const uint32_t life = m_nLife;
    m_Host.ReleaseModule(module, life);
    std::vector<std::string> results;
    for (const std::string& leftover : m_Host.Leftovers(life)) {
        results.push_back("leftover " + leftover);
    }
    results.emplace_back("released");
    return results;
}

void Rig::Close() {
    // Hooks go first, so that releasing the module cannot play a step of theirs.
    m_Host.Hooks().Clear();
    if (m_pModule != nullptr) {
        m_Host.ReleaseModule(std::exchange(m_pModule, nullptr), m_nLife);
        m_Host.GetTrace().TakeStep();
    }
}

std::optional<std::string> Rig::OpenBoard() {
    if (m_pRemote != nullptr) {
        m_pRemote->OpenBoard();
        return std::nullopt;
    }
    if (!m_Server.On()) {
        return "'server board' needs 'server on'";
    }
    m_Server.OpenBoard();
    return std::nullopt;
}

void Rig::OwnPlayerChanged() {
    if (m_pRemote != nullptr && m_World.Player() != nullptr &&
        m_World.Player()->m_nRoleId == m_pRemote->OwnRole()) {
        m_pRemote->OwnCharacterChanged();
    }
}

std::string Rig::DeliverHub(int32_t type, int32_t code, const std::vector<uint8_t>& body) {
    const std::optional<int32_t> answer = m_Host.DeliverHub(type, code, body);
    if (!answer) {
        return "dropped hub " + std::to_string(type) + " " + std::to_string(code);
    }
    return "handled " + std::to_string(*answer);
}

std::vector<std::string> Rig::DeliverAction(uint16_t code, std::optional<int32_t> channel,
                                            const std::vector<uint8_t>& data) {
    std::vector<std::string> results;
    if (m_Host.DeliverAction(code, channel, data) == 0) {
        results.push_back("dropped action " + std::to_string(code) +
                          (channel ? " " + std::to_string(*channel) : std::string()));
    }
    return results;
}

void Rig::Play(const std::function<void()>& work) {
    const HostHooks::Entry entry(m_Host.Hooks(), m_nLife);
    work();
}

void Rig::PlayInsideCall(const std::function<void()>& step) {
    // The answers the server owes the step that made the call wait until the module has returned
    // from it; this step delivers its own.
    std::deque<ServerMessage> held = m_Server.Answers().Hold();
    // A counter and not a flag, since a nested step can make the module call out again: the depth
    // goes 0, 1, 2 and back, and only at 0 does EndStep close a step.
    ++m_nCallDepth;
    step();
    --m_nCallDepth;
    m_Server.Answers().Resume(std::move(held));
}

void Rig::EndStep(int line, std::vector<std::string> results) {
    Trace& trace = m_Host.GetTrace();
    if (m_nCallDepth > 0) {
        // A step inside a module's call: its lines stay in the trace, as lines of the step that
        // made the call.
        for (std::string& result : results) {
            trace.Add(std::move(result));
        }
        // Only the nested step's own simulator answers are in the queue here, as PlayInsideCall
        // holds the outer ones. The step count, the last step's lines and the run listener are
        // left alone.
        DeliverServerAnswers();
        return;
    }
    // Taken before the answers are delivered, so that the result lines come right after what the
    // input itself caused. The second take below then holds only what the answers added, giving
    // the order: traced lines, results, answers.
    m_StepLines = trace.TakeStep();
    m_StepLines.insert(m_StepLines.end(), std::make_move_iterator(results.begin()),
                       std::make_move_iterator(results.end()));
    DeliverServerAnswers();
    std::vector<std::string> answers = trace.TakeStep();
    m_StepLines.insert(m_StepLines.end(), std::make_move_iterator(answers.begin()),
                       std::make_move_iterator(answers.end()));
    for (const std::string& text : m_StepLines) {
        m_Trace << text << '\n';
    }
    m_Trace.flush();
    // During this call StepLines() is already the new step, while StepLine() and Steps() still
    // tell of the one before.
    if (m_pRunListener != nullptr) {
        m_pRunListener->OnStepEnd(line, m_StepLines);
    }
    m_nStepLine = line;
    ++m_nSteps;
}

void Rig::EndInputStep() {
    if (!m_Host.GetTrace().Pending().empty()) {
        EndStep(0, {});
    }
}

bool Rig::SyncBetweenSteps() {
    if (m_pRemote == nullptr || m_nCallDepth > 0) {
        return false;
    }
    // Deliveries are made first and the trace is looked at afterwards, since only then is it known
    // whether there is a step to end.
    SyncRemote();
    if (m_Host.GetTrace().Pending().empty()) {
        return false;
    }
    EndStep(0, {});
    return true;
}

void Rig::DeliverServerAnswers() {
    if (m_pRemote != nullptr) {
        SyncRemote();
        return;
    }
    if (!m_Server.On()) {
        return;
    }
    m_Server.Answers().Pump([this](const ServerMessage& message) { DeliverServerAnswer(message); });
}

void Rig::DeliverServerAnswer(const ServerMessage& message) {
    if (message.TeamMessage() != nullptr) {
        // Code and channel are zero because DeliverAnswer does not read them for a team message.
        DeliverAnswer(message.Line(), Answer{true, 0, 0, message.Bytes(m_World)});
    } else {
        using L = wire::LocationAnswer;
        DeliverAnswer(message.Line(), Answer{false, L::kAction, L::kChannel, message.Bytes(m_World)});
    }
}

void Rig::SyncRemote() {
    // Never inside a module's call: what the server sent waits until the module has returned.
    if (m_nCallDepth > 0) {
        return;
    }
    const std::function<void(const RemoteDelivery&)> deliver = [this](const RemoteDelivery& d) {
        DeliverRemote(d);
    };
    // What a delivery makes the module send is answered in the same step; a bound as for the
    // simulator's answers keeps requests that answer each other from going on for ever.
    for (size_t round = 0; round < AnswerQueue::kMaxPerPump; ++round) {
        // Without a live module there is nobody to deliver to, so Sync gets null in place of the
        // callback.
        const IRemoteTeam::Synced synced = m_pRemote->Sync(m_pModule != nullptr ? &deliver : nullptr);
        // A round that delivered nothing can still go on to another when `sentBefore` is set; the
        // loop ends early only when both are absent.
        if (synced.delivered == 0 && !synced.sentBefore) {
            return;
        }
    }
}

void Rig::DeliverRemote(const RemoteDelivery& delivery) {
    DeliverAnswer(delivery.line,
                  Answer{delivery.bTeamMessage, delivery.nCode, delivery.nChannel, delivery.body});
}

void Rig::DeliverAnswer(const std::string& words, const Answer& answer) {
    Trace& trace = m_Host.GetTrace();
    // Added before the delivery, so that whatever the module traces while handling the answer
    // follows the line that names it; the result lines come last.
    trace.Add("server " + words);
    std::vector<std::string> results;
    if (answer.bTeamMessage) {
        results.push_back(DeliverHub(wire::kTeamMessageType, 0, answer.bytes));
    } else {
        results = DeliverAction(answer.nCode, answer.nChannel, answer.bytes);
    }
    for (std::string& result : results) {
        trace.Add(std::move(result));
    }
}

} // namespace sandbox
