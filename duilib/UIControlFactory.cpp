/*
 * Makes a new stock control from a markup tag through one fixed table of lower-case names and
 * makers, so a skin element can be built without its C++ type being known to the builder.
 */
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIlib.h"

#include <functional>
#include <map>

namespace DuiLib {

// The caller owns the returned control. A tag without an entry gives nullptr, which leaves the
// skin builder free to try its callback.
CControlUI* CreateStockControl(std::wstring_view tag) {
    using Maker = std::function<CControlUI*()>;
    // Keys must be in lower case because the lookup lowers the tag first: "TabLayout" is found as
    // "tablayout", while a key with a capital would never match.
    static const std::map<std::wstring, Maker> makers = {
        {L"control", [] { return new CControlUI; }},
        {L"container", [] { return new CContainerUI; }},
        {L"verticallayout", [] { return new CVerticalLayoutUI; }},
        {L"horizontallayout", [] { return new CHorizontalLayoutUI; }},
        {L"tablayout", [] { return new CTabLayoutUI; }},
        {L"label", [] { return new CLabelUI; }},
        {L"text", [] { return new CTextUI; }},
        {L"button", [] { return new CButtonUI; }},
        {L"option", [] { return new COptionUI; }},
        {L"checkbox", [] { return new CCheckBoxUI; }},
        {L"edit", [] { return new CEditUI; }},
        {L"combo", [] { return new CComboUI; }},
        {L"progress", [] { return new CProgressUI; }},
        {L"list", [] { return new CListUI; }},
        {L"listheader", [] { return new CListHeaderUI; }},
        {L"listheaderitem", [] { return new CListHeaderItemUI; }},
        {L"listlabelelement", [] { return new CListLabelElementUI; }},
        {L"listcontainerelement", [] { return new CListContainerElementUI; }},
        {L"treeview", [] { return new CTreeViewUI; }},
        {L"treenode", [] { return new CTreeNodeUI; }},
        {L"datetime", [] { return new CDateTimeUI; }},
        {L"scrollbar", [] { return new CScrollBarUI; }},
    };
    auto it = makers.find(ToLower(tag));
    return it == makers.end() ? nullptr : it->second();
}

}  // namespace DuiLib
