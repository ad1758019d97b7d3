/*
 * Checks that emitting a signal calls the member functions bound to a window, and who frees each
 * binding: the signal for those made by ConnectSlot, an explicit Free for one created directly.
 */
#include "common/SlotConnection.h"
#include "toolkit/XWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Target : public XWindow {
public:
    void Clicked() { ++m_nClicks; }
    void Picked(int32_t index) { m_Picks.push_back(index); }

    int m_nClicks = 0;
    std::vector<int32_t> m_Picks;
};

TEST(SlotConnection, CallsTheBoundOperationOfItsTarget) {
    Target target;
    // Declared after the target, the signals are destroyed before it, so no binding outlives the
    // window it points to.
    Signal0 click;
    Signal1 pick;
    ASSERT_TRUE(ConnectSlot(click, &target, &Target::Clicked));
    ASSERT_TRUE(ConnectSlot(click, &target, &Target::Clicked));
    ASSERT_TRUE(ConnectSlot(pick, &target, &Target::Picked));
    click.emit();
    pick.emit(7);
    pick.emit(-1);
    // Binding the same operation twice is not merged, so one emit counts 2.
    EXPECT_EQ(target.m_nClicks, 2) << "each binding calls once";
    EXPECT_EQ(target.m_Picks, (std::vector<int32_t>{7, -1})) << "the argument passes on";
    // The signals free the bindings when they go; LeakSanitizer sees any that stays.
}

TEST(SlotConnection, NamesItsTarget) {
    Target target;
    CSlotConnection0<Target>* connection = new CSlotConnection0<Target>(&target, &Target::Clicked);
    EXPECT_EQ(connection->GetTarget(), &target);
    connection->Free();
}

} // namespace
