// The contacts list offscreen: folding, hidden rows, selection with its operation area, the class
// checks, the row template and names with markup characters.
#include "contacts/ContactGroups.h"
#include "duilib/UIMarkup.h"
#include "friends_test_support.h"
#include "platform/platform_test_support.h"

#include <gtest/gtest.h>

#include <QDir>

#include <fstream>

using namespace DuiLib;
using friendstest::Part;
using friendstest::ShownRows;

namespace {

// Checks the list's rows, tree and selection against fixed row numbers. The fixture's placeholder
// gives index 0 to the first group, 1 and 2 to its contacts, 3 to the second group and 4 to 23 to
// its contacts; folded rows keep their index and are merely invisible. Clicks go through the
// window, whose notifications come back to the list, while other steps call the list directly. The
// builders here supply the infos for AddNode. The last two tests do without the fixture: one uses
// a list outside a window, the other creates controls from tags.
FriendListItemInfo ContactInfo(const std::wstring& name, int normal = 60, int selected = 60) {
    FriendListItemInfo info;
    info.id = L"id_" + name;
    info.logo = L"contact_default.png";
    info.nick_name = name;
    info.description = L"second line";
    info.normalHeight = normal;
    info.selectedHeight = selected;
    return info;
}

// Both heights are 40, so selecting a group leaves its row as tall as before.
FriendListItemInfo GroupInfo(const std::wstring& name) {
    FriendListItemInfo info;
    info.folder = true;
    info.nick_name = name;
    info.normalHeight = info.selectedHeight = 40;
    return info;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned. An empty prefix matches every text.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.rfind(prefix, 0) == 0; }

// Each test gets its own window, and the other pointers lead into that window's list. The two
// group nodes are read once after the fill; after a refill, a sign-out or RemoveAll they must be
// taken from the root again before use.
class FriendsList : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = friendstest::OpenPanel();
        list_ = window_->List();
        list_->FillPlaceholder();
        window_->GetPaintManager().UpdateLayout();
        mine_ = list_->GetRoot()->child(0);
        work_ = list_->GetRoot()->child(1);
    }
    void TearDown() override { uitest::CloseWindow(window_); }

    void Layout() {
        window_->GetPaintManager().UpdateLayout();
        uitest::Pump(2);
    }
    // Lays out before taking the centre, because a row added, shown or resized since the last
    // layout would be clicked at its old position. The row must be visible within the panel for
    // the click to reach it.
    void ClickRow(CFriendsUI::Node* node) {
        Layout();
        uitest::Click(window_->GetHWND(), uitest::Centre(node->data().row));
        uitest::Pump(2);
    }
    // Returns the label's raw markup. For a group that includes the fold mark and the indent in
    // front of the name.
    std::wstring Title(CFriendsUI::Node* node) { return Part(node, L"nickname")->GetText(); }

    friendstest::FriendsWindow* window_ = nullptr;
    CFriendsUI* list_ = nullptr;
    CFriendsUI::Node* mine_ = nullptr;
    CFriendsUI::Node* work_ = nullptr;
};

TEST_F(FriendsList, PlaceholderHasTwoFoldedGroupsWithTheirContacts) {
    ASSERT_EQ(list_->GetRoot()->num_children(), 2);
    EXPECT_EQ(mine_->data().text, L"我的好友");
    EXPECT_EQ(work_->data().text, L"企业好友");
    EXPECT_EQ(mine_->num_children(), 2);
    EXPECT_EQ(work_->num_children(), 20);
    // Two groups plus 2 and 20 contacts; folded contacts count too.
    EXPECT_EQ(list_->GetCount(), 24);
    EXPECT_EQ(list_->RowsShown().size(), 24U);
    EXPECT_EQ(ShownRows(list_), (std::vector<int>{0, 3}));
    EXPECT_EQ(mine_->data().row->GetFixedHeight(), 40);
    EXPECT_EQ(mine_->child(0)->data().row->GetFixedHeight(), 60);
    EXPECT_EQ(mine_->child(0)->data().level, 1);
    EXPECT_EQ(mine_->data().row->GetInset().left, 10);
    // One level deeper adds 10 to the left inset: 10 for the group, 20 for its contact.
    EXPECT_EQ(mine_->child(0)->data().row->GetInset().left, 20);
    EXPECT_FALSE(Part(mine_, L"logo_container")->IsVisible()) << "groups show no picture";
    EXPECT_TRUE(StartsWith(Title(mine_), L"<i list_icon_a.png><x 10>"));

    // A second fill starts afresh.
    list_->FillPlaceholder();
    // Appending to the old rows would give 48 here.
    EXPECT_EQ(list_->GetCount(), 24);
    EXPECT_EQ(list_->RowsShown().size(), 24U);
}

