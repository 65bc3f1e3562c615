/*
 * Runs the showcase window on made-up data. InitWindow fills the directory tree and the file list
 * once the skin is built; after that Notify turns notifications into page switches, column
 * fitting, status updates, the context menu and in-place renaming. A rename runs from StartRename
 * to FinishRename, and m_renameEdit is the shared mark that one is open: Enter or lost focus
 * commits it, Escape drops it. The list, tree and status controls are looked up by name at each
 * use.
 */
#include "duilib/gallery/GalleryWindow.h"

#include "duilib/gallery/GalleryCells.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>

namespace DuiLib {

namespace {

const wchar_t* const kIconSheet = L"tree_icons.svg";

// Cells lie side by side in one row of the sheet: cell 2 at size 16 gives source='32,0,48,16'.
CDuiString Icon(const wchar_t* file, int cell, int size = 16) {
    wchar_t buffer[160];
    swprintf(buffer, 160, L"file='%ls' source='%d,0,%d,%d'", file, cell * size, cell * size + size, size);
    return buffer;
}

// `icon` is a cell of file_types.svg. Cell 0 also marks a folder, for which FillList leaves the
// size blank.
struct SampleFile {
    const wchar_t* name;
    const wchar_t* type;
    int icon;
};

constexpr std::array<SampleFile, 12> kSamples{{
    {L"项目资料", L"文件夹", 0},
    {L"年度总结.docx", L"docx文件", 2},
    {L"产品原型.png", L"png文件", 1},
    {L"会议纪要.txt", L"txt文件", 5},
    {L"发布包.zip", L"zip文件", 4},
    {L"宣传片.mp4", L"mp4文件", 7},
    {L"背景音乐.mp3", L"mp3文件", 6},
    {L"安装程序.exe", L"exe文件", 3},
    {L"预算表.xlsx", L"xlsx文件", 2},
    {L"团队合影.jpg", L"jpg文件", 1},
    {L"说明.pdf", L"pdf文件", 2},
    {L"数据备份.bak", L"bak文件", 8},
}};

// Switches to MB at 1048576 bytes: 231000 becomes "225.59 KB".
CDuiString SizeText(long long bytes) {
    wchar_t buffer[32];
    if (bytes < 1024 * 1024)
        swprintf(buffer, 32, L"%.2f KB", bytes / 1024.0);
    else
        swprintf(buffer, 32, L"%.2f MB", bytes / (1024.0 * 1024.0));
    return buffer;
}

// The same cell name occurs in each row, so a lookup has to start from the row and not from the
// whole window.
CLabelUI* MakeCell(const CDuiString& name, const CDuiString& text, DWORD color, UINT align) {
    CLabelUI* label = MakeGalleryCell(text, color, align);
    label->SetName(name);
    return label;
}

}  // namespace

// Returns the folder that holds "gallery", not "gallery" itself. A skin beside the program wins
// over the directory set at build time; with no such directory, the path beside the program is
// returned even if nothing is there.
CDuiString FindGallerySkinRoot(const CDuiString& programDir) {
    QString beside = QString::fromStdWString(programDir) + QStringLiteral("/skin");
    if (QFileInfo::exists(beside + QStringLiteral("/gallery/gallery.xml"))) return beside.toStdWString();
#ifdef MARLET_SKIN_DIR
    return CDuiString(QStringLiteral(MARLET_SKIN_DIR).toStdWString());
#else
    return beside.toStdWString();
#endif
}

// The status line counts list rows, so it is written after FillList.
void CGalleryWnd::InitWindow() {
    FillTree();
    FillList();
    if (auto* combo = static_cast<CComboUI*>(m_PaintManager.FindControl(L"accountCombo"))) combo->SelectItem(0);
    UpdateStatus();
}

void CGalleryWnd::FillTree() {
    auto* tree = static_cast<CTreeViewUI*>(m_PaintManager.FindControl(L"dirTree"));
    if (!tree) return;
    const CDuiString folded =
        L"normalimage=\"file='expander.svg' source='18,0,27,9' dest='4,9,13,18'\" "
        L"selectedimage=\"file='expander.svg' source='0,0,9,9' dest='4,9,13,18'\"";
    const CDuiString leaf = L"normalimage=\"file=''\" selectedimage=\"file=''\"";
    // A node starts with the leaf look and its parent gets the expander images as soon as it has a
    // child, so callers need not say which nodes are folders. Parents must be created before their
    // children.
    auto node = [&](const CDuiString& text, int icon, CTreeNodeUI* parent) {
        auto* n = new CTreeNodeUI;
        n->SetName(L"NetDiskTreeItem");
        n->SetFixedHeight(30);
        n->SetItemText(text);
        n->SetToolTip(text);
        n->GetItemButton()->SetFont(0);
        // The check box serves as the node's icon. Both states show the same picture, so checking
        // it changes nothing visible; 7 to 23 centres 16 pixels in the 30 pixel row.
        n->GetCheckBox()->SetAttribute(L"normalimage", Icon(kIconSheet, icon) + L" dest='0,7,16,23'");
        n->GetCheckBox()->SetAttribute(L"selectedimage", Icon(kIconSheet, icon) + L" dest='0,7,16,23'");
        n->SetAttribute(L"folderattr", leaf);
        if (parent) {
            parent->AddChildNode(n);
            parent->SetAttribute(L"folderattr", folded);
        } else {
            tree->Add(n);
        }
        return n;
    };
    CTreeNodeUI* mine = node(L"我的空间", 0, nullptr);
    node(L"文档", 1, mine);
    CTreeNodeUI* pictures = node(L"图片", 1, mine);
    node(L"2024年", 1, pictures);
    node(L"2025年", 1, pictures);
    node(L"项目资料", 1, mine);
    CTreeNodeUI* shared = node(L"我的共享", 2, nullptr);
    node(L"团队周报", 1, shared);
    node(L"我的相册", 3, nullptr);
    node(L"传输列表", 5, nullptr);
    node(L"回收站", 4, nullptr);
    // Folded only now that its two children are in place.
    pictures->Expand(false);
    tree->SelectItem(0);
}

void CGalleryWnd::FillList() {
    auto* list = static_cast<CListUI*>(m_PaintManager.FindControl(L"fileList"));
    if (!list) return;
    for (int i = 0; i < kRowCount; ++i) {
        // The twelve samples repeat in turn until kRowCount rows exist.
        const SampleFile& f = kSamples[i % kSamples.size()];
        auto* row = new CListContainerElementUI;
        row->SetFixedHeight(32);
        row->SetName(L"NetDiskListItem");
        auto* icon = new CControlUI;
        icon->SetName(L"LIST_FILE_ICON");
        icon->SetFixedWidth(16);
        icon->SetFixedHeight(16);
        // 8 above and 8 below centre the 16 pixel icon in the 32 pixel row.
        icon->SetPadding({8, 8, 0, 8});
        icon->SetBkImage(Icon(L"file_types.svg", f.icon));
        icon->SetMouseEnabled(false);
        wchar_t time[32];
        std::wstring name = f.name;
        if (i >= static_cast<int>(kSamples.size())) {
            // Later rows repeat the samples with a copy number before the extension.
            size_t dot = name.find(L'.');
            // Row 13 is the second pass over sample 1, and 13 / 12 = 1 gives "年度总结 (1).docx". A
            // folder has no dot, so the number goes at its end.
            std::wstring copy = L" (" + std::to_wstring(i / kSamples.size()) + L")";
            name = dot == std::wstring::npos ? name + copy : name.substr(0, dot) + copy + name.substr(dot);
        }
        // Values derive from the row number, so each run shows the same list. Days stop at 28 and
        // so suit any month; row 13 gives 2025-02-14 09:31.
        swprintf(time, 32, L"2025-%02d-%02d %02d:%02d", 1 + i % 12, 1 + i % 28, 8 + i % 12, (i * 7) % 60);
        row->Add(icon);
        row->Add(MakeCell(L"LIST_FILE_NAME", name, 0xFF1F2329, DT_LEFT));
        row->Add(MakeCell(L"LIST_FILE_MODIFYTIME", time, 0xFF5A5A5A, DT_LEFT));
        row->Add(MakeCell(L"LIST_FILE_MIME", f.type, 0xFF5A5A5A, DT_LEFT));
        row->Add(MakeCell(L"LIST_FILE_SIZE",
                          f.icon == 0 ? CDuiString() : SizeText(1000LL * (i * 37 % 900 + 3) * (1 + i % 5)), 0xFF5A5A5A,
                          DT_RIGHT));
        list->Add(row);
    }
    // The text cells have no width of their own until they are matched to the header.
    ResizeColumns();
}

// Copies the header's widths into each row, so it has to run again after rows are added or a
// column is dragged. Header column c belongs to cell c + 1, because cell 0 is the icon.
void CGalleryWnd::ResizeColumns() {
    auto* list = static_cast<CListUI*>(m_PaintManager.FindControl(L"fileList"));
    if (!list) return;
    CListHeaderUI* header = list->GetHeader();
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = static_cast<CContainerUI*>(list->GetItemAt(i));
        // The icon sits inside the name column; the other cells match their columns.
        for (int c = 0; c < header->GetCount() && c + 1 < row->GetCount(); ++c) {
            int width = header->GetItemAt(c)->GetFixedWidth();
            // 24 is the icon's 8 pixel left padding plus its 16 pixel width; a 200 pixel column
            // leaves 176 for the name.
            if (c == 0) width -= 24;
            row->GetItemAt(c + 1)->SetFixedWidth(std::max(0, width));
        }
    }
}

