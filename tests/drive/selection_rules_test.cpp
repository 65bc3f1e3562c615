/*
 * Checks what a folder kind, a selection and a pending operation do to the toolbar, the context
 * menu and the status line. For the first two, a short string becomes a selection summary, Ctx or
 * Own wraps it in a context, and a parameterised test passes that to the rules and compares the
 * results by control or item name. Toolbar rows name only the controls they care about, while menu
 * rows give the complete list of usable items. The status line test instead builds a small folder
 * tree and selects entries by pointer.
 */
#include "drive/DiskViewState.h"
#include "drive/SelectionRules.h"
#include "drive/StatusLine.h"

#include "item_support.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using drivetest::File;
using drivetest::Folder;

// Selections by what they hold; the first letter is the first selected item.
SelectionSummary Selection(const char* kinds, bool imageCopy = false) {
    SelectionSummary s;
    for (const char* k = kinds; *k; ++k) {
        ++s.count;
        // Only 'd' counts as a folder; another letter counts as a file. "fd" therefore gives a
        // count of 2 with one folder and one file.
        ++(*k == 'd' ? s.folders : s.files);
    }
    // For an empty string kinds[0] is the terminating zero, so this is false without a special
    // case. "fd" gives true and "df" false, although their counts are equal.
    s.firstIsFile = kinds[0] == 'f';
    // Asked last, once the counts and firstIsFile are filled in, because OneFile() is a question
    // to this same summary. The imageCopy argument has no effect unless it agrees.
    s.oneFileWithImageCopy = imageCopy && s.OneFile();
    return s;
}

// Both flags start as true, so a control that received only a visibility setting still reads as
// enabled, and the other way round.
struct ControlState {
    bool visible = true;
    bool enabled = true;
};

// Replays the settings in their order, so the last one for the same control and property wins. A
// control that no setting mentions gets no entry, which lets tests tell "left alone" from
// "switched on".
std::map<std::wstring, ControlState> Apply(const std::vector<ToolbarSetting>& settings) {
    std::map<std::wstring, ControlState> controls;
    for (const ToolbarSetting& s : settings) {
        ControlState& state = controls[std::wstring(s.suffix)];
        (s.what == ToolbarSetting::kVisible ? state.visible : state.enabled) = s.on;
    }
    return controls;
}

// One row of the toolbar table. A control missing from all four lists is not checked, so an empty
// list means no claim is made, not that no control is in that state.
struct ToolbarCase {
    const char* what;
    SelectionContext context;
    std::vector<const wchar_t*> shown, hidden, enabled, disabled;
};

class ToolbarTable : public ::testing::TestWithParam<ToolbarCase> {};

TEST_P(ToolbarTable, FollowsTheFolderAndTheSelection) {
    const ToolbarCase& c = GetParam();
    // Not const, because the lookup by operator[] in the lambda below needs a map it may modify.
    auto controls = Apply(ToolbarSettings(c.context));
    // The pointer to member selects visible or enabled, so one lambda serves all four lists.
    auto expect = [&](const std::vector<const wchar_t*>& names, bool ControlState::*field, bool on) {
        for (const wchar_t* name : names) {
            // Must come before the lookup: operator[] would insert a missing control with both
            // flags true and satisfy an expectation of true. A failure leaves only this lambda
            // call, so the remaining lists are still compared.
            ASSERT_TRUE(controls.count(name)) << c.what << ": " << testing::PrintToString(std::wstring(name));
            EXPECT_EQ(controls[name].*field, on) << c.what << ": " << testing::PrintToString(std::wstring(name));
        }
    };
    expect(c.shown, &ControlState::visible, true);
    expect(c.hidden, &ControlState::visible, false);
    expect(c.enabled, &ControlState::enabled, true);
    expect(c.disabled, &ControlState::enabled, false);
}

SelectionContext Ctx(std::uint8_t kind, bool children, SelectionSummary selection, int pending = kPendingNone,
                     bool tagStyle = false) {
    SelectionContext c;
    c.folderKind = kind;
    // Derived from the kind, so a row cannot pair a photo kind with the plain folder view. The
    // fields for own space and a running edit are not set here; Own adds them.
    c.photoView = kind == kSpacePhotoTag || kind == kSpacePhotoTime;
    c.folderHasChildren = children;
    c.selection = selection;
    c.pendingOperation = pending;
    c.tagStyle = tagStyle;
    return c;
}