TEST_F(FriendsList, ClickingAGroupUnfoldsExactlyItsContactsAndClickingAgainFoldsThem) {
    ClickRow(mine_);
    EXPECT_TRUE(mine_->data().childVisible);
    // Rows 1 and 2 appear in place, and the second group keeps index 3 because the hidden rows
    // were already counted.
    EXPECT_EQ(ShownRows(list_), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list_->GetItemAt(1), mine_->child(0)->data().row);
    EXPECT_EQ(list_->GetItemAt(2), mine_->child(1)->data().row);
    EXPECT_TRUE(StartsWith(Title(mine_), L"<i list_icon_b.png><x 10>"));

    ClickRow(mine_);
    EXPECT_FALSE(mine_->data().childVisible);
    EXPECT_EQ(ShownRows(list_), (std::vector<int>{0, 3}));
    EXPECT_TRUE(StartsWith(Title(mine_), L"<i list_icon_a.png><x 10>"));

    EXPECT_FALSE(list_->CanExpand(list_->GetRoot()));
    EXPECT_FALSE(list_->CanExpand(mine_->child(0)));
    list_->SetChildVisible(list_->GetRoot(), false);
    EXPECT_EQ(ShownRows(list_), (std::vector<int>{0, 3})) << "the root never folds";
}

TEST_F(FriendsList, ActivatingARowChangesNothing) {
    // Drops what was recorded during set-up, so the count below covers this activation alone.
    window_->recorder.seen.clear();
    mine_->data().row->Activate();
    uitest::Pump(2);
    // Shows that the notification did go out, so the unchanged fold state is not due to a lost
    // message.
    EXPECT_EQ(window_->recorder.Count(DUI_MSGTYPE_ITEMACTIVATE, L"FriendItem"), 1);
    EXPECT_FALSE(mine_->data().childVisible);
}