// Shows the selected row's name and time, or the totals when there is no such row. Must be called
// after changes to rows, names or selection.
void CGalleryWnd::UpdateStatus() {
    auto* list = static_cast<CListUI*>(m_PaintManager.FindControl(L"fileList"));
    auto* status = m_PaintManager.FindControl(L"statusText");
    auto* summary = m_PaintManager.FindControl(L"listSummary");
    if (!list || !status) return;
    int folders = 0;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItemAt(i)->FindControl(
                [](CControlUI* c, LPVOID) -> CControlUI* {
                    // Folders are told by the text of their type cell, so that text must stay
                    // equal to the one in kSamples.
                    return c->GetName() == L"LIST_FILE_MIME" && c->GetText() == L"文件夹" ? c : nullptr;
                },
                nullptr, UIFIND_ALL))
            ++folders;
    wchar_t text[128];
    CControlUI* row = list->GetItemAt(list->GetCurSel());
    if (row) {
        CControlUI* name = m_PaintManager.FindSubControlByName(row, L"LIST_FILE_NAME");
        CControlUI* time = m_PaintManager.FindSubControlByName(row, L"LIST_FILE_MODIFYTIME");
        swprintf(text, 128, L"%ls      最后修改时间：%ls", name->GetText().c_str(), time->GetText().c_str());
    } else {
        swprintf(text, 128, L"%d个对象      %d个文件夹   %d个文件", list->GetCount(), folders,
                 list->GetCount() - folders);
    }
    status->SetText(text);
    if (summary) {
        swprintf(text, 128, L"共 %d 项", list->GetCount());
        summary->SetText(text);
    }
}

