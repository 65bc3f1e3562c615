/*
 * Adapts the common drive window to the own and the shared space. The kind given at construction
 * selects the skin, prefix, title, root kind and trash kind, while each page request is chosen by
 * the folder's own kind.
 */
#include "drive/NetDiskWnd.h"

#include "drive/DriveRequests.h"

namespace {

struct ViewSetup {
    const wchar_t* skinFile;
    const wchar_t* prefix;
    const wchar_t* title;
};

// The members point to string literals, so they stay valid after the temporary ViewSetup in the
// constructor is gone.
ViewSetup SetupOf(CNetDiskWnd::Kind kind) {
    if (kind == CNetDiskWnd::kSharedSpace) return {L"myShareDisk.xml", L"SHAREDISK_", L"我的共享"};
    return {L"myNetDisk.xml", L"NETDISK_", L"我的空间"};
}

}  // namespace

CNetDiskWnd::CNetDiskWnd(Kind kind)
    : CAbstractDiskWnd(kind, SetupOf(kind).skinFile, SetupOf(kind).prefix, SetupOf(kind).title) {}

bool CNetDiskWnd::RequestPage(TMYFILEINFO& folder, int offset, int count, std::unique_ptr<ListRequestContext> context) {
    switch (folder.kind) {
        case kSpaceOwnFolder:
            return RequestFMOpenFolder(folder.id, offset, count, std::move(context));
        case kSpaceSharedFolder:
            return RequestOpenShareFolder(folder.id, offset, count, std::move(context));
        case kSpaceOwnTrash:
            // The own trash is requested without a folder id, unlike the shared one.
            return RequestFmTrashOpen(offset, count, std::move(context));
        case kSpaceSharedTrash:
            return RequestOpenShareTrash(folder.id, offset, count, std::move(context));
        default:
            // No request is sent for other kinds; the context is destroyed with the parameter.
            return false;
    }
}

std::uint8_t CNetDiskWnd::RootKind() const { return ViewKind() == kSharedSpace ? kSpaceSharedFolder : kSpaceOwnFolder; }

std::uint8_t CNetDiskWnd::TrashKind() const { return ViewKind() == kSharedSpace ? kSpaceSharedTrash : kSpaceOwnTrash; }
