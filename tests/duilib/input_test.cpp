// Notifications produced by simulated mouse and keyboard input on real (offscreen) windows.
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QLineEdit>

using namespace DuiLib;
using uitest::Centre;
using uitest::Click;

namespace {

// Keeps one window per test. Open overwrites the pointer without closing what it held, so a test
// that opens a second window must first close the old one and reset the pointer to null, as the
// loop over removal cases further down does.
struct WindowFixture : ::testing::Test {
    uitest::TestWindow* window = nullptr;
    // The caption height defaults to 0; the caption test passes 30 to get a draggable strip at the
    // top.
    void Open(const std::wstring& body, int width = 400, int height = 300, int caption = 0) {
        window = uitest::OpenWindow(body, width, height, nullptr, caption);
    }
    // Runs even when a failed ASSERT leaves the test body early. The null check covers a test that
    // never opened a window or has already closed it and cleared the pointer.
    void TearDown() override {
        if (window) uitest::CloseWindow(window);
    }
    QWidget* Host() { return window->GetHWND(); }
    uitest::Recorder& Seen() { return window->recorder; }
    // Clicks the middle of the named control, so the control must exist and be laid out inside the
    // window. Pumping afterwards lets queued notifications reach the recorder before the test
    // counts them.
    void ClickOn(const wchar_t* name, Qt::KeyboardModifiers modifiers = {}) {
        Click(Host(), Centre(window->Find(name)), modifiers);
        uitest::Pump(2);
    }
};

// Names carry the row index, so "row4" is item 4 as long as nothing has been removed. Rows(3)
// gives row0, row1 and row2, each 20 high; a count of 0 gives an empty string.
std::wstring Rows(int count) {
    std::wstring rows;
    for (int i = 0; i < count; ++i)
        rows += L"<ListLabelElement name='row" + std::to_wstring(i) + L"' text='行" + std::to_wstring(i) +
                L"' height='20'/>";
    return rows;
}

}  // namespace

TEST_F(WindowFixture, ButtonClickNeedsPressAndReleaseInside) {
    Open(
        L"<VerticalLayout><Button name='ok' height='40'/><Button name='off' height='40' enabled='false'/>"
        L"<Control/></VerticalLayout>");
    EXPECT_EQ(Seen().Count(L"windowinit"), 1);
    ClickOn(L"ok");
    // The disabled button gets the same full press and release as the enabled one, so the zero
    // count below comes from enabled='false' and not from a missing input.
    ClickOn(L"off");
    EXPECT_EQ(Seen().Count(L"click", L"ok"), 1);
    EXPECT_EQ(Seen().Count(L"click", L"off"), 0);
    // Pressed on the button, released elsewhere: no click.
    QTest::mousePress(Host(), Qt::LeftButton, {}, Centre(window->Find(L"ok")));
    // The two buttons end at y 80, so y 250 lies in the empty control beneath them.
    QTest::mouseMove(Host(), QPoint(200, 250));
    QTest::mouseRelease(Host(), Qt::LeftButton, {}, QPoint(200, 250));
    uitest::Pump(2);
    // The count is still the 1 from the first click: the press that ended elsewhere added nothing.
    EXPECT_EQ(Seen().Count(L"click", L"ok"), 1);
}

TEST_F(WindowFixture, OptionGroupsSelectOneAndReportBothChanges) {
    Open(
        L"<HorizontalLayout><Option name='a' group='g' selected='true'/><Option name='b' group='g'/>"
        L"<Option name='c' group='other'/><CheckBox name='chk'/></HorizontalLayout>");
    // Option a starts out selected by its markup, so this one click has to change both members of
    // group g.
    ClickOn(L"b");
    auto* a = static_cast<COptionUI*>(window->Find(L"a"));
    auto* b = static_cast<COptionUI*>(window->Find(L"b"));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    // The one letting go is told first, so the last "selectchanged" names the new choice.
    std::vector<std::wstring> order;
    // The recorder keeps notifications in the order they arrived, so filtering by type leaves the
    // order of the two changes intact.
    for (const auto& e : Seen().seen)
        if (e.type == L"selectchanged") order.push_back(e.sender);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"a", L"b"}));
    ClickOn(L"b");  // clicking the selected option of a group keeps it selected
    EXPECT_TRUE(b->IsSelected());
    // Still the pair from the first click on b; clicking it again reported no change.
    EXPECT_EQ(Seen().Count(L"selectchanged"), 2);
    // Option c belongs to another group, so selecting it must leave b alone.
    ClickOn(L"c");
    EXPECT_TRUE(b->IsSelected());
    // The check box has no group, so the second click turns it off again. Both clicks change its
    // state, which gives two "selectchanged" and two "click".
    ClickOn(L"chk");
    ClickOn(L"chk");
    EXPECT_FALSE(static_cast<CCheckBoxUI*>(window->Find(L"chk"))->GetCheck());
    EXPECT_EQ(Seen().Count(L"selectchanged", L"chk"), 2);
    EXPECT_EQ(Seen().Count(L"click", L"chk"), 2);
}

