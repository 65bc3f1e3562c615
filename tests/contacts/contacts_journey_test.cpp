// The contacts panel with real input on a private X server: a click unfolds a group, a click on a
// contact's picture selects the contact and shows its operation area, the wheel scrolls.
#include "duilib/journey_support.h"  // tests/duilib
#include "friends_test_support.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace DuiLib;
using friendstest::Part;

namespace {

// Drives one panel through real pointer input and polls for every result, since input arrives
// through the event loop and not by a direct call. State carries on from step to step: the group
// unfolded first holds the contact clicked next, and the second group's twenty contacts make the
// list taller than the panel, so that the wheel has something to scroll. The constant's value goes
// unused; initialising it makes the call to Ready run ahead of the test bodies.
[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

QPoint ScreenCentreOf(friendstest::FriendsWindow* window, CControlUI* control) {
    return window->GetHWND()->mapToGlobal(uitest::Centre(control));
}

TEST(ContactsJourney, UnfoldAGroupAndSelectAContact) {
    if (!uitest::JourneysCanRun()) GTEST_SKIP() << "needs Xvfb and xdotool";
    friendstest::FriendsWindow* window = friendstest::OpenPanel(260, 420);
    window->GetHWND()->move(100, 100);
    CFriendsUI* list = window->List();
    list->FillPlaceholder();
    ASSERT_TRUE(uitest::RunUntil([&] { return window->GetHWND()->isVisible(); }));
    window->GetPaintManager().UpdateLayout();
    uitest::Pump(5);
    CFriendsUI::Node* mine = list->GetRoot()->child(0);
    CFriendsUI::Node* work = list->GetRoot()->child(1);

    ASSERT_TRUE(uitest::ClickAt(ScreenCentreOf(window, mine->data().row)));
    ASSERT_TRUE(uitest::RunUntil([&] { return mine->child(1)->data().row->IsVisible(); }, 5000));
    EXPECT_FALSE(work->child(0)->data().row->IsVisible());
    // The next click point is computed from the picture's position, so the rows just shown need
    // their layout first.
    uitest::Pump(5);

    CFriendsUI::Node* contact = mine->child(1);
    ASSERT_TRUE(uitest::ClickAt(ScreenCentreOf(window, Part(contact, L"logo"))));
    ASSERT_TRUE(uitest::RunUntil([&] { return list->GetCurSel() == list->GetItemIndex(contact->data().row); }, 5000));
    EXPECT_TRUE(Part(contact, L"operation")->IsVisible());
    EXPECT_TRUE(mine->data().childVisible) << "selecting a contact leaves its group open";

    ASSERT_TRUE(uitest::ClickAt(ScreenCentreOf(window, work->data().row)));
    // Child 19 is the last of the group's twenty contacts.
    ASSERT_TRUE(uitest::RunUntil([&] { return work->child(19)->data().row->IsVisible(); }, 5000));
    uitest::Pump(5);
    QDir().mkpath(QStringLiteral(MARLET_BINARY_DIR "/test/screens"));
    uitest::GrabToPng(window->GetHWND(), MARLET_BINARY_DIR "/test/screens/contacts_journey.png");

    // Two notches down over the list: the impulse scrolls it and comes to rest.
    const QPoint over = ScreenCentreOf(window, list);
    // Button 5 is the wheel turned down under X.
    ASSERT_TRUE(
        uitest::XDo({QStringLiteral("mousemove"), uitest::Num(over.x()), uitest::Num(over.y()), QStringLiteral("click"),
                     QStringLiteral("5"), QStringLiteral("click"), QStringLiteral("5")}));
    EXPECT_TRUE(uitest::RunUntil([&] { return list->GetScrollPos().cy > 0; }, 5000));
    // A wheel at rest also meets this condition, so the offset has to be seen moving first.
    EXPECT_TRUE(uitest::RunUntil([&] { return !list->Wheel().Running() && list->Wheel().delta == 0; }, 5000));
    uitest::CloseWindow(window);
}

}  // namespace
