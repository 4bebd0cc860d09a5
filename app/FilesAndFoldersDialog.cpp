#include "app/FilesAndFoldersDialog.h"

#include <QFileInfo>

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

void FilesAndFoldersDialog::accept()
{
    const QStringList chosen = selectedFiles();
    const bool allExist = !chosen.isEmpty()
        && std::all_of(chosen.cbegin(), chosen.cend(),
            [](const QString& path) { return QFileInfo(path).isAbsolute() && QFileInfo::exists(path); });
    if (!allExist) {
        // A typed name that is not there: the dialog's own handling says so.
        QFileDialog::accept();
        myChosen = result() == QDialog::Accepted ? selectedFiles() : QStringList();
        return;
    }
    myChosen = chosen;
    QDialog::accept();
}

} // namespace velno
