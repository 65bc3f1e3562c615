#pragma once
// Decoded skin images, shared by every window of the process and keyed by path and colour mask.
#include "duilib/UIDefs.h"

#include <memory>

class QImage;

namespace DuiLib {

// A decoded image; `scale` > 1 when drawn from a vector source or a "@2x" file at a higher density.
struct TImageInfo {
    std::shared_ptr<QImage> image;
    double scale = 1.0;
};

class CImageCache {
public:
    // The image at an absolute path, loaded on first use; nullptr when it cannot be read (and
    // then tried again next time: the file may appear later, as thumbnails do).
    static const TImageInfo* Get(const CDuiString& path, DWORD mask = 0);
    // Forgets a file under every mask, so a changed or removed file is read afresh.
    static void Forget(const CDuiString& path);
};

}  // namespace DuiLib