// Swaps the row's name label for an edit box. Does nothing without such a row or while another
// rename is open.
void CGalleryWnd::StartRename(int index) {
    auto* list = static_cast<CListUI*>(m_PaintManager.FindControl(L"fileList"));
    auto* row = list ? static_cast<CContainerUI*>(list->GetItemAt(index)) : nullptr;
    CControlUI* label = row ? m_PaintManager.FindSubControlByName(row, L"LIST_FILE_NAME") : nullptr;
    if (!label || (m_renameEdit && *m_renameEdit)) return;
    list->SelectItem(index);
    auto* edit = new CEditUI;
    edit->SetName(L"renameEdit");
    edit->ApplyAttributeList(m_PaintManager.GetDefaultAttributeList(L"Edit"));
    edit->ApplyAttributeList(L"height=\"26\" padding=\"2,3,4,3\" textpadding=\"6,0,6,0\" bordercolor=\"#FF1E6FD9\"");
    // The edit's left and right padding, 2 and 4, make up the 6 pixels, so the later columns stay
    // in place.
    edit->SetFixedWidth(label->GetFixedWidth() - 6);
    edit->SetText(label->GetText());
    label->SetVisible(false);
    // Takes the hidden label's index, so the edit appears in the name column.
    row->AddAt(edit, row->GetItemIndex(label));
    // Set before the focus moves, so a notification caused by that already finds the rename open.
    m_renameEdit = std::make_unique<CControlRef>(edit);
    edit->SetFocus();
    // The name without its extension is selected, ready to be typed over.
    size_t dot = label->GetText().rfind(L'.');
    // "说明.pdf" selects 0 to 2. With no dot, or only a leading one, the end is -1 and the whole
    // name is selected.
    edit->SetSel(0, dot == std::wstring::npos || dot == 0 ? -1 : static_cast<int>(dot));
}

