// Label markup: parsed, escaped text read back literally, and drawn by a label with markup on.
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/toolkit_support.h"

using namespace DuiLib;

// Parses one text as markup, checks that escaping and then stripping gives it back unchanged, and
// paints it through a label.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::StartToolkit();
    const std::wstring text = fuzzing::WideText(data, size);
    (void)ParseMarkup(text);
    const std::wstring escaped = EscapeMarkup(text);
    // Escaping may lose nothing: a text such as <b> has to return as those three characters, and a
    // difference traps.
    if (StripMarkup(escaped) != text) __builtin_trap();

    static CPaintManagerUI manager;
    CLabelUI label;
    label.SetManager(&manager, nullptr, false);
    label.SetShowHtml(true);
    label.SetText(text);
    (void)label.EstimateSize({200, 40});
    label.SetPos({0, 0, 120, 40});
    QImage canvas(120, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    label.DoPaint(&painter, {0, 0, 120, 40});
    return 0;
}
