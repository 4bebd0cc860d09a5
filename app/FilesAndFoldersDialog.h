#pragma once

#include <QFileDialog>
#include <QStringList>

namespace velno {

// The open panel: several files and folders in one choice. QFileDialog's
// ExistingFiles mode takes several files but, when a folder is among them,
// opens the folder instead of returning it; this dialog returns the whole
// selection as it is. Qt's own widget dialog is used on every desktop, since
// the native ones offer no such mode.
class FilesAndFoldersDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit FilesAndFoldersDialog(QWidget* parent = nullptr);

    // The absolute paths of the last accepted choice.
    QStringList filenames() const;

public slots:
    void accept() override;

private:
    QStringList pathsSelectedInView() const;

    QStringList myChosen;
};

} // namespace velno
