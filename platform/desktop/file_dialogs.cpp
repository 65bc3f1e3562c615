#include "platform/desktop/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace platform {
namespace {

const FileFilter kEveryFile{QStringLiteral(u"所有文件(*.*)"), QStringLiteral("*.*")};

// A dialog starting in the process's current folder, showing our labels without Qt's patterns.
void Prepare(QFileDialog& dialog, const QList<FileFilter>& filters) {
    dialog.setDirectory(QDir::currentPath());
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList nameFilters;
    for (const FileFilter& filter : filters) nameFilters << QtNameFilter(filter);
    dialog.setNameFilters(nameFilters);
}

}  // namespace

QString QtNameFilter(const FileFilter& filter) {
    QString pattern = filter.pattern;
    // "*.*" means every file where these patterns come from; on Linux it would need a dot.
    pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    return filter.label + " (" + pattern + ")";
}

QList<FileFilter> SavePhotoFilters(const QString& mime, const QString& extension) {
    return {{mime + QStringLiteral(u"文件(*") + extension + ")", "*" + extension}, kEveryFile};
}

QStringList ChooseFilesToUpload(QWidget* owner) {
    QFileDialog dialog(owner, QStringLiteral(u"上传文件到"));
    Prepare(dialog, {kEveryFile});
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QString ChoosePhotoSavePath(QWidget* owner, const QString& mime, const QString& name, const QString& folder) {
    const qsizetype dot = name.lastIndexOf('.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    QFileDialog dialog(owner, QStringLiteral(u"保存文件到"));
    Prepare(dialog, SavePhotoFilters(mime, extension));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The copy itself refuses to replace an existing file, so there is nothing to confirm here.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Proposed inside the folder: a name that is a path never moves the dialog elsewhere.
    dialog.setDirectory(folder);
    dialog.selectFile(QDir(folder).filePath(QFileInfo(name).fileName()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

QString ChooseDownloadFolder(QWidget* owner, const QString& current) {
    QFileDialog dialog(owner, QStringLiteral(u"请选择文件夹"));
    if (!current.isEmpty() && QFileInfo(current).isDir()) dialog.setDirectory(current);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString folder = dialog.selectedFiles().front();
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

}  // namespace platform
