/*
 * Checks the order in which a signal calls its connections, when it frees them, and what happens
 * if a called connection changes the signal. Connections here write to a log and count how often
 * they are freed, and can run a test's code from inside an emit. The signal owns what is connected
 * to it, so tests create connections with new and never delete them.
 */
#include "toolkit/Signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Writes "name arg" into a shared log when invoked and counts its Free; runs the test's code, if
// any, after writing.
class LoggingConnection final : public BasicConnection0, public BasicConnection1 {
public:
    LoggingConnection(const char* name, std::vector<std::string>* log, int* frees)
        : m_Name(name), m_pLog(log), m_pFrees(frees) {}

    XWindow* GetTarget() override { return nullptr; }
    void Free() override {
        ++*m_pFrees;
        delete this;
    }
    // A signal without an argument is logged with 0, so both kinds share one log format.
    void Invoke() override { Invoke(0); }
    void Invoke(int32_t arg) override {
        m_pLog->push_back(m_Name + " " + std::to_string(arg));
        // The last thing done here, because the test's code may destroy the signal that owns this
        // connection.
        if (m_OnInvoke) {
            m_OnInvoke();
        }
    }

    std::string m_Name;
    std::vector<std::string>* m_pLog;
    int* m_pFrees;
    std::function<void()> m_OnInvoke;
};

TEST(WndSignal, CallsInConnectOrderAndFreesEveryConnectionWhenItGoes) {
    std::vector<std::string> log;
    int frees = 0;
    {
        Signal1 signal;
        signal.connect(new LoggingConnection("a", &log, &frees));
        // A null connection is not stored, so the count below is 2.
        signal.connect(nullptr);
        signal.connect(new LoggingConnection("b", &log, &frees));
        EXPECT_EQ(signal.GetConnectionCount(), 2);
        signal.emit(5);
        signal.emit(6);
        EXPECT_EQ(frees, 0);
    }
    EXPECT_EQ(frees, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a 5", "b 5", "a 6", "b 6"}));
}

TEST(WndSignal, AConnectionMadeDuringAnEmitWaitsForTheNext) {
    std::vector<std::string> log;
    int frees = 0;
    Signal0 signal;
    auto* first = new LoggingConnection("first", &log, &frees);
    first->m_OnInvoke = [&] {
        // Connects once only: by the second emit the count is 2, and "late" is called but not
        // joined by another.
        if (signal.GetConnectionCount() == 1) {
            signal.connect(new LoggingConnection("late", &log, &frees));
        }
    };
    signal.connect(first);

    signal.emit();
    signal.emit();

    EXPECT_EQ(log, (std::vector<std::string>{"first 0", "first 0", "late 0"}));
}

TEST(WndSignal, ATargetMayDestroyTheSignalWhileItEmits) {
    std::vector<std::string> log;
    int frees = 0;
    auto* signal = new Signal0;
    auto* closer = new LoggingConnection("closer", &log, &frees);
    // A nested emit is destroyed from within too: both emits must stop.
    closer->m_OnInvoke = [&, nested = true]() mutable {
        // The outer call clears the flag and emits again; the inner call then finds it cleared and
        // deletes the signal while two emits are running.
        if (nested) {
            nested = false;
            signal->emit();
        } else {
            delete signal;
        }
    };
    signal->connect(closer);
    signal->connect(new LoggingConnection("after", &log, &frees));

    signal->emit();

    // One "closer" entry per emit and no "after": neither emit goes on to the second connection,
    // which is still freed along with the first.
    EXPECT_EQ(log, (std::vector<std::string>{"closer 0", "closer 0"}));
    EXPECT_EQ(frees, 2);
}

} // namespace