// Neighbouring rows separate the conditions. Paste is usable with a cut or copy pending, but not
// with a delete pending or nothing pending. Download is usable for "f", but not for "", "d", "ff"
// or "fd". Saving needs the picture as well: the own folder row with imageCopy enables
// ButtonSaveAt, and the photo row without it does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolbarTable,
    ::testing::Values(ToolbarCase{"empty own folder",
                                  Ctx(kSpaceOwnFolder, false, Selection("")),
                                  {L"PublicDiskButtonGroup", L"PrivateDiskButtonGroup"},
                                  {L"PublicRecycleButtonGroup", L"PrivateRecycleButtonGroup"},
                                  {},
                                  {L"ButtonClear", L"ButtonRestore", L"ButtonPaste", L"ButtonShare", L"ButtonDownload",
                                   L"ButtonSaveAt", L"ButtonAddFile", L"ButtonRemoveFile", L"ButtonCopy", L"ButtonCut",
                                   L"ButtonDelete", L"ButtonRealDelete"}},
                      ToolbarCase{"shared folder, one folder selected, cut pending",
                                  Ctx(kSpaceSharedFolder, true, Selection("d"), kPendingCut),
                                  {L"PublicDiskButtonGroup"},
                                  {L"PrivateRecycleButtonGroup"},
                                  {L"ButtonClear", L"ButtonRestore", L"ButtonPaste", L"ButtonShare", L"ButtonCopy",
                                   L"ButtonCut", L"ButtonDelete", L"ButtonRealDelete"},
                                  {L"ButtonDownload", L"ButtonSaveAt", L"ButtonAddFile"}},
                      ToolbarCase{"own folder, one file with its picture, copy pending",
                                  Ctx(kSpaceOwnFolder, true, Selection("f", true), kPendingCopy),
                                  {},
                                  {},
                                  {L"ButtonPaste", L"ButtonDownload", L"ButtonSaveAt", L"ButtonAddFile"},
                                  {L"ButtonShare", L"ButtonRemoveFile"}},
                      ToolbarCase{"two files, delete pending",
                                  Ctx(kSpaceOwnFolder, true, Selection("ff"), kPendingDelete),
                                  {},
                                  {},
                                  {L"ButtonAddFile", L"ButtonCopy"},
                                  {L"ButtonPaste", L"ButtonDownload", L"ButtonShare", L"ButtonSaveAt"}},
                      ToolbarCase{"recycle bin with entries",
                                  Ctx(kSpaceOwnTrash, true, Selection("")),
                                  {L"PublicRecycleButtonGroup", L"PrivateRecycleButtonGroup"},
                                  {L"PublicDiskButtonGroup", L"PrivateDiskButtonGroup"},
                                  {L"ButtonClear", L"ButtonRestore"},
                                  {L"ButtonRealDelete"}},
                      ToolbarCase{"empty shared recycle bin, folder then file selected",
                                  Ctx(kSpaceSharedTrash, false, Selection("df")),
                                  {L"PrivateRecycleButtonGroup"},
                                  {L"PrivateDiskButtonGroup"},
                                  {L"ButtonRealDelete", L"ButtonDelete"},
                                  {L"ButtonClear", L"ButtonRestore", L"ButtonAddFile"}},
                      ToolbarCase{"photos by date, nothing selected",
                                  Ctx(kSpacePhotoTime, true, Selection("")),
                                  {L"PublicDiskButtonGroup", L"PrivateDiskButtonGroup"},
                                  {},
                                  {},
                                  {L"ButtonAddFile", L"ButtonRemoveFile", L"ButtonSaveAt"}},
                      ToolbarCase{"photos by date, a photo selected",
                                  Ctx(kSpacePhotoTime, true, Selection("f")),
                                  {},
                                  {},
                                  {L"ButtonAddFile", L"ButtonDownload"},
                                  {L"ButtonRemoveFile", L"ButtonSaveAt"}},
                      ToolbarCase{"photos by tag, a photo and a tag selected",
                                  Ctx(kSpacePhotoTag, true, Selection("fd"), kPendingNone, true),
                                  {},
                                  {},
                                  {L"ButtonAddFile", L"ButtonRemoveFile"},
                                  {L"ButtonDownload"}}));