TEST_F(WindowFixture, ListClicksSelectAndActivateRows) {
    // Thirty rows of 20 px need 600 px in a window 200 high, so the later rows can be seen only
    // after scrolling.
    Open(L"<List name='list' vscrollbar='true'>" + Rows(30) + L"</List>", 300, 200);
    auto* list = static_cast<CListUI*>(window->Find(L"list"));
    ClickOn(L"row2");
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(Seen().Count(L"itemclick", L"row2"), 1);
    ASSERT_EQ(Seen().Count(L"itemselect", L"list"), 1);
    ClickOn(L"row4");
    // A reference into the recorder's list, read before further input adds entries that could move
    // it.
    const auto& last = Seen().seen.back();
    EXPECT_EQ(last.type, L"itemselect");
    // "itemselect" carries the new index in wParam and the previous one in lParam: the selection
    // went from row 2 to row 4.
    EXPECT_EQ(last.wParam, 4u);
    EXPECT_EQ(last.lParam, 2);
    EXPECT_FALSE(static_cast<CListLabelElementUI*>(window->Find(L"row2"))->IsSelected());
    QTest::mouseDClick(Host(), Qt::LeftButton, {}, Centre(window->Find(L"row4")));
    uitest::Pump(2);
    EXPECT_EQ(Seen().Count(L"itemactivate", L"row4"), 1);
    // Keys move the selection and scroll it into view.
    window->GetPaintManager().SetFocus(list);
    // The selection stands at 4 after the double click, so twenty steps down end at 24.
    for (int i = 0; i < 20; ++i) QTest::keyClick(Host(), Qt::Key_Down);
    uitest::Pump(2);
    EXPECT_EQ(list->GetCurSel(), 24);
    // Unscrolled, row 24 would end at 25 * 20 = 500, far below the window. Its bottom can lie
    // within the list body only if the keys scrolled the list.
    RECT body = list->GetList()->GetPos();
    EXPECT_LE(window->Find(L"row24")->GetPos().bottom, body.bottom);
    // Return activates the current row with the same notification as a double click.
    QTest::keyClick(Host(), Qt::Key_Return);
    uitest::Pump(2);
    EXPECT_EQ(Seen().Count(L"itemactivate", L"row24"), 1);
}

