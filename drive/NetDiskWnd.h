#pragma once
// The remote space views of the main window: the own space (kind 0) and the shared space
// (kind 1), each from its skin, with its control prefix and the title of its top-level item.

#include "drive/AbstractDiskWnd.h"

class CNetDiskWnd : public CAbstractDiskWnd {
public:
    enum Kind { kOwnSpace = 0, kSharedSpace = 1 };

    explicit CNetDiskWnd(Kind kind);

protected:
    bool RequestPage(TMYFILEINFO& folder, int offset, int count, std::unique_ptr<ListRequestContext> context) override;
    std::uint8_t RootKind() const override;
    std::uint8_t TrashKind() const override;
};