TEST(ToolbarSettings, RecycleGroupsAreLeftAloneInThePhotoView) {
    const auto controls = Apply(ToolbarSettings(Ctx(kSpacePhotoTag, true, Selection(""))));
    // Counts entries instead of reading a flag: zero means that no setting was issued for the
    // group, whereas a hidden group would have an entry with visible false.
    EXPECT_EQ(controls.count(L"PublicRecycleButtonGroup"), 0u);
    EXPECT_EQ(controls.count(L"ButtonClear"), 0u);
}

struct MenuCase {
    const char* what;
    SelectionContext context;
    const wchar_t* file;
    std::vector<const wchar_t*> enabled;  // every other item of the menu is disabled
};

class MenuTable : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuTable, ChoosesTheMenuAndItsUsableItems) {
    const MenuCase& c = GetParam();
    // The result is optional because some kinds have no menu. The assertion on the next line has
    // to pass before plan is dereferenced.
    const std::optional<ContextMenuPlan> plan = ContextMenuFor(c.context);
    ASSERT_TRUE(plan) << c.what;
    EXPECT_EQ(plan->menuFile, c.file) << c.what;
    std::vector<std::wstring> enabled;
    for (const MenuItemSetting& item : plan->items)
        if (item.enabled) enabled.emplace_back(item.name);
    // Compares whole vectors, so a missing item, an extra one or a different order fails. The
    // expected names must follow the order of plan->items.
    EXPECT_EQ(enabled, std::vector<std::wstring>(c.enabled.begin(), c.enabled.end())) << c.what;
}

// Builds on Ctx for a folder that has children and lies in the user's own space. Rows for shared
// folders call Ctx directly and so leave ownSpace at its default.
SelectionContext Own(SelectionSummary selection, int pending = kPendingNone, bool editing = false) {
    SelectionContext c = Ctx(kSpaceOwnFolder, true, selection, pending);
    c.ownSpace = true;
    c.editInProgress = editing;
    return c;
}

// Share is expected for one folder and download for one file; two items get neither, nor rename. A
// running edit removes the new folder and rename items. In the recycle bin, clearing depends on
// the folder having children, while restoring and deleting depend on the selection. An empty list
// still requires the menu to exist, with each of its items disabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuTable,
    ::testing::Values(
        MenuCase{"own folder, nothing selected",
                 Own(Selection("")),
                 L"netDisk_rbutton_menu.xml",
                 {L"netDisk_rbutton_upload", L"netDisk_rbutton_newfoler"}},
        MenuCase{"own folder, one folder, copy pending",
                 Own(Selection("d"), kPendingCopy),
                 L"netDisk_rbutton_menu.xml",
                 {L"netDisk_rbutton_upload", L"netDisk_rbutton_newfoler", L"netDisk_rbutton_paste",
                  L"netDisk_rbutton_rename", L"netDisk_rbutton_share", L"netDisk_rbutton_copy", L"netDisk_rbutton_cut",
                  L"netDisk_rbutton_delete"}},
        MenuCase{"own folder, one file while an edit runs",
                 Own(Selection("f"), kPendingShare, true),
                 L"netDisk_rbutton_menu.xml",
                 {L"netDisk_rbutton_upload", L"netDisk_rbutton_download", L"netDisk_rbutton_copy",
                  L"netDisk_rbutton_cut", L"netDisk_rbutton_delete"}},
        MenuCase{
            "shared folder, one file: no rename",
            Ctx(kSpaceSharedFolder, true, Selection("f"), kPendingCut),
            L"netDisk_rbutton_menu.xml",
            {L"netDisk_rbutton_upload", L"netDisk_rbutton_newfoler", L"netDisk_rbutton_paste",
             L"netDisk_rbutton_download", L"netDisk_rbutton_copy", L"netDisk_rbutton_cut", L"netDisk_rbutton_delete"}},
        MenuCase{"own folder, two items",
                 Own(Selection("fd")),
                 L"netDisk_rbutton_menu.xml",
                 {L"netDisk_rbutton_upload", L"netDisk_rbutton_newfoler", L"netDisk_rbutton_copy",
                  L"netDisk_rbutton_cut", L"netDisk_rbutton_delete"}},
        MenuCase{"recycle bin with entries, nothing selected",
                 Ctx(kSpaceOwnTrash, true, Selection("")),
                 L"netDisk_recycle_rbutton_menu.xml",
                 {L"netDisk_rbutton_recycle_clear"}},
        MenuCase{"empty shared recycle bin with a selection",
                 Ctx(kSpaceSharedTrash, false, Selection("f")),
                 L"netDisk_recycle_rbutton_menu.xml",
                 {L"netDisk_rbutton_recycle_reduct", L"netDisk_rbutton_recycle_delete"}},
        MenuCase{"photos, nothing selected", Ctx(kSpacePhotoTime, true, Selection("")), L"photo_rbutton_menu.xml", {}},
        MenuCase{"photos by date, a photo with its picture",
                 Ctx(kSpacePhotoTime, true, Selection("f", true)),
                 L"photo_rbutton_menu.xml",
                 {L"photo_rbutton_download", L"photo_rbutton_saveAs", L"photo_rbutton_addTagFile"}},
        MenuCase{"photos by tag, two photos",
                 Ctx(kSpacePhotoTag, true, Selection("ff"), kPendingNone, true),
                 L"photo_rbutton_menu.xml",
                 {L"photo_rbutton_addTagFile", L"photo_rbutton_deleteTagFile"}},
        MenuCase{"photos by tag, a tag first",
                 Ctx(kSpacePhotoTag, true, Selection("df"), kPendingNone, true),
                 L"photo_rbutton_menu.xml",
                 {}}));

