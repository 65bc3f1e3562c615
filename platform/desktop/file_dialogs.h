#pragma once

// The program's file and folder choosers: choosing files to upload, a path to save a photo to,
// and a download folder.

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// One entry of a chooser's type list: the label shown and the pattern it stands for, written the
// way the program's texts write them ("*.*" for every file).
struct FileFilter {
    QString label;
    QString pattern;
};

// The filter text for Qt's dialogs: the label as it is, followed by the pattern in Linux terms in
// parentheses ("*.*" matches every name, dotted or not). Dialogs hide that technical part.
QString QtNameFilter(const FileFilter& filter);

// The type list of the photo "save as" chooser: "<mime>文件(*<ext>)" for the photo's own type,
// then every file.
QList<FileFilter> SavePhotoFilters(const QString& mime, const QString& extension);

// Files to upload (several, existing), starting in the process's current folder; empty when
// cancelled. Title "上传文件到", filter "所有文件(*.*)".
QStringList ChooseFilesToUpload(QWidget* owner);

// Where to save a copy of the photo `name` of type `mime`, proposing that name in `folder`; empty
// when cancelled. Title "保存文件到".
QString ChoosePhotoSavePath(QWidget* owner, const QString& mime, const QString& name, const QString& folder);

// A download folder, ending with "/"; empty when cancelled. Title "请选择文件夹". It opens in
// `current` when that folder exists, so the user starts from the folder they use now.
QString ChooseDownloadFolder(QWidget* owner, const QString& current);

}  // namespace platform