void CGalleryWnd::FinishRename(bool commit) {
    // The first of "return", "killfocus" and Escape ends the rename; later ones find nothing.
    auto* edit = m_renameEdit ? static_cast<CEditUI*>(m_renameEdit->Get()) : nullptr;
    // Cleared before the edit is removed, so a "killfocus" raised by the removal cannot end the
    // rename twice.
    m_renameEdit.reset();
    if (!edit) return;
    // The row comes from the edit itself, so it is right even if row numbers have changed since
    // StartRename.
    auto* row = static_cast<CContainerUI*>(edit->GetParent());
    CControlUI* label = m_PaintManager.FindSubControlByName(row, L"LIST_FILE_NAME");
    // An empty text keeps the old name.
    if (commit && !edit->GetText().empty()) label->SetText(edit->GetText());
    label->SetVisible(true);
    row->Remove(edit);
    UpdateStatus();
}

// Returning true uses the key up. Enter is left alone so that it reaches the edit, whose "return"
// notification commits the rename.
bool CGalleryWnd::ResponseDefaultKeyEvent(WPARAM key) {
    if (key != VK_ESCAPE || !m_renameEdit || !*m_renameEdit) return false;
    FinishRename(false);
    return true;
}

CGalleryMenu* CGalleryWnd::ShowContextMenu(POINT at) {
    using Item = CGalleryMenu::Item;
    // An item without a name, written {}, is a separator.
    std::vector<Item> items{
        {L"menu_download", L"下载", 1},
        {L"menu_new", L"新建", 2, {{L"menu_new_folder", L"文件夹", 2}, {L"menu_new_text", L"文本文档", -1}}},
        {L"menu_share", L"共享", 5},
        {},
        {L"menu_rename", L"重命名", -1},
        {L"menu_delete", L"删除", 3},
        {},
        {L"menu_refresh", L"刷新", 4},
    };
    // The handler keeps a plain `this`, so the window must still exist when an item is picked.
    return CGalleryMenu::Open(GetHWND(), at, std::move(items), [this](const CDuiString& item) { OnMenuPick(item); });
}

void CGalleryWnd::OnMenuPick(const CDuiString& item) {
    auto* list = static_cast<CListUI*>(m_PaintManager.FindControl(L"fileList"));
    // Without a selected row no pick has an effect.
    if (!list || list->GetCurSel() < 0) return;
    if (item == L"menu_rename")
        StartRename(list->GetCurSel());
    else if (item == L"menu_delete")
        list->RemoveAt(list->GetCurSel());
    UpdateStatus();
}

void CGalleryWnd::Notify(TNotifyUI& msg) {
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if ((msg.sType == DUI_MSGTYPE_RETURN || msg.sType == DUI_MSGTYPE_KILLFOCUS) && name == L"renameEdit") {
        FinishRename(true);
        return;
    }
    if (msg.sType == DUI_MSGTYPE_MENU && name == L"fileList") {
        // The mouse point is relative to the window, while the menu opens at a screen position.
        ShowContextMenu(ClientToScreen(msg.ptMouse));
        return;
    }
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        if (name == L"closeBtn")
            Close(IDCLOSE);
        else if (name == L"minBtn")
            SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    } else if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
        auto* pages = static_cast<CTabLayoutUI*>(m_PaintManager.FindControl(L"pages"));
        auto* option = static_cast<COptionUI*>(msg.pSender->GetInterface(L"Option"));
        // An option that is not selected must not switch the page, so its state is checked before
        // its name.
        if (pages && option && option->IsSelected()) {
            if (name == L"tabAll")
                pages->SelectItem(0);
            else if (name == L"tabImages")
                pages->SelectItem(1);
            else if (name == L"tabDocs")
                pages->SelectItem(2);
        }
    } else if (msg.sType == DUI_MSGTYPE_HEADERCHANGED) {
        ResizeColumns();
    } else if (msg.sType == DUI_MSGTYPE_ITEMSELECT && name == L"fileList") {
        UpdateStatus();
    }
}

void CGalleryWnd::OnFinalMessage(HWND hWnd) {
    // The flag is read first because the base call deletes this object.
    if (m_bQuitOnClose) QCoreApplication::quit();
    WindowImplBase::OnFinalMessage(hWnd);
}

}  // namespace DuiLib
