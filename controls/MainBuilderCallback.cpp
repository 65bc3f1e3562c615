/*
 * Turns a skin's tag name into a new control by exact, case-sensitive comparison and answers null
 * for a tag it does not list.
 */
#include "controls/MainBuilderCallback.h"

#include "controls/UILinkButton.h"
#include "controls/UIMultiList.h"
#include "controls/UISplitter.h"
#include "controls/UITileList.h"

#include <string_view>

namespace DuiLib {

CControlUI* CMainBuilderCallback::CreateControl(LPCTSTR pstrClass) {
    // The view measures the string through the pointer, so pstrClass must not be null.
    const std::wstring_view tag(pstrClass);
    if (tag == L"MultiList") return new CMultiListUI;
    if (tag == L"MultiListContainerElement") return new CMultiListContainerElementUI;
    if (tag == L"TileList") return new CTileListUI;
    if (tag == L"TileListContainerElement") return new CTileListContainerElementUI;
    if (tag == L"Splitter") return new CSplitterUI;
    if (tag == L"LinkButton") return new CLinkButtonUI;
    return nullptr;
}

}  // namespace DuiLib
