/*
 * Builds the controls for one remote item, a list row or a tile, and fits row labels to the
 * header. A row holds one horizontal line with the icon at index 0 and the name, modified time,
 * type and size labels after it. SetRowColumnWidths finds the labels by that position, so a change
 * in their order must be made in both places and match the header's columns. The item itself is
 * attached as a plain pointer in the tag of the outermost control.
 */
#include "drive/FolderElements.h"

#include "client/display_name.h"
#include "controls/UIMultiList.h"
#include "controls/UIPicButton.h"
#include "controls/UITileList.h"
#include "drive/FileIcons.h"
#include "drive/ItemTexts.h"
#include "duilib/UIlib.h"

#include <algorithm>

namespace {

using namespace DuiLib;

// Shared by rows and tiles, so code that goes by this name alone cannot tell one from the other.
constexpr const wchar_t* kElementName = L"NetDiskListItem";

// Remote names and texts are shown as they are, never read as markup.
CLabelUI* MakeLabel(const wchar_t* attributes, const std::wstring& text) {
    // Markup is switched off before the text is set, so a file named "<b>x" shows exactly those
    // characters.
    auto* label = new CLabelUI;
    label->ApplyAttributeList(attributes);
    label->SetShowHtml(false);
    label->SetText(text);
    return label;
}

}  // namespace

CControlUI* MakeListRow(TMYFILEINFO& item, const ColumnWidths& columns, bool hasLocalCopy) {
    auto* row = new CMultiListContainerElementUI;
    row->ApplyAttributeList(L"height=\"20\" menu=\"false\"");
    row->SetName(kElementName);
    // The tag does not keep the item alive: the row has to go, or be rebuilt, before the item is
    // freed.
    row->SetTag(TagOfItem(&item));

    auto* line = new CHorizontalLayoutUI;
    line->ApplyAttributeList(L"name=\"LIST_HL\" inset=\"2, 2, 0, 0\" ");
    auto* icon = new CButtonUI;
    icon->ApplyAttributeList(
        L"name=\"LIST_FILE_ICON\" float=\"false\" width=\"16\" minwidth=\"16\" maxwidth=\"16\" mouse=\"false\" ");
    icon->SetAttribute(L"foreimage", SmallIcon(item, hasLocalCopy));
    line->Add(icon);
    line->Add(
        MakeLabel(L"name=\"LIST_FILE_NAME\" width=\"184\"  minwidth=\"2\" textpadding=\"2,0,2,0\" align=\"left\" "
                  L"textcolor=\"#FF000000\" endellipsis=\"true\" ",
                  DisplayName(item.name)));
    line->Add(
        MakeLabel(L"name=\"LIST_FILE_MODIFYTIME\" width=\"200\"  minwidth=\"18\" textpadding=\"2,0,2,0\" "
                  L"align=\"left\" textcolor=\"#5A5A5A\" endellipsis=\"true\" ",
                  item.modified));
    line->Add(
        MakeLabel(L"name=\"LIST_FILE_MIME\" width=\"200\"  minwidth=\"18\" textpadding=\"2,0,2,0\" align=\"left\" "
                  L"textcolor=\"#5A5A5A\" endellipsis=\"true\" ",
                  TypeText(item)));
    line->Add(
        MakeLabel(L"name=\"LIST_FILE_SIZE\" textpadding=\"2,0,12,0\" align=\"right\" textcolor=\"#5A5A5A\" "
                  L"endellipsis=\"true\" ",
                  ItemSizeText(item)));
    row->Add(line);
    // Comes after the line was added to the row, because the labels are reached through the row's
    // first child. It replaces the widths from the attribute lists wherever the header has a known
    // width.
    SetRowColumnWidths(row, columns);
    return row;
}

// Serves new rows and, after a header change, existing ones. A control that is no container or has
// no line inside is left alone.
void SetRowColumnWidths(CControlUI* row, const ColumnWidths& columns) {
    auto* rowContainer = static_cast<CContainerUI*>(row->GetInterface(L"Container"));
    auto* line = rowContainer ? static_cast<CContainerUI*>(rowContainer->GetItemAt(0)) : nullptr;
    if (!line) return;
    for (int column = 0; column < kColumnCount; ++column) {
        CControlUI* label = line->GetItemAt(column + 1);  // after the icon
        // The name label gives up kNameLabelInset so that the later columns line up with the
        // header. A header width below the inset would turn negative and is raised to 0 in the
        // next step.
        const int width = column == 0 ? columns[column] - kNameLabelInset : columns[column];
        // A width of 0 means the header gave none, so the label keeps the width it has, such as
        // 184 for a new name label.
        if (label && columns[column] > 0) label->SetFixedWidth(std::max(width, 0));
    }
}

// Columns the header lacks stay 0, as do all of them without a list or header; SetRowColumnWidths
// takes 0 as unknown.
ColumnWidths HeaderColumnWidths(CMultiListUI* list) {
    ColumnWidths widths{};
    CListHeaderUI* header = list ? list->GetHeader() : nullptr;
    for (int column = 0; header && column < kColumnCount && column < header->GetCount(); ++column) {
        CControlUI* item = header->GetItemAt(column);
        // A fixed width wins; without one the width from the last layout is used, which can still
        // be 0 before the header has been laid out.
        widths[column] = item->GetFixedWidth() > 0 ? item->GetFixedWidth() : item->GetPos().Width();
    }
    return widths;
}

CControlUI* MakeTile(TMYFILEINFO& item, const TileLook& look) {
    auto* tile = new CTileListContainerElementUI;
    tile->SetPadding({5, 5, 5, 5});
    tile->SetName(kElementName);
    tile->SetTag(TagOfItem(&item));

    auto* stack = new CVerticalLayoutUI;
    stack->ApplyAttributeList(L"name=\"LIST_VL\" inset=\"5,5,5,5\" vscrollbar=\"false\" hscrollbar=\"false\" ");
    stack->SetToolTip(TileToolTip(item));

    auto* picture = new CPicButtonUI;
    picture->ApplyAttributeList(L"name=\"LIST_FILE_ICON\" height=\"96\" mouse=\"false\" ");
    // The type icon is set for all tiles and stays the picture when there is no thumbnail path.
    picture->SetBkImage(LargeIcon(item));
    // Folders and files without a compressAddress get neither a thumbnail nor a local-copy mark,
    // even if the look passed in offers them.
    const bool picturedFile = !item.IsFolder() && !item.compressAddress.empty();
    if (picturedFile && !look.thumbnailPath.empty()) {
        picture->SetFileId(item.id);
        picture->SetLocalPath(look.thumbnailPath);
    }
    stack->Add(picture);

    auto* state = new CButtonUI;
    // Floats in a 16 by 16 box whose top at 96 equals the picture's height, so it takes no room in
    // the vertical stack.
    state->ApplyAttributeList(L"name=\"LIST_FILE_STATE_ICON\" float=\"true\" pos=\"90,96,106,112\" mouse=\"false\" ");
    // The mark is tied to picturedFile, unlike in list rows, where SmallIcon marks any file with a
    // local copy.
    if (picturedFile) state->SetAttribute(L"foreimage", look.hasLocalCopy ? L"file='file_state_icon.png'" : L"");
    stack->Add(state);

    stack->Add(
        MakeLabel(L"name=\"LIST_FILE_NAME\" textpadding=\"2,0,2,0\" align=\"center\" textcolor=\"#FF000000\" "
                  L"endellipsis=\"true\" ",
                  DisplayName(item.name)));
    tile->Add(stack);
    return tile;
}
