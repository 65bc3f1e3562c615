// The skin builder on XML text: a control tree built, laid out and drawn, then torn down.
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/toolkit_support.h"

using namespace DuiLib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::StartToolkit();
    const std::wstring xml = fuzzing::WideText(data, size);
    // Anything else would be taken for a file name.
    if (xml.empty() || xml.front() != L'<') return 0;
    CPaintManagerUI manager;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml, {}, nullptr, &manager);
    if (root == nullptr) return 0;
    manager.AttachDialog(root);
    root->SetPos({0, 0, 200, 150}, false);
    QImage canvas(200, 150, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    root->DoPaint(&painter, {0, 0, 200, 150});
    return 0;
}