TEST_F(WindowFixture, RemovingTheCurrentRowSelectsItsSuccessor) {
    Open(L"<List name='list'>" + Rows(5) + L"</List>");
    auto* list = static_cast<CListUI*>(window->Find(L"list"));
    // Row 4 is the last one and has no successor, so the selection falls back to the new last row,
    // 3.
    list->SelectItem(4);
    list->RemoveAt(4);
    EXPECT_EQ(list->GetCurSel(), 3);
    list->SelectItem(1);
    // With row1 gone, row2 moves up to index 1. The selected index stays 1 but now means row2,
    // whose own stored index must have been updated as well.
    list->RemoveAt(1);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(window->Find(L"row2"), list->GetItemAt(1));
    EXPECT_EQ(static_cast<CListLabelElementUI*>(window->Find(L"row2"))->GetIndex(), 1);
    // The rows left are row0, row2 and row3. Removing index 0 shifts the selected row3 from 2 to
    // 1, so the selection follows the row and not the number.
    list->SelectItem(2);
    list->RemoveAt(0);
    EXPECT_EQ(list->GetCurSel(), 1);
    // An empty list has no current row, which is reported as -1.
    list->RemoveAll();
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(WindowFixture, HeaderDragResizesAndClickReports) {
    Open(
        L"<List name='list'><ListHeader height='30'><ListHeaderItem name='h0' text='文件名' width='120'/>"
        L"<ListHeaderItem name='h1' text='大小' width='80'/></ListHeader>" +
            Rows(3) + L"</List>",
        400, 200);
    auto* h0 = window->Find(L"h0");
    RECT rc = h0->GetPos();
    EXPECT_EQ(rc.Width(), 120);
    // Drag the right edge 40 px to the right.
    QPoint grip(rc.right - 2, (rc.top + rc.bottom) / 2);
    QTest::mousePress(Host(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(Host(), grip + QPoint(20, 0));
    QTest::mouseMove(Host(), grip + QPoint(40, 0));
    QTest::mouseRelease(Host(), Qt::LeftButton, {}, grip + QPoint(40, 0));
    uitest::Pump(2);
    // One "headerchanged" for the whole drag and no "headerclick", even though the button was
    // pressed and released on the header.
    EXPECT_EQ(Seen().Count(L"headerchanged", L"h0"), 1);
    EXPECT_EQ(Seen().Count(L"headerclick"), 0);
    // The width follows the pointer: 120 + 40 = 160.
    EXPECT_EQ(h0->GetFixedWidth(), 160);
    auto* list = static_cast<CListUI*>(window->Find(L"list"));
    // Rows take their columns from the list info, so it must match the header after the drag: the
    // first column is 160 wide and the second begins where h1 now begins.
    EXPECT_EQ(list->GetListInfo()->rcColumn[0].right - list->GetListInfo()->rcColumn[0].left, 160);
    EXPECT_EQ(list->GetListInfo()->rcColumn[1].left, window->Find(L"h1")->GetPos().left);
    // The centre of h1 is well away from its edges, so this press counts as a click and not as a
    // resize.
    ClickOn(L"h1");
    EXPECT_EQ(Seen().Count(L"headerclick", L"h1"), 1);
}

TEST_F(WindowFixture, TreeNodesExpandCollapseAndSelect) {
    Open(
        L"<TreeView name='tree'>"
        L"<TreeNode name='root' text='我的空间' height='24'><TreeNode name='docs' text='文档' height='24'>"
        L"<TreeNode name='deep' text='2024' height='24'/></TreeNode><TreeNode name='pics' text='图片' height='24'/>"
        L"</TreeNode><TreeNode name='bin' text='回收站' height='24'/></TreeView>",
        300, 300);
    auto* tree = static_cast<CTreeViewUI*>(window->Find(L"tree"));
    auto* root = static_cast<CTreeNodeUI*>(window->Find(L"root"));
    auto* docs = static_cast<CTreeNodeUI*>(window->Find(L"docs"));
    // The tree counts nested nodes as flat rows in depth-first order: root 0, docs 1, deep 2, pics
    // 3, bin 4.
    ASSERT_EQ(tree->GetCount(), 5);
    EXPECT_EQ(tree->GetItemIndex(window->Find(L"bin")), 4);
    // Two rows of 24 px, root and docs, stand above it.
    EXPECT_EQ(window->Find(L"deep")->GetPos().top, 48);
    // A node two levels down needs room for its connecting lines, so the dotted part must have
    // been given some width.
    EXPECT_GT(static_cast<CTreeNodeUI*>(window->Find(L"deep"))->GetDottedLine()->GetPos().Width(), 0);

    ClickOn(L"pics");
    // The selection uses the flat row number, so pics is 3 although it is the second child of
    // root.
    EXPECT_EQ(tree->GetCurSel(), 3);
    EXPECT_EQ(Seen().Count(L"itemclick", L"pics"), 1);
    EXPECT_EQ(Seen().Count(L"itemselect", L"tree"), 1);

    // The folder button collapses the node: its whole subtree hides.
    Click(Host(), Centre(root->GetFolderButton()));
    uitest::Pump(2);
    EXPECT_FALSE(root->IsExpanded());
    EXPECT_FALSE(docs->IsVisible());
    EXPECT_FALSE(window->Find(L"deep")->IsVisible());
    // Hidden rows take up no height: bin moves up to directly below root, at 24.
    EXPECT_EQ(window->Find(L"bin")->GetPos().top, 24);
    EXPECT_GE(Seen().Count(L"selectchanged"), 1);
    // Each node keeps its own folded state. Root shows docs again, while deep stays hidden because
    // docs itself is folded.
    root->Expand(true);
    docs->Expand(false);
    EXPECT_TRUE(docs->IsVisible());
    EXPECT_FALSE(window->Find(L"deep")->IsVisible());

    // Children added at a position land in the right row; removal takes the subtree along.
    auto* added = new CTreeNodeUI;
    added->SetName(L"added");
    // The position counts the children of root, not rows. Position 1 is after docs, whose subtree
    // fills rows 1 and 2, so the new node lands in row 3 and pushes pics to 4.
    root->AddChildNodeAt(added, 1);
    EXPECT_EQ(tree->GetItemIndex(added), 3);
    EXPECT_EQ(added->GetTreeLevel(), 1);
    ASSERT_EQ(root->GetTreeView(), tree);
    // Six rows existed: root, docs, deep, added, pics and bin. Removing docs takes deep with it
    // and leaves four, and root keeps two direct children, added and pics.
    EXPECT_TRUE(root->RemoveNode(docs));
    EXPECT_EQ(window->Find(L"deep"), nullptr);
    EXPECT_EQ(tree->GetCount(), 4);
    EXPECT_EQ(root->GetCountChild(), 2);
}

// The expander's selected image is the folded mark: it shows only while there are children to
// hide, so a folded folder whose children are not known yet shows its normal image.
TEST_F(WindowFixture, TheExpanderShowsFoldedOnlyWhileChildrenAreHidden) {
    Open(L"<TreeView name='tree'><TreeNode name='root' text='我的空间' height='24' expand='false'/></TreeView>", 300,
         200);
    auto* root = static_cast<CTreeNodeUI*>(window->Find(L"root"));
    CCheckBoxUI* expander = root->GetFolderButton();
    // The node is folded by its markup but has no children, so the expander must not show the
    // folded image.
    EXPECT_FALSE(expander->IsSelected());
    // A click has nothing to fold.
    Click(Host(), Centre(expander));
    uitest::Pump(2);
    EXPECT_FALSE(expander->IsSelected());

    auto* child = new CTreeNodeUI;
    // The earlier click did not unfold the node: the child arrives hidden and the expander
    // switches to selected without further input.
    root->AddChildNode(child);
    EXPECT_TRUE(expander->IsSelected()) << "folded with a child to hide";
    EXPECT_FALSE(child->IsVisible());
    Click(Host(), Centre(expander));
    uitest::Pump(2);
    EXPECT_TRUE(root->IsExpanded());
    EXPECT_FALSE(expander->IsSelected());
    EXPECT_TRUE(child->IsVisible());
    root->Expand(false);
    EXPECT_TRUE(expander->IsSelected());
    // The node is still folded at this point; losing its last child is enough to change the
    // expander back.
    root->RemoveNode(child);
    EXPECT_FALSE(expander->IsSelected()) << "nothing left to hide";
}

TEST_F(WindowFixture, EditReportsFocusTypingAndReturn) {
    Open(
        L"<VerticalLayout><Edit name='account' height='30'/><Edit name='pwd' height='30' password='true'"
        L" maxchar='6'/><Button name='go' height='30'/></VerticalLayout>");
    auto* account = static_cast<CEditUI*>(window->Find(L"account"));
    auto* pwd = static_cast<CEditUI*>(window->Find(L"pwd"));
    ASSERT_NE(account->GetLineEdit(), nullptr);
    account->SetFocus();
    uitest::Pump(2);
    EXPECT_EQ(Seen().Count(L"setfocus", L"account"), 1);
    // Chinese arrives through the input method; plain keys as key presses.
    QInputMethodEvent compose;
    compose.setCommitString(QStringLiteral("张伟"));
    // The committed text arrives as one event and counts as one "textchanged", though it holds two
    // characters. The key 1 makes the second, and Return adds none, hence the count of 2.
    QCoreApplication::sendEvent(account->GetLineEdit(), &compose);
    QTest::keyClick(account->GetLineEdit(), Qt::Key_1);
    QTest::keyClick(account->GetLineEdit(), Qt::Key_Return);
    uitest::Pump(2);
    EXPECT_EQ(account->GetText(), L"张伟1");
    EXPECT_EQ(Seen().Count(L"textchanged", L"account"), 2);
    EXPECT_EQ(Seen().Count(L"return", L"account"), 1);

    // Moving the focus from code must still tell the control that loses it.
    pwd->SetFocus();
    uitest::Pump(2);
    EXPECT_EQ(Seen().Count(L"killfocus", L"account"), 1);
    QTest::keyClicks(pwd->GetLineEdit(), QStringLiteral("12345678"));
    // Of the eight keys typed, the first six are kept because of maxchar='6'.
    EXPECT_EQ(pwd->GetText(), L"123456");
    EXPECT_EQ(pwd->GetLineEdit()->echoMode(), QLineEdit::Password);
    // Setting text from code tells no one.
    int before = Seen().Count(L"textchanged");
    account->SetText(L"li.na@example.com");
    EXPECT_EQ(account->GetLineEdit()->text(), QStringLiteral("li.na@example.com"));
    EXPECT_EQ(Seen().Count(L"textchanged"), before);
    // Hidden with its control.
    account->SetVisible(false);
    EXPECT_FALSE(account->GetLineEdit()->isVisible());
}

TEST_F(WindowFixture, ComboPicksFromItsDropDown) {
    Open(
        L"<VerticalLayout><Combo name='sex' height='30'><ListLabelElement name='m' text='男' height='28'/>"
        L"<ListLabelElement name='f' text='女' height='28'/></Combo><Control/></VerticalLayout>");
    auto* combo = static_cast<CComboUI*>(window->Find(L"sex"));
    ClickOn(L"sex");
    // Opening and closing the drop-down are waited for, since neither need be finished when the
    // click has been pumped.
    ASSERT_TRUE(uitest::RunUntil([&] { return combo->IsDroppedDown(); }));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // The items are 28 px high, so y 40 in the popup's own coordinates falls on the second one.
    // The pointer is moved there before the click, as a user's would be.
    QTest::mouseMove(popup, QPoint(20, 40));
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(20, 40));
    ASSERT_TRUE(uitest::RunUntil([&] { return !combo->IsDroppedDown(); }));
    // The pick updates the index and the shown text together, and is reported once under the
    // combo's name.
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), L"女");
    EXPECT_EQ(Seen().Count(L"itemselect", L"sex"), 1);
}

