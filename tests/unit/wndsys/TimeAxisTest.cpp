/*
 * Checks how the desktop's timers fire as its clock is moved by hand. The tests register listeners
 * on the axis that a GameDesktop hands out, move the clock with SetTime or RunTimers, and compare
 * a log shared by the listeners with the exact entries expected. An entry holds the time read
 * inside the callback, so the order of the firings and the clock during each one are both tested.
 * Registrations are followed separately, through the desktop's observer.
 */
#include "platform/wndsys/GameDesktop.h"
#include "toolkit/ITimeAxis.h"
#include "toolkit/ITimerListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Writes "name arg@time" for every firing and then runs the test's code, if any.
class LoggingListener : public ITimerListener {
public:
    LoggingListener(const char* name, GameDesktop* desktop, Log* log)
        : m_Name(name), m_pDesktop(desktop), m_pLog(log) {}
    virtual ~LoggingListener() = default;

    void OnTimer(int32_t arg) override {
        // GetTime is read during the callback, so the entry shows that RunTimers sets the clock to
        // each due time on the way: a run to 1200 logs a firing at 1050.
        m_pLog->push_back(m_Name + " " + std::to_string(arg) + "@" + std::to_string(m_pDesktop->GetTime()));
        // This must stay the last step: the test's code may delete this listener, after which no
        // member can be touched.
        if (m_OnTimer) {
            m_OnTimer();
        }
    }

    std::string m_Name;
    GameDesktop* m_pDesktop;
    Log* m_pLog;
    std::function<void()> m_OnTimer;
};

class AxisObserver : public IDesktopObserver {
public:
    void OnToolTipShow(const char*, WPoint) override {}
    void OnToolTipHide() override {}
    void OnAxisAdd(int32_t interval) override { m_Calls.push_back("add " + std::to_string(interval)); }
    void OnAxisRemove() override { m_Calls.push_back("remove"); }

    Log m_Calls;
};

class WndTimeAxis : public ::testing::Test {
protected:
    // Declared before the axis pointer, whose initializer calls it; members are initialized in the
    // order of their declaration.
    GameDesktop m_Desktop{100, 100};
    ITimeAxis* m_pAxis = m_Desktop.GetTimeAxis();
    Log m_Log;
    LoggingListener m_A{"a", &m_Desktop, &m_Log};
    LoggingListener m_B{"b", &m_Desktop, &m_Log};
    LoggingListener m_C{"c", &m_Desktop, &m_Log};
};

TEST_F(WndTimeAxis, FiresInTimeOrderWithTiesInRegistrationOrder) {
    m_Desktop.SetTime(1000);
    m_pAxis->AddTimer(&m_A, 1, 100, 10);
    m_pAxis->AddTimer(&m_B, 1, 50, 20);
    m_pAxis->AddTimer(&m_C, 1, 100, 30);
    EXPECT_EQ(m_Desktop.NextTimerDue(), 1050);

    m_Desktop.RunTimers(1200);

    // b is due at 1050, 1100, 1150 and 1200, a and c at 1100 and 1200. At 1100 b still comes
    // between a and c, so re-arming keeps a timer's place among ties.
    const Log expected = {"b 20@1050", "a 10@1100", "b 20@1100", "c 30@1100",
                          "b 20@1150", "a 10@1200", "b 20@1200", "c 30@1200"};
    EXPECT_EQ(m_Log, expected);
    EXPECT_EQ(m_Desktop.GetTime(), 1200);
    // The run includes timers due exactly at its end, so b has fired at 1200 and waits for 1250.
    EXPECT_EQ(m_Desktop.NextTimerDue(), 1250);
}

