// The decelerating wheel scroll: the impulse arithmetic as a table, then the list driving it.
#include "friends_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace DuiLib;

namespace {

// One wheel action: a notch up or down, or a number of timer steps taken.
struct Action {
    enum Kind { Up, Down, Steps } kind;
    int steps = 0;
};

struct Case {
    const char* what;
    std::vector<Action> actions;
    int delta;
    unsigned int steps;  // total and left right after the last notch
};

TEST(SmoothWheel, NotchesBuildTheImpulse) {
    const Case cases[] = {
        {"a notch up from rest", {{Action::Up}}, 8, 10},
        {"a notch down from rest", {{Action::Down}}, -8, 10},
        {"a second notch at once adds to the whole residual", {{Action::Up}, {Action::Up}}, 16, 20},
        // 7 of 10 steps left: (0.7)^2 * 8 = 3.92, truncated to 3.
        {"a second notch mid-way adds to what is left", {{Action::Up}, {Action::Steps, 3}, {Action::Up}}, 11, 15},
        {"a reversal pushes harder from the residual", {{Action::Up}, {Action::Down}}, -4, 10},
        {"a reversal mid-way downwards", {{Action::Down}, {Action::Steps, 5}, {Action::Up}}, 10, 15},
        {"a notch after the impulse ran out starts from rest",
         {{Action::Up}, {Action::Steps, 10}, {Action::Up}},
         8,
         10},
        {"many notches stop at the limit", std::vector<Action>(20, Action{Action::Down}), -100, 50},
    };
    for (const Case& c : cases) {
        SmoothWheel wheel;
        for (const Action& a : c.actions) {
            if (a.kind == Action::Steps)
                for (int i = 0; i < a.steps; ++i) wheel.Step();
            else
                wheel.Notch(a.kind == Action::Up);
        }
        EXPECT_EQ(wheel.delta, c.delta) << c.what;
        EXPECT_EQ(wheel.stepTotal, c.steps) << c.what;
        EXPECT_EQ(wheel.stepsLeft, c.steps) << c.what;
    }
}

TEST(SmoothWheel, StepsShrinkQuadraticallyUntilNoneAreLeft) {
    SmoothWheel wheel;
    wheel.Notch(true);
    std::vector<int> offsets;
    while (const auto offset = wheel.Step()) offsets.push_back(*offset);
    // (left / 10)^2 * 8 after each step, truncated.
    EXPECT_EQ(offsets, (std::vector<int>{6, 5, 3, 2, 2, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(wheel.Running());
}

class FriendsWheel : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = friendstest::OpenPanel(260, 300);
        list_ = window_->List();
        list_->FillPlaceholder();
        list_->SetChildVisible(list_->GetRoot()->child(1), true);  // 20 contacts: far taller than the panel
        window_->GetPaintManager().UpdateLayout();
    }
    void TearDown() override { uitest::CloseWindow(window_); }

    void Notch(bool up) {
        TEventUI event;
        event.Type = UIEVENT_SCROLLWHEEL;
        event.pSender = list_;
        event.wParam = up ? SB_LINEUP : SB_LINEDOWN;
        list_->DoEvent(event);
    }
    // One tick of the wheel timer, without waiting for it.
    void Tick() {
        TEventUI event;
        event.Type = UIEVENT_TIMER;
        event.pSender = list_;
        event.wParam = CFriendsUI::kWheelTimerId;
        list_->DoEvent(event);
    }
    int Offset() const { return list_->GetScrollPos().cy; }

    friendstest::FriendsWindow* window_ = nullptr;
    CFriendsUI* list_ = nullptr;
};

TEST_F(FriendsWheel, EachTickScrollsByItsShareAndAnEdgeEndsTheImpulse) {
    ASSERT_GT(list_->GetScrollRange().cy, 0);
    Notch(false);
    EXPECT_EQ(list_->Wheel().delta, -8);
    Tick();
    EXPECT_EQ(Offset(), 6) << "a negative share moves down";
    Tick();
    EXPECT_EQ(Offset(), 11);

    // A notch up mid-way: the residual (8 of 10 left: -5) plus 12 the other way.
    Notch(true);
    EXPECT_EQ(list_->Wheel().delta, 7);
    Tick();
    EXPECT_GT(list_->Wheel().stepsLeft, 0U);
    EXPECT_LT(Offset(), 11);

    // The top is an edge: the next tick ends the impulse at once.
    list_->SetScrollPos({0, 0});
    Tick();
    EXPECT_EQ(list_->Wheel().delta, 0);
    EXPECT_EQ(list_->Wheel().stepsLeft, 0U);
    EXPECT_EQ(Offset(), 0);
}

TEST_F(FriendsWheel, TheTimerRunsTheImpulseToItsEnd) {
    Notch(false);
    Notch(false);
    ASSERT_TRUE(uitest::RunUntil([&] { return !list_->Wheel().Running() && list_->Wheel().delta == 0; }, 5000));
    EXPECT_GT(Offset(), 0);
    const int rested = Offset();
    uitest::Pump(10);
    EXPECT_EQ(Offset(), rested) << "the timer stopped with the impulse";
}

TEST_F(FriendsWheel, AListThatTakesNoMousePassesTheWheelOn) {
    list_->SetMouseEnabled(false);
    Notch(false);
    EXPECT_EQ(list_->Wheel().delta, 0);
}

}  // namespace