TEST_F(WindowFixture, ControlTimersTickUntilKilled) {
    Open(L"<VerticalLayout><Label name='clock'/></VerticalLayout>");
    CControlUI* clock = window->Find(L"clock");
    CPaintManagerUI& pm = window->GetPaintManager();
    // Timer 33 of this control is due every 10 ms. The test waits for at least three ticks and not
    // an exact number, because the event loop may deliver them late.
    EXPECT_TRUE(pm.SetTimer(clock, 33, 10));
    ASSERT_TRUE(uitest::RunUntil([&] { return Seen().Count(L"timer", L"clock") >= 3; }));
    EXPECT_TRUE(pm.KillTimer(clock, 33));
    // Taken after the kill. The 50 ms wait would leave room for about five more ticks if the timer
    // were still running.
    int ticks = Seen().Count(L"timer");
    QTest::qWait(50);
    EXPECT_EQ(Seen().Count(L"timer"), ticks);
    // The timer is already gone, so a second kill has nothing to stop and says so.
    EXPECT_FALSE(pm.KillTimer(clock, 33));
    // Each tick carries the timer's id in wParam, which lets a window with several timers tell
    // them apart.
    for (const auto& e : Seen().seen) {
        if (e.type == L"timer") {
            EXPECT_EQ(e.wParam, 33u);
        }
    }
}

