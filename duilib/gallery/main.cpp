// marlet-gallery: shows every stock control of the window toolkit.
#include "duilib/gallery/GalleryWindow.h"

#include "duilib/UIApplication.h"

// Starts the toolkit application first, because the skin lookup needs its program folder, then
// opens one gallery window whose closing ends the event loop and the program.
int main(int argc, char** argv) {
    DuiLib::CApplicationUI app(argc, argv);
    DuiLib::CPaintManagerUI::SetResourcePath(
        DuiLib::FindGallerySkinRoot(QCoreApplication::applicationDirPath().toStdWString()));
    auto* window = new DuiLib::CGalleryWnd(true);
    window->Create(nullptr, L"Marlet 控件展示", DuiLib::UI_WNDSTYLE_FRAME, 0);
    window->CenterWindow();
    window->ShowWindow();
    return app.exec();
}
