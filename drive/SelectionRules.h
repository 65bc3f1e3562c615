#pragma once
// Which toolbar controls of a drive view show and which are usable, and which context menu opens
// with which items usable, for the shown folder and the selected rows. Pure rules, as data.

#include "drive/SelectionSummary.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct SelectionContext {
    bool photoView = false;
    bool ownSpace = false;  // the own space view (renaming is only there)
    std::uint8_t folderKind = kSpaceOwnFolder;
    bool folderHasChildren = false;
    SelectionSummary selection;
    int pendingOperation = 0;
    bool editInProgress = false;
    bool tagStyle = false;  // photo view: the tree shows tags
};

// One change to a toolbar control (found by suffix; skipped when the skin lacks it). Applied in
// order: a later change to the same control wins.
struct ToolbarSetting {
    enum What : std::uint8_t { kVisible, kEnabled };
    std::wstring_view suffix;
    What what;
    bool on;
};

std::vector<ToolbarSetting> ToolbarSettings(const SelectionContext& context);

struct MenuItemSetting {
    std::wstring_view name;
    bool enabled;
};

struct ContextMenuPlan {
    std::wstring_view menuFile;
    std::vector<MenuItemSetting> items;
};

// None for a folder of a kind without a context menu.
std::optional<ContextMenuPlan> ContextMenuFor(const SelectionContext& context);