TEST_F(WindowFixture, CaptionDragsExceptOverClickableControls) {
    Open(
        L"<VerticalLayout><HorizontalLayout height='30'><Label name='title' width='100'/>"
        L"<Button name='close' width='30'/><Text name='link' width='40'/><Control/></HorizontalLayout>"
        L"<Button name='below' height='30'/></VerticalLayout>",
        400, 300, 30);
    CPaintManagerUI& pm = window->GetPaintManager();
    auto at = [&](const wchar_t* name) {
        QPoint p = Centre(window->Find(name));
        return POINT{p.x(), p.y()};
    };
    // All these points but the last lie inside the 30 px strip. The label and the blank control
    // let the drag through, while the button and the text link keep the mouse for themselves.
    EXPECT_TRUE(pm.IsCaptionPoint(at(L"title")));
    EXPECT_FALSE(pm.IsCaptionPoint(at(L"close")));
    EXPECT_FALSE(pm.IsCaptionPoint(at(L"link")));
    // The label, button and link end at x 170, so x 300 is over the blank control.
    EXPECT_TRUE(pm.IsCaptionPoint(POINT{300, 10}));
    // This button starts at y 30, just under the caption strip.
    EXPECT_FALSE(pm.IsCaptionPoint(at(L"below")));
}

TEST_F(WindowFixture, EditFollowsScrollingAndHidesWhenCut) {
    Open(
        L"<VerticalLayout name='box' vscrollbar='true'><Control height='40'/><Edit name='e' height='30'/>"
        L"<Control height='400'/></VerticalLayout>",
        300, 200);
    auto* e = static_cast<CEditUI*>(window->Find(L"e"));
    auto* box = static_cast<CContainerUI*>(window->Find(L"box"));
    ASSERT_NE(e->GetLineEdit(), nullptr);
    EXPECT_TRUE(e->GetLineEdit()->isVisible());
    // The line edit is a separate widget that does not scroll by itself, so its y is remembered
    // and compared with the scroll offset.
    int top = e->GetLineEdit()->y();
    // The control starts at y 40, so a scroll of 20 leaves it at 20, whole and inside the box.
    box->SetScrollPos({0, 20});
    EXPECT_TRUE(e->GetLineEdit()->isVisible());
    EXPECT_EQ(e->GetLineEdit()->y(), top - 20);
    // Now 40 - 50 = -10: the edit is partly cut, and its widget is hidden rather than shown
    // sticking out of the box.
    box->SetScrollPos({0, 50});  // the control's top edge is now above the box
    EXPECT_FALSE(e->GetLineEdit()->isVisible());
    box->SetScrollPos({0, 0});
    EXPECT_TRUE(e->GetLineEdit()->isVisible());
}