TEST_F(WndTimeAxis, ReArmsByTheIntervalAndAtLeastOneMillisecond) {
    struct Case {
        int32_t interval;
        int64_t runTo;
        size_t firings;
    };
    // Intervals below 1 count as 1: with 0 a run to 3 fires at 1, 2 and 3, while with -5 a run to
    // 0 fires nothing, as the first firing is due at 1.
    const Case cases[] = {{100, 99, 0}, {100, 100, 1}, {100, 350, 3}, {0, 3, 3}, {-5, 0, 0}, {-5, 2, 2}};
    for (const Case& c : cases) {
        m_Log.clear();
        m_Desktop.SetTime(0);
        m_pAxis->AddTimer(&m_A, 1, c.interval, 0);
        m_Desktop.RunTimers(c.runTo);
        EXPECT_EQ(m_Log.size(), c.firings) << c.interval << " to " << c.runTo;
        m_pAxis->RemoveTimer(&m_A, 1);
    }
}

TEST_F(WndTimeAxis, AddingAgainReplacesAndIdsAreSeparate) {
    m_pAxis->AddTimer(&m_A, 1, 100, 1);
    m_pAxis->AddTimer(&m_A, 2, 100, 2);
    // The same listener and id replace the first timer, so argument 1 is never logged. The new one
    // fires at 30, 60 and 90, and id 2 keeps its own due time of 100.
    m_pAxis->AddTimer(&m_A, 1, 30, 3);
    m_Desktop.RunTimers(100);

    const Log expected = {"a 3@30", "a 3@60", "a 3@90", "a 2@100"};
    EXPECT_EQ(m_Log, expected);
}

TEST_F(WndTimeAxis, CallbacksMayRemoveAndAddTimers) {
    m_pAxis->AddTimer(&m_A, 1, 10, 0);
    m_pAxis->AddTimer(&m_B, 1, 10, 0);
    // a's first firing stops b before b's turn at the same time, stops a itself and starts c.
    m_A.m_OnTimer = [this] {
        m_pAxis->RemoveTimer(&m_B, 1);
        m_pAxis->RemoveTimer(&m_A, 1);
        m_pAxis->AddTimer(&m_C, 1, 5, 7);
    };
    m_Desktop.RunTimers(25);

    // c is added while the clock stands at 10, so its interval of 5 counts from there and gives
    // 15, 20 and 25 within the same run.
    const Log expected = {"a 0@10", "c 7@15", "c 7@20", "c 7@25"};
    EXPECT_EQ(m_Log, expected);
}

TEST_F(WndTimeAxis, AListenerMayGoAwayInItsOwnCallback) {
    auto* passing = new LoggingListener("p", &m_Desktop, &m_Log);
    passing->m_OnTimer = [this, passing] {
        m_pAxis->RemoveTimer(passing, 1);
        delete passing;
    };
    m_pAxis->AddTimer(passing, 1, 10, 0);
    m_pAxis->AddTimer(&m_A, 1, 10, 0);

    m_Desktop.RunTimers(20);

    // a shares the due time 10 with the deleted listener and must still get its turn, and p must
    // not come back at 20.
    const Log expected = {"p 0@10", "a 0@10", "a 0@20"};
    EXPECT_EQ(m_Log, expected);
}

TEST_F(WndTimeAxis, SettingTheClockFiresNothingAndTheObserverSeesRegistrations) {
    AxisObserver observer;
    m_Desktop.SetObserver(&observer);
    EXPECT_EQ(m_Desktop.NextTimerDue(), -1);
    m_pAxis->AddTimer(&m_A, 1, 40, 0);
    m_pAxis->AddTimer(&m_A, 1, 60, 0);
    m_Desktop.SetTime(500);
    EXPECT_TRUE(m_Log.empty());
    // The due time stays 60 although the clock is already at 500: SetTime neither fires nor
    // re-arms.
    EXPECT_EQ(m_Desktop.NextTimerDue(), 60);

    m_pAxis->RemoveTimer(&m_A, 1);
    m_pAxis->RemoveTimer(&m_A, 1);
    m_pAxis->RemoveTimer(&m_B, 1);

    // Replacing a timer is told as a second add without a remove. Removing a's timer again, or b's
    // that was never added, is not told at all.
    const Log expected = {"add 40", "add 60", "remove"};
    EXPECT_EQ(observer.m_Calls, expected);
    EXPECT_EQ(m_Desktop.NextTimerDue(), -1);
}

} // namespace
