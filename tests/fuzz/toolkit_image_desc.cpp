// Image descriptions as skins give them: parsed, split into nine-patch pieces, and drawn.
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

#include "duilib/UIImageDesc.h"
#include "tests/fuzz/toolkit_support.h"

using namespace DuiLib;

// Takes one text through the stages a skin picture passes: parsing, destination rectangle,
// nine-patch split, size lookup and drawing. Results are dropped, so only a crash or a sanitizer
// report makes an input fail.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::StartToolkit();
    const std::wstring text = fuzzing::WideText(data, size);
    const TImageDesc desc = ParseImageDesc(text);
    const RECT control{0, 0, 40, 30};
    const RECT dest = ImageDestRect(desc, control);
    (void)NinePatchPieces(desc.source, dest, desc.corner, desc.hole);

    // One manager serves the whole process, so state it gathers carries over between inputs.
    static CPaintManagerUI manager;
    (void)CRenderEngine::GetImageSize(&manager, text);
    QImage canvas(40, 30, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    (void)CRenderEngine::DrawImageString(&painter, &manager, control, control, text);
    return 0;
}