TEST_F(WindowFixture, TabWalksTheTabStopsThroughLineEdits) {
    Open(
        L"<VerticalLayout><Edit name='first' height='30'/><Label name='plain' height='20'/>"
        L"<Button name='go' height='30'/><Button name='off' height='30' enabled='false'/>"
        L"<Edit name='second' height='30'/></VerticalLayout>");
    CPaintManagerUI& pm = window->GetPaintManager();
    auto* first = static_cast<CEditUI*>(window->Find(L"first"));
    auto* second = static_cast<CEditUI*>(window->Find(L"second"));
    first->SetFocus();
    uitest::Pump(2);
    // The key goes to the line edit, which holds the keyboard, so the Tab has to be passed on from
    // there to the paint manager's focus order.
    QTest::keyClick(first->GetLineEdit(), Qt::Key_Tab);
    uitest::Pump(2);
    EXPECT_EQ(pm.GetFocus(), window->Find(L"go"));
    // The button has no widget of its own. The line edit must give up the keyboard, or it would go
    // on receiving keys while the button has the focus.
    EXPECT_FALSE(first->GetLineEdit()->hasFocus());
    // With the focus on the button the keys arrive at the host window. The next stop is second,
    // because the disabled button is passed over just as the label was.
    QTest::keyClick(Host(), Qt::Key_Tab);
    uitest::Pump(2);
    EXPECT_EQ(pm.GetFocus(), second);
    EXPECT_TRUE(second->GetLineEdit()->hasFocus());
    // The order wraps: Tab on the last stop returns to the first, and Shift+Tab on the first goes
    // back to the last.
    QTest::keyClick(second->GetLineEdit(), Qt::Key_Tab);
    uitest::Pump(2);
    EXPECT_EQ(pm.GetFocus(), first);
    QTest::keyClick(first->GetLineEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    uitest::Pump(2);
    EXPECT_EQ(pm.GetFocus(), second);
}

namespace {

// A list of rows holding a name label, the way drive pages show files before a rename.
std::wstring NameRows(int count) {
    std::wstring rows;
    for (int i = 0; i < count; ++i)
        rows += L"<ListContainerElement name='row" + std::to_wstring(i) + L"' height='30'><Label name='name" +
                std::to_wstring(i) + L"' text='文件" + std::to_wstring(i) + L"'/></ListContainerElement>";
    return rows;
}

// The list and edit pointers belong to the window opened by the latest StartRename and must not be
// used after that window closes or a handler removes them.
struct InPlaceEditFixture : WindowFixture {
    CListUI* list = nullptr;
    CEditUI* edit = nullptr;
    // Starts a rename on a row: an edit made at run time, inserted and focused at once.
    void StartRename(int row) {
        Open(L"<List name='list' header='hidden'>" + NameRows(5) + L"</List>", 300, 200);
        list = static_cast<CListUI*>(window->Find(L"list"));
        // The edit gets its name, alignment and text before it is part of any window. The first
        // test below checks that the alignment still reaches the line edit.
        edit = new CEditUI;
        edit->SetName(L"rename");
        edit->SetAttribute(L"align", L"center");
        edit->SetText(L"文件" + std::to_wstring(row));
        static_cast<CContainerUI*>(list->GetItemAt(row))->Add(edit);
        // The focus is asked for straight after Add, before any event has been processed, which is
        // how a rename command would do it.
        edit->SetFocus();
        uitest::Pump(3);
    }
    QLineEdit* Line() { return edit->GetLineEdit(); }
};

}  // namespace

TEST_F(InPlaceEditFixture, AnEditInsertedAtRunTimeTakesTheKeyboardAtOnce) {
    StartRename(1);
    ASSERT_NE(Line(), nullptr);
    EXPECT_EQ(window->GetPaintManager().GetFocus(), edit);
    // The keyboard reaches the line edit without any click on it.
    ASSERT_EQ(QApplication::focusWidget(), Line());
    // The line edit starts with the row's old text, so selecting it first makes the typed letters
    // replace it.
    Line()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_EQ(edit->GetText(), L"abc");
    EXPECT_TRUE(Line()->alignment() & Qt::AlignHCenter);
}

TEST_F(InPlaceEditFixture, HandlersMayRemoveTheEditItsRowOrEveryRow) {
    // Each case commits by one notification and removes something in its handler.
    struct Case {
        const wchar_t* notification;
        int removesRow;  // -1: the whole list is emptied
        int countAfter;
    };
    // Both ways to commit are combined with both removals. The list starts with five rows, so
    // removing one leaves 4 and emptying it leaves 0.
    const Case cases[] = {{L"return", 1, 4}, {L"killfocus", -1, 0}, {L"killfocus", 1, 4}, {L"return", -1, 0}};
    for (const Case& c : cases) {
        // Copies the wide name character by character into a narrow string, which works because
        // these names are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.notification, c.notification + wcslen(c.notification))
                                        << " removes " << c.removesRow);
        StartRename(1);
        // A QPointer turns null when the widget is destroyed, so the test can watch for that
        // without holding a dangling pointer.
        QPointer<QLineEdit> line = Line();
        ASSERT_TRUE(line);
        int commits = 0;
        window->onNotify = [&](TNotifyUI& msg) {
            if (msg.sType != c.notification || msg.pSender->GetName() != L"rename") return;
            // Removing the edit from inside its own notification could trigger the same one again;
            // the count must end at exactly 1.
            ++commits;
            // The edit that sent the message goes away here, so msg.pSender must not be read after
            // this point.
            if (c.removesRow < 0)
                list->RemoveAll();
            else
                list->RemoveAt(c.removesRow);
        };
        if (std::wstring(c.notification) == L"return")
            QTest::keyClick(line, Qt::Key_Return);
        else
            ClickOn(L"row3");  // the press on another row takes the focus from the edit
        uitest::Pump(3);
        EXPECT_EQ(commits, 1);
        EXPECT_EQ(list->GetCount(), c.countAfter);
        // The focus is nowhere or on a control that survived (the one pressed).
        CControlUI* focus = window->GetPaintManager().GetFocus();
        if (focus) {
            EXPECT_NE(focus->GetName(), L"rename");
        }
        // The line edit may outlive the call that removed its control, as its own key event can
        // still be running, so its destruction is waited for.
        EXPECT_TRUE(uitest::RunUntil([&] { return line.isNull(); }));
        // The handler refers to commits and c, which end with this pass of the loop, so it is
        // taken off before the window closes.
        window->onNotify = nullptr;
        uitest::CloseWindow(window);
        // StartRename opens a new window for the next case, and TearDown would otherwise close
        // this one a second time after the last.
        window = nullptr;
    }
}

