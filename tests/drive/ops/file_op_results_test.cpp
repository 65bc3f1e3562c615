// The file-operation and tag handlers on their own: what they do to the items and ask of the
// view, with elements the view still has and with elements it rebuilt meanwhile.
#include "drive/DriveResults.h"
#include "drive/recording_view.h"
#include "duilib/UITreeView.h"

#include <gtest/gtest.h>

namespace {

using drivetest::Notices;
using drivetest::Parse;
using drivetest::RecordingView;
using Calls = std::vector<std::string>;
using Handler = void (*)(Json::Value&, void*);

// The item comes back without a parent, so the caller places it: Append hooks it into the tree,
// while the placeholder tests set parent by hand. Id 0 stands for an item the service has not
// numbered yet.
std::shared_ptr<TMYFILEINFO> Item(std::int32_t id, const std::wstring& name, bool folder) {
    auto item = std::make_shared<TMYFILEINFO>();
    item->id = id;
    item->name = name;
    if (folder) item->mime = L"directory";
    return item;
}

// Calls the handler directly with a parsed reply, so no service or message queue is involved and
// the effects can be checked as soon as this returns.
void Answer(Handler handler, const std::string& reply, void* context) {
    Json::Value result = Parse(reply);
    handler(result, context);
}

// root (1) ─ a (10, node) ─ file (11, a row)
//                         └ b (12, node)
//          └ c (13, node)
class FileOpResults : public ::testing::Test {
protected:
    // Items go into the tree first, because the tags and the raw pointers below refer to objects
    // the tree owns. The set in view.live then says which elements the view still has; a test
    // erases one from it to play a rebuild.
    void SetUp() override {
        drivetest::RecordNotices();
        a = &view.root->Append(Item(10, L"a", true));
        file = &a->Append(Item(11, L"file.txt", false));
        b = &a->Append(Item(12, L"b", true));
        c = &view.root->Append(Item(13, L"c", true));
        Show(*a, aNode);
        Show(*b, bNode);
        Show(*c, cNode);
        // A file in the list has a row but no tree node, so the link runs one way: the row's tag
        // leads to the item, and treeNode stays unset.
        fileRow.SetTag(TagOfItem(file));
        view.live = {&aNode, &bNode, &cNode, &fileRow, &edit};
    }
    void TearDown() override { SetDriveDelivery({}); }

    // Links both ways, item to node and node to item through the tag, and gives the node the
    // item's name as the text that rename tests compare.
    static void Show(TMYFILEINFO& item, DuiLib::CTreeNodeUI& node) {
        item.treeNode = &node;
        node.SetTag(TagOfItem(&item));
        node.SetItemText(item.name);
    }
    // Allocates a new context for one Answer call. Nothing in the tests deletes it: ownership goes
    // to the handler with the pointer, so a context must not be used for a second call. The
    // pending list is empty and the operation 0 here; tests of a paste build their own.
    FileOpContext* Context(DuiLib::CControlUI* element, DuiLib::CControlUI* editControl = nullptr) {
        return new FileOpContext{&view, element, editControl, {}, 0};
    }

