#include "app/FilesAndFoldersDialog.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QFileSystemModel>

namespace velno {

FilesAndFoldersDialog::FilesAndFoldersDialog(QWidget* parent)
    : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowModality(Qt::WindowModal);
}

QStringList FilesAndFoldersDialog::filenames() const
{
    return myChosen;
}

QStringList FilesAndFoldersDialog::pathsSelectedInView() const
{
    const auto* files = findChild<QFileSystemModel*>();
    if (!files) {
        return {};
    }
    for (const auto* view : findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->selectionModel() || view->model() == nullptr) {
            continue;
        }
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(view->model());
        if (view->model() != files && !(proxy && proxy->sourceModel() == files)) {
            continue;
        }
        QStringList paths;
        for (const QModelIndex& row : view->selectionModel()->selectedRows()) {
            paths.append(files->filePath(proxy ? proxy->mapToSource(row) : row));
        }
        if (!paths.isEmpty()) {
            return paths;
        }
    }
    return {};
}

void FilesAndFoldersDialog::accept()
{
    // What is selected in the list is taken as it is, folders included. With
    // nothing selected there, the dialog goes its own way: a typed folder
    // opens, a typed file is chosen, a name that is not there is reported.
    const QStringList selected = pathsSelectedInView();
    if (selected.isEmpty()) {
        QFileDialog::accept();
        myChosen = result() == QDialog::Accepted ? selectedFiles() : QStringList();
        return;
    }
    myChosen = selected;
    QDialog::accept();
}

} // namespace velno