TEST_F(InPlaceEditFixture, SwitchingToAnotherWindowKeepsTheRenameOpen) {
    StartRename(2);
    uitest::TestWindow* other = uitest::OpenWindow(L"<Button name='b'/>", 200, 100);
    other->ShowWindow();
    ASSERT_TRUE(uitest::RunUntil([&] { return QApplication::activeWindow() == other->GetHWND(); }));
    uitest::Pump(2);
    // Qt takes the keyboard from the line edit when its window becomes inactive. The toolkit must
    // not treat that as the end of the edit: the handlers of a rename commit on "killfocus".
    EXPECT_EQ(Seen().Count(L"killfocus", L"rename"), 0);
    EXPECT_EQ(window->GetPaintManager().GetFocus(), edit);
    uitest::CloseWindow(other);
    window->ShowWindow();
    // Coming back to the window gives the keyboard to the same line edit without a click.
    ASSERT_TRUE(uitest::RunUntil([&] { return QApplication::focusWidget() == Line(); }));
    EXPECT_EQ(Seen().Count(L"killfocus", L"rename"), 0);
}

TEST_F(WindowFixture, QueuedNotificationsOfARemovedControlAreDropped) {
    Open(L"<VerticalLayout><Button name='gone' height='30'/><Button name='stays' height='30'/></VerticalLayout>");
    CPaintManagerUI& pm = window->GetPaintManager();
    // The last argument queues the notification instead of sending it at once, so both are still
    // waiting when the first button is removed.
    pm.SendNotify(window->Find(L"gone"), L"click", 0, 0, true);
    pm.SendNotify(window->Find(L"stays"), L"click", 0, 0, true);
    static_cast<CContainerUI*>(pm.GetRoot())->RemoveAt(0);
    uitest::Pump(3);
    EXPECT_EQ(Seen().Count(L"click", L"gone"), 0);
    EXPECT_EQ(Seen().Count(L"click", L"stays"), 1);
}

