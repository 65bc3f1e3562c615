#pragma once
// What the toolkit targets share: one offscreen application, a folder with a small picture as the
// skin folder, and outside bytes read as the UTF-8 text the skins and the service give.
#include <QApplication>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "duilib/UIlib.h"

namespace fuzzing {

inline void StartToolkit() {
    static bool started = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "marlet_fuzz";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);  // lives as long as the process
        (void)app;
        // "a.png" (6x6) is the picture the seeds name.
        static QTemporaryDir skins;
        QImage picture(6, 6, QImage::Format_ARGB32);
        picture.fill(QColor(255, 0, 0));
        picture.save(skins.filePath("a.png"));
        DuiLib::CPaintManagerUI::SetResourcePath(skins.path().toStdWString() + L"/");
        return true;
    }();
    (void)started;
}

inline std::wstring WideText(const std::uint8_t* data, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).toStdWString();
}

}  // namespace fuzzing