    // Declared before the view: the items clear their nodes' tags when they go.
    DuiLib::CTreeNodeUI aNode, bNode, cNode;
    DuiLib::CControlUI fileRow, edit;
    RecordingView view;
    // These pointers own nothing. They dangle once a handler resets the folder or detaches the
    // item, so a test that goes that far looks at children or at a weak pointer instead.
    TMYFILEINFO* a = nullptr;
    TMYFILEINFO* file = nullptr;
    TMYFILEINFO* b = nullptr;
    TMYFILEINFO* c = nullptr;
};

TEST_F(FileOpResults, ANewFolderIsKeptWhenTheServiceMadeIt) {
    for (Handler handler : {OnMkdirResult, OnShareMkdirResult}) {
        auto placeholder = Item(0, L"新建文件夹", true);
        // Only the parent is set; the item is not among a's children yet. Finding it at the back
        // afterwards proves that the handler put it there.
        placeholder->parent = a;
        DuiLib::CControlUI row;
        row.SetTag(TagOfItem(placeholder.get()));
        view.live.insert(&row);
        edit.SetText(L"报告");
        view.calls.clear();
        Answer(handler, R"({"code":0,"f_id":77})", Context(&row, &edit));
        ASSERT_EQ(a->children.back(), placeholder);
        EXPECT_EQ(placeholder->name, L"报告");
        EXPECT_EQ(placeholder->id, 77);
        // "show 10" names the parent folder a, not the new folder 77: the user stays in the folder
        // where the new one was made.
        EXPECT_EQ(view.calls, (Calls{"leave edit", "end edit", "refresh node", "show 10", "enable new"}));
        // Undoes the pass for the second handler, which must start from the same two children. The
        // row is local to the loop body, so its address has to leave the live set before it is
        // destroyed.
        a->Detach(placeholder.get());
        view.live.erase(&row);
    }
    EXPECT_TRUE(Notices().empty());
}

// Code 2 is answered with the duplicate-name notice. The row goes through "remove element", and a
// keeps just file and b.
TEST_F(FileOpResults, AFailedNewFolderLeavesNoPlaceholder) {
    auto placeholder = Item(0, L"新建文件夹", true);
    placeholder->parent = a;
    DuiLib::CControlUI row;
    row.SetTag(TagOfItem(placeholder.get()));
    view.live.insert(&row);
    Answer(OnMkdirResult, R"({"code":2})", Context(&row, &edit));
    EXPECT_EQ(Notices(), std::vector<std::wstring>{L"新建文件夹失败，文件重名"});
    EXPECT_EQ(view.calls, (Calls{"leave edit", "remove element", "end edit", "enable new"}));
    EXPECT_EQ(a->children.size(), 2U);

    // A row the view rebuilt meanwhile is never touched; the button comes back all the same.
    view.live.erase(&row);
    view.calls.clear();
    // The reply is a success this time, yet with the row gone there is no way to reach the
    // placeholder: its id stays 0 instead of 78 and it joins no folder.
    Answer(OnMkdirResult, R"({"code":0,"f_id":78})", Context(&row, &edit));
    EXPECT_EQ(view.calls, (Calls{"end edit", "enable new"}));
    EXPECT_EQ(placeholder->id, 0);
    EXPECT_EQ(a->children.size(), 2U);
}

TEST_F(FileOpResults, ARenamedRowTakesTheTypedName) {
    edit.SetText(L"新.txt");
    Answer(OnRenameResult, R"({"code":0})", Context(&fileRow, &edit));
    EXPECT_EQ(file->name, L"新.txt");
    // The first "refresh none" belongs to the file, which has no tree node. Ids tell the rest
    // apart: 11 is the renamed file, 10 the folder a that holds it and is shown again at the end.
    EXPECT_EQ(view.calls, (Calls{"refresh none", "show 11", "clear pending", "reset 1", "leave edit", "end edit",
                                 "refresh node", "reset 11", "show 10"}));

    view.calls.clear();
    edit.SetText(L"其他.txt");
    // On refusal the item keeps the name from the first rename and the pending items are not
    // cleared, but edit mode is still left and the folder shown, so the user is not stuck in the
    // edit control.
    Answer(OnRenameResult, R"({"code":6})", Context(&fileRow, &edit));
    EXPECT_EQ(file->name, L"新.txt");
    EXPECT_EQ(view.calls, (Calls{"leave edit", "end edit", "reset 11", "show 10"}));
    EXPECT_EQ(Notices(), std::vector<std::wstring>{L"重命名失败，不是文件拥有者"});
}

TEST_F(FileOpResults, ARenamedTreeNodeShowsTheNameItEndsWith) {
    edit.SetText(L"乙");
    Answer(OnRenameResult, R"({"code":0})", Context(&bNode, &edit));
    EXPECT_EQ(b->name, L"乙");
    EXPECT_EQ(bNode.GetItemText(), L"乙");
    EXPECT_EQ(view.calls, (Calls{"refresh node", "show 12", "clear pending", "reset 1", "leave edit",
                                 "select node forced", "end edit", "reset 12", "refresh node", "show 10"}));

    // The node already shows the typed text when the refusal arrives. The handler has to write the
    // item's name back, or the tree would show a name the service does not have.
    edit.SetText(L"丙");
    bNode.SetItemText(L"丙");  // as typed
    view.calls.clear();
    Answer(OnRenameResult, R"({"code":2})", Context(&bNode, &edit));
    EXPECT_EQ(bNode.GetItemText(), L"乙") << "the old name again";
    EXPECT_EQ(view.calls,
              (Calls{"leave edit", "select node forced", "end edit", "reset 12", "refresh node", "show 10"}));

    // The edit control went with a rebuild: the node still leaves edit mode.
    view.live.erase(&edit);
    view.calls.clear();
    // The edit control still holds 丙 but is no longer live, so its text must not be read: b stays
    // 乙 although the reply is a success. Call 4 is the place where the first list has "leave
    // edit".
    Answer(OnRenameResult, R"({"code":0})", Context(&bNode, &edit));
    EXPECT_EQ(b->name, L"乙");
    EXPECT_EQ(view.calls.at(4), "leave edit without control");
}

// The element is the node of the folder removed from. Resetting that folder empties its children,
// so they are fetched anew rather than picked out one by one; file and b dangle from here on.
TEST_F(FileOpResults, RemovingStartsTheFolderOverAndForgetsTheRecycleBin) {
    for (Handler handler : {OnRemoveResult, OnShareRemoveResult}) {
        view.calls.clear();
        Answer(handler, R"({"code":0})", Context(&aNode));
        EXPECT_EQ(view.calls, (Calls{"reset 10", "refresh node", "show 10", "clear pending", "reset 1"}));
        EXPECT_TRUE(a->children.empty());
    }
    view.live.erase(&cNode);
    view.calls.clear();
    // Without a live node the folder can't be found, but what does not depend on it is still done:
    // the pending items are cleared and item 1 is reset.
    Answer(OnRemoveResult, R"({"code":0})", Context(&cNode));
    EXPECT_EQ(view.calls, (Calls{"clear pending", "reset 1"})) << "a node the view dropped is not used";
}

TEST_F(FileOpResults, AMoveTakesThePendingItemsOutOfTheirFolders) {
    // A raw pointer can't tell whether its item still exists. The weak pointer expires when the
    // tree gives up the last owner.
    const std::weak_ptr<TMYFILEINFO> moved = file->weak_from_this();
    // The third reference names an item 999 in folder 10 that is not in the tree. It is passed
    // over: the calls below hold two detaches for three references.
    const std::vector<ItemRef> pending = {RefOf(*file), RefOf(*b), {kSpaceOwnFolder, 999, 10}};
    Answer(OnCopyResult, R"({"code":0})", new FileOpContext{&view, &cNode, nullptr, pending, 2});
    EXPECT_TRUE(a->children.empty());
    EXPECT_TRUE(moved.expired());
    EXPECT_EQ(bNode.GetTag(), 0U) << "the moved folder's node leads nowhere";
    // Through the view, which drops the rows showing them first.
    EXPECT_EQ(view.calls,
              (Calls{"detach 11", "detach 12", "refresh node", "reset 13", "refresh node", "clear pending"}));
}

TEST_F(FileOpResults, AMovedFolderMayHoldAnotherMovedItem) {
    // The file lies inside a, and both move. After "detach 11" and "detach 10" the file's former
    // folder is itself out of the tree, so only the top-level item is refreshed, as "refresh none"
    // because it has no node in this fixture.
    const std::vector<ItemRef> pending = {RefOf(*file), RefOf(*a)};
    Answer(OnCopyResult, R"({"code":0})", new FileOpContext{&view, &cNode, nullptr, pending, 2});
    ASSERT_EQ(view.root->children.size(), 1U);
    EXPECT_EQ(view.root->children[0]->id, 13);
    EXPECT_EQ(view.calls,
              (Calls{"detach 11", "detach 10", "refresh none", "reset 13", "refresh node", "clear pending"}))
        << "only the folder still in the tree is rebuilt";
}

// The operation is 1 here and 2 in the move tests. With 1 nothing is detached and just the target
// folder c is reset.
TEST_F(FileOpResults, ACopyLeavesThePendingItemsWhereTheyAre) {
    const std::vector<ItemRef> pending = {RefOf(*file), RefOf(*b)};
    Answer(OnSharePasteResult, R"({"code":0})", new FileOpContext{&view, &cNode, nullptr, pending, 1});
    EXPECT_EQ(a->children.size(), 2U);
    EXPECT_EQ(view.calls, (Calls{"reset 13", "refresh node", "clear pending"}));

    view.calls.clear();
    // A refusal records no call at all, not even "clear pending", so the same items can be pasted
    // again.
    Answer(OnCopyResult, R"({"code":6})", new FileOpContext{&view, &cNode, nullptr, pending, 2});
    EXPECT_EQ(a->children.size(), 2U) << "nothing moves when the service refused";
    EXPECT_TRUE(view.calls.empty());
}

// Deleting from the own recycle bin shows the folder without resetting it, unlike the other three
// handlers in the table. The emptying and restoring handlers below take the view itself as context
// instead of a FileOpContext, so passing the wrong kind would make them misread the pointer.
TEST_F(FileOpResults, SharingAndRecycleBinResultsUpdateTheirFolder) {
    const struct {
        Handler handler;
        Calls calls;
    } cases[] = {
        {OnShareCreateResult, {"reset 10", "refresh node", "show 10", "clear pending"}},
        {OnShareCancelResult, {"reset 10", "refresh node", "show 10", "clear pending"}},
        {OnShareTrashDeleteResult, {"reset 10", "refresh node", "show 10", "clear pending"}},
        {OnTrashDeleteResult, {"show 10", "clear pending"}},
    };
    for (const auto& [handler, calls] : cases) {
        view.calls.clear();
        Answer(handler, R"({"code":0})", Context(&aNode));
        EXPECT_EQ(view.calls, calls);
    }
    for (Handler handler : {OnTrashEmptyResult, OnShareTrashEmptyResult}) {
        view.calls.clear();
        Answer(handler, R"({"code":0})", &view);
        EXPECT_EQ(view.calls, (Calls{"reset 1", "refresh none", "show 1"}));
    }
    view.calls.clear();
    Answer(OnTrashRestoreResult, R"({"code":0})", &view);
    EXPECT_EQ(view.calls, Calls{"refresh view"});
}

// The photo view's tags under its top-level item.
class TagResults : public FileOpResults {
protected:
    // Gives the top-level item a node, which the base fixture leaves out; refreshing it now
    // records "refresh node". The tag list is shared by the whole program, so it is set here and
    // cleared in TearDown.
    void SetUp() override {
        FileOpResults::SetUp();
        view.root->treeNode = &rootNode;
        TagList() = {{-1, L"未分组"}, {12, L"b"}};
        view.live.insert(&rootNode);
    }
    void TearDown() override {
        // rootNode is a member of the derived class and is destroyed before the view in the base.
        // The item must forget it first, or it would clear the tag of a node that is gone.
        view.root->treeNode = nullptr;
        TagList().clear();
        FileOpResults::TearDown();
    }
    // Runs a handler that traces its reply; returns what it printed.
    std::string Traced(Handler handler, const std::string& reply, void* context) {
        ::testing::internal::CaptureStdout();
        Answer(handler, reply, context);
        return ::testing::internal::GetCapturedStdout();
    }
    DuiLib::CTreeNodeUI rootNode;
};

TEST_F(TagResults, ANewTagGoesFirst) {
    auto placeholder = Item(0, L"新建标签", true);
    placeholder->parent = view.root.get();
    DuiLib::CTreeNodeUI node;
    node.SetTag(TagOfItem(placeholder.get()));
    view.live.insert(&node);
    edit.SetText(L"风景");
    Answer(OnTagCreateResult, R"({"code":0,"tag_id":5})", Context(&node, &edit));
    // A new tag goes to the front of both the children and the tag list, even ahead of the entry
    // -1, whereas a new folder goes to the back.
    ASSERT_EQ(view.root->children.front(), placeholder);
    EXPECT_EQ(placeholder->parent, view.root.get());
    EXPECT_EQ(placeholder->id, 5);
    EXPECT_EQ(placeholder->name, L"风景");
    EXPECT_EQ(TagList().front(), (std::pair<std::int32_t, std::wstring>{5, L"风景"}));
    EXPECT_EQ(view.calls, (Calls{"leave edit", "end edit", "refresh node", "show 1", "enable new"}));
    // The node is local to the test, so the item shown on it must not stay in the tree that
    // outlives it.
    view.root->Detach(placeholder.get());
}

TEST_F(TagResults, AFailedNewTagLeavesNoPlaceholder) {
    auto placeholder = Item(0, L"新建标签", true);
    placeholder->parent = view.root.get();
    DuiLib::CTreeNodeUI node;
    node.SetTag(TagOfItem(placeholder.get()));
    view.live.insert(&node);
    Answer(OnTagCreateResult, R"({"code":1})", Context(&node, &edit));
    EXPECT_EQ(Notices(), std::vector<std::wstring>{L"创建标签失败，未知错误"});
    // Unlike a failed new folder, this records no "leave edit": the element is removed straight
    // away.
    EXPECT_EQ(view.calls, (Calls{"remove element", "end edit", "enable new"}));
    EXPECT_EQ(view.root->children.size(), 2U);
    EXPECT_EQ(TagList().size(), 2U);
}

TEST_F(TagResults, ADeletedTagLeavesTheTreeAndTheTagList) {
    const std::string printed = Traced(OnTagDeleteResult, R"({"code":0})", Context(&bNode));
    EXPECT_NE(printed.find("\"code\" : 0"), std::string::npos) << printed;
    EXPECT_EQ(a->children.size(), 2U) << "b is no tag of the top-level item: only its own list is touched";
    EXPECT_EQ(TagList(), (std::vector<std::pair<std::int32_t, std::wstring>>{{-1, L"未分组"}}));
    EXPECT_EQ(view.calls, (Calls{"remove element", "select node"}));

    view.calls.clear();
    TagList() = {{13, L"c"}};
    // c is a child of the top-level item and also in the tag list, so both lose it, and a remains
    // the one child.
    Traced(OnTagDeleteResult, R"({"code":0})", Context(&cNode));
    EXPECT_EQ(view.root->children.size(), 1U);
    EXPECT_TRUE(TagList().empty());
}

TEST_F(TagResults, RemovingATagFromPhotosFetchesTheTagsPhotosAgain) {
    const std::string printed = Traced(OnTagFileDelResult, R"({"code":0,"note":"x"})", Context(&cNode));
    EXPECT_NE(printed.find("\"note\" : \"x\""), std::string::npos) << printed;
    EXPECT_EQ(view.calls, (Calls{"reset 13", "refresh node", "show 13"}));
    view.calls.clear();
    // A refusal is still traced, but the view is asked for nothing and the photos shown stay as
    // they are.
    Traced(OnTagFileDelResult, R"({"code":3})", Context(&cNode));
    EXPECT_TRUE(view.calls.empty());
}

}  // namespace