TEST_F(WindowFixture, SelectionDetailsTheWindowsRelyOn) {
    Open(
        L"<VerticalLayout><Combo name='sort' height='30'><ListLabelElement text='名称' height='28'/>"
        L"<ListLabelElement text='大小' height='28' selected='true'/></Combo>"
        L"<List name='list' height='100'>" +
        Rows(3) +
        L"</List><TreeView name='tree'><TreeNode name='n0' text='甲' height='24'/>"
        L"<TreeNode name='n1' text='乙' height='24'/></TreeView></VerticalLayout>");
    // The combo shows the item its skin marked selected.
    auto* combo = static_cast<CComboUI*>(window->Find(L"sort"));
    // The selection comes from the markup alone; no click or notification is needed for the text
    // to show.
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), L"大小");
    // Mouse notifications carry the key flags.
    ClickOn(L"row1", Qt::ControlModifier);
    ClickOn(L"row2", Qt::ShiftModifier);
    std::vector<WPARAM> flags;
    // wParam may hold other flags too, so the mask leaves just Ctrl and Shift to compare.
    for (const auto& e : Seen().seen)
        if (e.type == L"itemclick") flags.push_back(e.wParam & (MK_CONTROL | MK_SHIFT));
    EXPECT_EQ(flags, (std::vector<WPARAM>{MK_CONTROL, MK_SHIFT}));
    // The tree tells "selectchanged" with "itemselect".
    ClickOn(L"n1");
    EXPECT_EQ(Seen().Count(L"itemselect", L"tree"), 1);
    EXPECT_EQ(Seen().Count(L"selectchanged", L"tree"), 1);
}

TEST_F(WindowFixture, HidingThePageOfARenameEndsItSafely) {
    // The page switch hides the edit; its "killfocus" handler removes the edit's whole row.
    Open(L"<TabLayout name='pages'><List name='list' header='hidden'>" + NameRows(3) +
         L"</List><Label name='other' text='另一页'/></TabLayout>");
    auto* list = static_cast<CListUI*>(window->Find(L"list"));
    auto* edit = new CEditUI;
    edit->SetName(L"rename");
    static_cast<CContainerUI*>(list->GetItemAt(1))->Add(edit);
    edit->SetFocus();
    uitest::Pump(2);
    QPointer<QLineEdit> line = edit->GetLineEdit();
    window->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"killfocus" && msg.pSender->GetName() == L"rename") list->RemoveAt(1);
    };
    // The edit is hidden while it has the focus, so the handler removes its row in the course of
    // the page switch. The switch must still finish and report success.
    EXPECT_TRUE(static_cast<CTabLayoutUI*>(window->Find(L"pages"))->SelectItem(1));
    uitest::Pump(2);
    window->onNotify = nullptr;
    // One "killfocus" although the edit was both hidden and removed; a second one would make the
    // handler remove another row and leave 1 instead of 2.
    EXPECT_EQ(Seen().Count(L"killfocus", L"rename"), 1);
    EXPECT_EQ(list->GetCount(), 2);
    // The paint manager must not keep pointing at the removed edit.
    EXPECT_EQ(window->GetPaintManager().GetFocus(), nullptr);
    EXPECT_TRUE(uitest::RunUntil([&] { return line.isNull(); }));
    EXPECT_EQ(Seen().Count(L"tabselect", L"pages"), 1);
}
