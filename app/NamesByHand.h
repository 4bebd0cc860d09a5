#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QModelIndex;
class QTableView;
class QWidget;

namespace velno {

class FilesRenamer;
class FilesTableModel;

// New names given row by row rather than by a method: one row's new name
// edited in the table (double-click, F2 or Return), new names read from a
// list made elsewhere, and the list as it stands exported in the same
// dialect. The rows keep such names through later previews until "Use the
// method's name again" or Clear List.
class NamesByHand : public QObject
{
    Q_OBJECT

public:
    // The actions go into FILEMENU and the table's context menu; WINDOW
    // parents the dialogs.
    NamesByHand(FilesRenamer& renamer, FilesTableModel* model, QTableView* table, QMenu* fileMenu,
        QWidget* window, QObject* parent = nullptr);

    // What the table edits: the last component of the row's new name (or
    // of its old one when it has none yet), as the user last typed it.
    QString editTextOfRow(int row) const;
    // The row's new name as typed; the run result of the whole list comes
    // out in namesChanged().
    // Called before any name is set or cleared here, and before an editor
    // opens on a row (the controller stops work running on a copy of the
    // list, which would drop the change).
    void setBeforeChange(std::function<void()> beforeChange) { myBeforeChange = std::move(beforeChange); }
    void setNameOfRow(const QString& name, int row);
    void useMethodNamesAgain(const QList<int>& rows);

    // Reads the list at PATH into the rows. A list that cannot be read or
    // holds a malformed line changes nothing; lines whose old path is not a
    // row of the window are listed in the report. False when nothing changed.
    bool importList(const QString& path);
    bool exportList(const QString& path) const;
    // The words of the last import's report (empty when all went in).
    QString lastReport() const { return myStrLastReport; }

    QAction* importAction() const { return myActionImport; }
    QAction* exportAction() const { return myActionExport; }
    QAction* useMethodNameAction() const { return myActionUseMethodName; }

signals:
    // Rows got names by hand; RESULT is the list's run result.
    void namesChanged(int result);
    // Rows lost their names by hand: the names they show are no longer what
    // a preview would make.
    void methodNamesWanted();
    // An import's report, for the status line and a message.
    void reported(const QString& report);

private:
    std::function<void()> myBeforeChange;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void editRow(int row);
    void chooseListToImport();
    void chooseFileToExport();
    void showContextMenu(const QPoint& position);

    FilesRenamer& myRenamer;
    FilesTableModel* myModel;
    QTableView* myTable;
    QWidget* myWindow;
    QAction* myActionImport;
    QAction* myActionExport;
    QAction* myActionUseMethodName;
    QString myStrLastReport;
    QString myStrLastFolder;
};

} // namespace velno
