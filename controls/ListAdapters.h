#pragma once
// What the file lists know of the drive view that fills them and of the folder they show.
#include "duilib/UITreeView.h"

namespace DuiLib {

// The drive view side. Only the view knows the folder behind a tree node, so the lists ask it
// instead of reading the node's tag.
class INetDiskViewUI {
public:
    virtual ~INetDiskViewUI() = default;
    // The node's folder has entries on the service that are not fetched yet.
    virtual bool HasMorePages(CTreeNodeUI* node) = 0;
    // Fetches the node's next page on its next open and opens it again.
    virtual void LoadMore(CTreeNodeUI* node) = 0;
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

// Asks the view for the next page of the node's folder.
inline void RequestNextPage(INetDiskViewUI* view, CTreeNodeUI* node) {
    if (view && node) view->LoadMore(node);
}

inline bool HasMorePages(INetDiskViewUI* view, CTreeNodeUI* node) { return view && node && view->HasMorePages(node); }

}  // namespace DuiLib
