/*
 * Drives the dialog through its own child widgets to check what it returns for files and folders
 * selected together, for a typed folder, and for a cancel. The dialog is opened without blocking,
 * so each test can work on the selection and then call accept() or reject() itself. The finished
 * signal tells a choice that ended the dialog from one that only moved to another folder.
 */
#include "app/FilesAndFoldersDialog.h"

#include "tests/support/TestDir.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velno::test {
namespace {

TEST(FilesAndFoldersDialogTest, ReturnsFilesAndFoldersChosenTogether)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("photos/") });
    FilesAndFoldersDialog dialog;
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.setDirectory(dir.path());
    dialog.open();

    // The list view is found by the object name Qt gives it inside its own dialog; a native dialog
    // would have no such child.
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    // The model lists the folder on a thread of its own.
    const QModelIndex folder = files->index(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(folder) == 3; }));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (const QString& name : { QStringLiteral("a.txt"), QStringLiteral("photos") }) {
        const QModelIndex source = files->index(dir.absolute(name));
        // The view may show the files through a proxy model. Its selection model takes only
        // indexes of the model shown, so the source index is mapped first.
        const QModelIndex shown = list->model() == files
            ? source
            : qobject_cast<QAbstractProxyModel*>(list->model())->mapFromSource(source);
        // Select without Clear adds to the selection; otherwise choosing photos would drop a.txt.
        list->selectionModel()->select(shown, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    dialog.accept();

    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Accepted);
    QStringList chosen = dialog.filenames();
    // Sorted because the order of the chosen names is not part of what is checked.
    chosen.sort();
    EXPECT_EQ(chosen,
        QStringList({ dir.absolute(QStringLiteral("a.txt")), dir.absolute(QStringLiteral("photos")) }));
    // The folder was returned, not opened.
    EXPECT_EQ(dialog.directory().absolutePath(), dir.path());
}

TEST(FilesAndFoldersDialogTest, ATypedFolderWithNothingSelectedIsOpened)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("a.txt"), QStringLiteral("photos/b.jpg") });
    FilesAndFoldersDialog dialog;
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.setDirectory(dir.path());
    dialog.open();
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(dir.absolute(QStringLiteral("photos")));
    // Clears what the dialog may have selected by itself, so that only the typed name counts. A
    // view without a model has no selection model, hence the test for null.
    for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
        if (view->selectionModel()) {
            view->selectionModel()->clearSelection();
        }
    }
    dialog.accept();
    // accept() moved into the folder and left the dialog open, so no finished signal came;
    // reject() below ends it.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(dialog.directory().absolutePath(), dir.absolute(QStringLiteral("photos")));
    dialog.reject();
}

TEST(FilesAndFoldersDialogTest, CancellingChoosesNothing)
{
    TestDir dir;
    dir.createFile(QStringLiteral("a.txt"));
    FilesAndFoldersDialog dialog;
    dialog.setDirectory(dir.path());
    // A file is selected beforehand, so the empty result comes from the cancel and not from a lack
    // of selection.
    dialog.selectFile(dir.absolute(QStringLiteral("a.txt")));
    dialog.open();
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.filenames().isEmpty());
}

} // namespace
} // namespace velno::test
