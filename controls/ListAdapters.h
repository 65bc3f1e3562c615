#pragma once
// What the file lists know of the drive view that fills them and of the folder they show.
#include "duilib/UITreeView.h"

namespace DuiLib {

// Paging state of a folder; the folder record a tree node carries in its tag starts with it.
struct TFolderPagingUI {
    bool bLoadMore = false;  // the next open of the folder fetches its next page
    long long nTotal = -1;   // entries the service has, -1 while unknown
    long long nLoaded = 0;   // entries fetched so far
    bool HasMore() const { return nTotal >= 0 && nLoaded < nTotal; }
};

// The drive view side: shows a folder again, even the one already shown.
class INetDiskViewUI {
public:
    virtual ~INetDiskViewUI() = default;
    virtual void ReopenNode(CTreeNodeUI* node) = 0;
};

class IAdaptToTreeNode {
public:
    virtual ~IAdaptToTreeNode() = default;
    virtual void SetTreeNode(CTreeNodeUI* node) = 0;
    virtual CTreeNodeUI* GetTreeNode() const = 0;
};

class ILazyLoad {
public:
    virtual ~ILazyLoad() = default;
    virtual void LazyLoad(CTreeNodeUI* node) = 0;
};

class IAdaptToNetDisk {
public:
    virtual ~IAdaptToNetDisk() = default;
    virtual void SetNetDisk(INetDiskViewUI* view) = 0;
};

inline TFolderPagingUI* FolderPagingOf(CTreeNodeUI* node) {
    return node ? reinterpret_cast<TFolderPagingUI*>(node->GetTag()) : nullptr;
}

// Asks the view for the next page of the node's folder.
inline void RequestNextPage(INetDiskViewUI* view, CTreeNodeUI* node) {
    TFolderPagingUI* paging = FolderPagingOf(node);
    if (!view || !paging) return;
    paging->bLoadMore = true;
    view->ReopenNode(node);
}

}  // namespace DuiLib
