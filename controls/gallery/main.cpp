// marlet-file-views: the file lists of the program with a generated folder, to be seen and tried.
#include "controls/gallery/FileViewsWindow.h"
#include "duilib/gallery/GalleryWindow.h"

#include "duilib/UIApplication.h"

int main(int argc, char** argv) {
    DuiLib::CApplicationUI app(argc, argv);
    DuiLib::CPaintManagerUI::SetResourcePath(
        DuiLib::FindGallerySkinRoot(QCoreApplication::applicationDirPath().toStdWString()));
    auto* window = new DuiLib::CFileViewsWnd(true);
    window->Create(nullptr, L"Marlet 文件视图", DuiLib::UI_WNDSTYLE_FRAME, 0);
    window->CenterWindow();
    window->ShowWindow();
    return app.exec();
}