TEST_F(FriendsList, ContactsAddedToAFoldedGroupAreHiddenAndFollowTheGroupsLastRow) {
    CFriendsUI::Node* late = list_->AddNode(ContactInfo(L"late"), work_);
    ASSERT_NE(late, nullptr);
    // The 24 placeholder rows take 0 to 23, so a row after the last one gets 24.
    EXPECT_EQ(list_->GetItemIndex(late->data().row), 24);
    EXPECT_FALSE(late->data().row->IsVisible());

    ClickRow(mine_);
    CFriendsUI::Node* added = list_->AddNode(ContactInfo(L"added"), mine_);
    ASSERT_NE(added, nullptr);
    // The group's contacts hold 1 and 2; the new row takes 3 and moves the second group to 4.
    EXPECT_EQ(list_->GetItemIndex(added->data().row), 3) << "after the group's last contact, before the next group";
    EXPECT_TRUE(added->data().row->IsVisible());
    EXPECT_EQ(mine_->child(2), added);

    // A contact below a contact of a folded group stays hidden when that group unfolds only
    // as far as its own parent allows.
    CFriendsUI::Node* nested = list_->AddNode(GroupInfo(L"nested"), work_);
    CFriendsUI::Node* deep = list_->AddNode(ContactInfo(L"deep"), nested);
    ClickRow(work_);
    EXPECT_TRUE(nested->data().row->IsVisible());
    EXPECT_FALSE(deep->data().row->IsVisible()) << "its own group is still folded";
    list_->SetChildVisible(nested, true);
    EXPECT_TRUE(deep->data().row->IsVisible());
    ClickRow(work_);
    // Folding the outer group also hides rows two levels down, although the nested group itself
    // was not clicked.
    EXPECT_FALSE(deep->data().row->IsVisible());
    // The first group, its three contacts and the second group.
    EXPECT_EQ(ShownRows(list_), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(FriendsList, TheSelectedContactAloneGrowsAndShowsItsOperationArea) {
    CFriendsUI::Node* group = list_->AddNode(GroupInfo(L"tall"));
    // Different heights, 60 and 84, make the growth measurable; the default of 60 for both would
    // hide it.
    CFriendsUI::Node* first = list_->AddNode(ContactInfo(L"first", 60, 84), group);
    CFriendsUI::Node* second = list_->AddNode(ContactInfo(L"second", 60, 84), group);
    // With the placeholder groups folded, the row heights add up to at most 3 * 40 + 60 + 84 =
    // 264, which fits the panel's 480, so the clicks below need no scrolling.
    ClickRow(group);
    EXPECT_FALSE(Part(first, L"operation")->IsVisible());

    ClickRow(first);
    EXPECT_EQ(list_->GetCurSel(), list_->GetItemIndex(first->data().row));
    EXPECT_EQ(first->data().row->GetFixedHeight(), 84);
    EXPECT_TRUE(Part(first, L"operation")->IsVisible());

    ClickRow(second);
    // Selecting another contact must also undo the earlier one's height and area, not just move
    // the index.
    EXPECT_EQ(first->data().row->GetFixedHeight(), 60);
    EXPECT_FALSE(Part(first, L"operation")->IsVisible());
    EXPECT_EQ(second->data().row->GetFixedHeight(), 84);
    EXPECT_TRUE(Part(second, L"operation")->IsVisible());

    // Folding the selected contact away ends its selection and its area.
    list_->SetChildVisible(group, false);
    EXPECT_FALSE(second->data().row->IsVisible());
    // -1 means that no row is selected.
    EXPECT_EQ(list_->GetCurSel(), -1);
    EXPECT_EQ(second->data().row->GetFixedHeight(), 60);
    EXPECT_FALSE(Part(second, L"operation")->IsVisible());

    // A selected group keeps its height and shows no operation area.
    ClickRow(group);
    EXPECT_EQ(list_->GetCurSel(), list_->GetItemIndex(group->data().row));
    EXPECT_EQ(group->data().row->GetFixedHeight(), 40);
    EXPECT_FALSE(Part(group, L"operation")->IsVisible());
}

TEST_F(FriendsList, ClickingAContactsPictureSelectsItsRow) {
    ClickRow(mine_);
    CFriendsUI::Node* contact = mine_->child(1);
    // The picture's centre is valid only once the unfolded rows have been laid out.
    Layout();
    uitest::Click(window_->GetHWND(), uitest::Centre(Part(contact, L"logo")));
    uitest::Pump(2);
    EXPECT_EQ(list_->GetCurSel(), list_->GetItemIndex(contact->data().row));
    EXPECT_TRUE(Part(contact, L"operation")->IsVisible());
}

TEST_F(FriendsList, OnlyListRowsJoinAndRemovingARowTakesItsSubtree) {
    auto* label = new CLabelUI;
    EXPECT_FALSE(list_->Add(label));
    EXPECT_FALSE(list_->AddAt(label, 0));
    EXPECT_FALSE(list_->Remove(label));
    // A refused control stays with the caller, so the test deletes it. The row accepted further
    // down is handed to the list and is not deleted here.
    delete label;
    auto* plainRow = new CListLabelElementUI;
    EXPECT_FALSE(list_->Add(plainRow)) << "a list row of another class";
    delete plainRow;
    EXPECT_EQ(list_->GetCount(), 24);

    auto* row = new CListContainerElementUI;
    ASSERT_TRUE(list_->Add(row));
    EXPECT_EQ(list_->GetCount(), 25);
    EXPECT_TRUE(list_->Remove(row)) << "a row without a node goes as a plain row";
    EXPECT_EQ(list_->GetCount(), 24);

    EXPECT_TRUE(list_->RemoveAt(0)) << "the first group with its two contacts";
    // 24 rows less the group and its two contacts. The fixture's pointer to that group must not be
    // used from here on.
    EXPECT_EQ(list_->GetCount(), 21);
    ASSERT_EQ(list_->GetRoot()->num_children(), 1);
    EXPECT_EQ(list_->GetRoot()->child(0), work_);
    EXPECT_EQ(list_->GetItemAt(0), work_->data().row);

    EXPECT_FALSE(list_->RemoveNode(list_->GetRoot()));
    EXPECT_TRUE(list_->RemoveNode(work_->child(0)));
    EXPECT_EQ(list_->GetCount(), 20);
    EXPECT_EQ(work_->num_children(), 19);

    list_->RemoveAll();
    EXPECT_EQ(list_->GetCount(), 0);
    EXPECT_EQ(list_->GetRoot()->num_children(), 0);
    // Adding after RemoveAll shows that the root outlives the clearing and that numbering starts
    // at 0 again.
    CFriendsUI::Node* fresh = list_->AddNode(GroupInfo(L"fresh"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(list_->GetItemIndex(fresh->data().row), 0);
}

TEST_F(FriendsList, NamesAndSecondLinesWithMarkupCharactersShowLiterally) {
    // Mixes tags, braces, an image tag, a doubled bracket and a trailing space, so that a name
    // escaped only in part would split into several runs or lose characters.
    const std::wstring name = L"<b>王</b> {c} <i contact_default.png> a<<b >";
    FriendListItemInfo info = ContactInfo(name);
    info.description = L"<c #FF0000>red</c> {x}";
    // The group gets the same name because its title is composed differently, with a fold mark in
    // front. The inner call runs first and supplies the parent.
    CFriendsUI::Node* contact = list_->AddNode(info, list_->AddNode(GroupInfo(name)));
    ASSERT_NE(contact, nullptr);

    const auto nameRuns = ParseMarkup(Part(contact, L"nickname")->GetText());
    // A single run means that nothing in the name was taken as markup.
    ASSERT_EQ(nameRuns.size(), 1U);
    EXPECT_EQ(nameRuns[0].kind, TMarkupRun::Text);
    EXPECT_EQ(nameRuns[0].text, name);
    EXPECT_FALSE(nameRuns[0].bold);
    // The tooltip holds the plain name, without the escaping that the label needs.
    EXPECT_EQ(Part(contact, L"nickname")->GetToolTip(), name);

    const auto lineRuns = ParseMarkup(Part(contact, L"description")->GetText());
    ASSERT_EQ(lineRuns.size(), 2U);
    EXPECT_EQ(lineRuns[0].kind, TMarkupRun::Space);
    EXPECT_EQ(lineRuns[0].space, 20);
    EXPECT_EQ(lineRuns[1].text, info.description);
    // Grey, not the red named in the text, so the tag inside the description had no effect.
    EXPECT_EQ(lineRuns[1].color, 0xFF808080U);

    const auto groupRuns = ParseMarkup(Part(contact->parent(), L"nickname")->GetText());
    ASSERT_EQ(groupRuns.size(), 3U) << "the fold mark, the indent, the name";
    EXPECT_EQ(groupRuns[0].kind, TMarkupRun::Image);
    EXPECT_EQ(groupRuns[2].text, name);
}

TEST_F(FriendsList, OverlongTextsAreCutToWhatTheRowHolds) {
    FriendListItemInfo info = ContactInfo(std::wstring(300, L'名'));
    info.description = std::wstring(300, L'述');
    // 255 characters and the extension make 259, one more than the 258 that the other texts are
    // cut to.
    info.logo = std::wstring(255, L'p') + L".png";
    CFriendsUI::Node* contact = list_->AddNode(info);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(Part(contact, L"nickname")->GetText(), std::wstring(258, L'名'));
    // This length includes the spacing and colour markup in front, so fewer than 258 characters of
    // the description itself remain.
    EXPECT_EQ(Part(contact, L"description")->GetText().size(), 258U);
    EXPECT_FALSE(Part(contact, L"logo_container")->IsVisible()) << "a picture name that does not fit";
}

TEST_F(FriendsList, UnfoldedListLooksRight) {
    ClickRow(mine_);
    // Selects a contact as well, so the picture shows an unfolded group and a selected row
    // together.
    ClickRow(mine_->child(0));
    Layout();
    QDir().mkpath(QStringLiteral(MARLET_BINARY_DIR "/test/screens"));
    EXPECT_TRUE(uitest::GrabToPng(window_->GetHWND(), MARLET_BINARY_DIR "/test/screens/contacts_unfolded.png"));
}

TEST_F(FriendsList, SigningOutEmptiesTheListAndTheStoreAndSigningInFillsItAgain) {
    // Puts a group into the store first, so that finding it empty after the sign-out means
    // something.
    ContactGroups().AddGroup(1, 0, L"theirs");
    list_->OnUserSignedOut();
    EXPECT_EQ(list_->GetCount(), 0);
    EXPECT_TRUE(list_->RowsShown().empty());
    EXPECT_TRUE(ContactGroups().Groups().empty());
    list_->OnUserSignedIn();
    EXPECT_EQ(list_->GetCount(), 24);
    // The refill starts with both groups folded again.
    EXPECT_EQ(ShownRows(list_), (std::vector<int>{0, 3}));
}

// A row template that is missing, or whose root is no list row, adds nothing.
TEST(FriendsRowTemplate, ATemplateThatIsNoListRowAddsNothing) {
    struct Case {
        const char* what;
        const char* xml;  // nullptr: no template file
    };
    // Three ways to fail: no file, a readable template with the wrong root, and text that does not
    // parse.
    const Case cases[] = {
        {"missing", nullptr},
        {"a label", "<Label name='FriendItem'/>"},
        {"not XML", "<ListContainerElement"},
    };
    uitest::App();
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's template from being found by the next.
        platform_test::TempFolder skin;
        // The temporary stream closes at the end of the statement, so the template is fully
        // written before AddNode needs it.
        if (c.xml) std::ofstream(skin.path() / "FriendListItem.xml") << c.xml;
        CPaintManagerUI::SetResourcePath(QString::fromStdString(skin.path().string() + "/").toStdWString());
        CFriendsUI list;
        EXPECT_EQ(list.AddNode(GroupInfo(L"g")), nullptr) << c.what;
        // A failed AddNode must leave neither a row nor a node behind, or the list and the tree
        // would disagree.
        EXPECT_EQ(list.GetCount(), 0) << c.what;
        EXPECT_EQ(list.GetRoot()->num_children(), 0) << c.what;
    }
    // The resource path is shared by the whole process, so it is put back for the tests that run
    // later.
    CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
}

TEST(FriendsControl, TheMainWindowsTagMakesTheListWithoutRegardToCase) {
    for (const wchar_t* tag : {L"FriendList", L"friendlist", L"FRIENDLIST"}) {
        std::unique_ptr<CControlUI> control(CreateFriendsControl(tag));
        ASSERT_NE(control, nullptr);
        // The test window's List() looks the control up by this same interface name.
        EXPECT_NE(control->GetInterface(L"Friends"), nullptr);
    }
    // One letter more than the real tag: the whole tag has to match, not just its beginning.
    EXPECT_EQ(CreateFriendsControl(L"FriendLists"), nullptr);
    EXPECT_EQ(CreateFriendsControl(nullptr), nullptr);
}

}  // namespace