// Kind 9 gets no plan even though the folder has children and a file is selected, so the kind
// alone decides.
TEST(ContextMenuFor, NoMenuForAnUnknownKind) { EXPECT_FALSE(ContextMenuFor(Ctx(9, true, Selection("f")))); }

TEST(StatusLine, CountsOrDescribesTheSelection) {
    auto folder = Folder(L"文档");
    folder->Append(Folder(L"子目录", L"2024-03-04 05:06"));
    folder->Append(File(L"a.txt", L"txt", 2048, L"2024-01-02 03:04"));
    folder->Append(File(L"b.png", L"png", 0));
    // These pointers are borrowed: the children of folder keep ownership, so folder must outlive
    // them. The indices follow the order of the Append calls.
    const TMYFILEINFO* sub = folder->children[0].get();
    const TMYFILEINFO* text = folder->children[1].get();
    const TMYFILEINFO* picture = folder->children[2].get();

    struct Case {
        // Empty means that nothing is selected, and the status then counts the children of the
        // whole folder.
        std::vector<const TMYFILEINFO*> selected;
        bool photoView;
        std::wstring status;
    };
    // Read back from the entry because the photo view shows a folder's creation time, while the
    // date passed to Folder above is its modification time.
    const std::wstring subCreated = sub->created;
    // With no selection the three children count as one folder and two files; the photo view calls
    // them tags and photos. A single entry is described instead, and 2048 bytes appear as 2 KB.
    // Two selected entries are counted again, whatever their order.
    for (const Case& c : std::vector<Case>{
             {{}, false, L"3个对象      1个文件夹   2个文件"},
             {{}, true, L"3个对象      1个标签   2张照片"},
             {{sub}, false, L"子目录      最后修改时间：2024-03-04 05:06"},
             {{sub}, true, L"子目录      创建时间：" + subCreated},
             {{text}, false, L"a.txt      最后修改时间：2024-01-02 03:04   大小：2 KB"},
             {{text}, true, L"a.txt      最后修改时间：2024-01-02 03:04   大小：2 KB"},
             {{text, picture}, false, L"2个对象      0个文件夹   2个文件"},
             {{picture, sub}, true, L"2个对象      1个标签   1张照片"},
         })
        EXPECT_EQ(StatusText(*folder, c.selected, c.photoView), c.status);
    // An empty folder reports zeros, not an empty text. The temporary folder lives until the whole
    // comparison is done.
    EXPECT_EQ(StatusText(*Folder(L"空"), {}, false), L"0个对象      0个文件夹   0个文件");
}

}  // namespace
