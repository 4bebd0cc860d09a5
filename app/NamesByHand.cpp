/*
 * Lets the user give rows their own new names, by editing in the table or by importing a list,
 * take them back, and export the list. Every change to the renamer is preceded by the
 * myBeforeChange hook, if one is set. Setting names then runs inside the model's reloadData() and
 * ends in namesChanged(), while taking them back ends in methodNamesWanted(). Problems with files
 * go out through reported(), and the export leaves the rows as they are.
 */
#include "app/NamesByHand.h"

#include "app/FilesTableModel.h"
#include "engine/FilesRenamer.h"
#include "engine/NameList.h"
#include "model/PathPairStateWord.h"
#include "model/RenamedPathPair.h"
#include "platform/PathString.h"

#include <QAction>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QSaveFile>
#include <QTableView>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

QString lineNumbers(const QList<int>& lines)
{
    QStringList words;
    for (const int line : lines) {
        words << QString::number(line);
    }
    return words.join(u", "_s);
}

} // namespace

NamesByHand::NamesByHand(FilesRenamer& renamer, FilesTableModel* model, QTableView* table, QMenu* fileMenu,
    QWidget* window, QObject* parent)
    : QObject(parent)
    , myRenamer(renamer)
    , myModel(model)
    , myTable(table)
    , myWindow(window)
    , myActionImport(new QAction(u"New Names from a &List…"_s, this))
    , myActionExport(new QAction(u"&Export List…"_s, this))
    , myActionUseMethodName(new QAction(u"Use the Method's Name Again"_s, this))
{
    myActionImport->setObjectName(u"actionNewNamesFromList"_s);
    myActionExport->setObjectName(u"actionExportList"_s);
    myActionUseMethodName->setObjectName(u"actionUseMethodName"_s);
    if (fileMenu) {
        // After Open and Clear List, before the separator that leads to Quit.
        const QList<QAction*> actions = fileMenu->actions();
        // A menu without a separator leaves this null, and insertActions() then appends. Otherwise
        // Open, Clear List, separator, Quit gets a separator, import and export in front of its
        // existing separator.
        QAction* before = nullptr;
        for (QAction* action : actions) {
            if (action->isSeparator()) {
                before = action;
                break;
            }
        }
        QAction* separator = new QAction(this);
        separator->setSeparator(true);
        fileMenu->insertActions(before, { separator, myActionImport, myActionExport });
    }
    connect(myActionImport, &QAction::triggered, this, &NamesByHand::chooseListToImport);
    connect(myActionExport, &QAction::triggered, this, &NamesByHand::chooseFileToExport);
    connect(myActionUseMethodName, &QAction::triggered, this, [this] {
        QList<int> rows;
        for (const QModelIndex& index : myTable->selectionModel()->selectedRows()) {
            rows << index.row();
        }
        // selectedRows() lists fully selected rows, so without one the action falls back on the
        // row of the current cell.
        if (rows.isEmpty() && myTable->currentIndex().isValid()) {
            rows << myTable->currentIndex().row();
        }
        useMethodNamesAgain(rows);
    });

    // Editing is started here, never by the view's own triggers, so that a
    // double-click or a key anywhere on a row edits that row's new name.
    myTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    myTable->installEventFilter(this);
    connect(myTable, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() != FilesTableModel::ColumnOnOff) {
            editRow(index.row());
        }
    });
    myTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(myTable, &QWidget::customContextMenuRequested, this, &NamesByHand::showContextMenu);
}

QString NamesByHand::editTextOfRow(int row) const
{
    const RenamedPathPair* pair = myRenamer.pathPairAtIndex(row);
    if (!pair) {
        return QString();
    }
    // A name set by hand comes first, so the editor reopens with that name rather than with one
    // taken from the destination path.
    if (pair->nameSetByHand()) {
        return *pair->nameSetByHand();
    }
    const QString destination = pair->relativeDestinationPath();
    return lastPathComponent(destination.isEmpty() ? pair->relativeSourcePath() : destination);
}

// A row that does not exist ends the call before the hook runs, so nothing is interrupted for it.
void NamesByHand::setNameOfRow(const QString& name, int row)
{
    if (!myRenamer.pathPairAtIndex(row)) {
        return;
    }
    if (myBeforeChange) {
        myBeforeChange();
    }
    int result = PPS_NO_NAME;
    // The change is made inside reloadData() so that the model can refresh around it. The result
    // is captured by reference and has to be filled before the signal below sends it.
    myModel->reloadData([&] { result = myRenamer.setDestinationByHand(name, row); });
    emit namesChanged(result);
}

// Rows without a name set by hand are skipped. The hook runs once, just before the first real
// change: for rows 0 and 3 with only 3 set by hand, it runs at row 3. If nothing was cleared, no
// signal goes out.
void NamesByHand::useMethodNamesAgain(const QList<int>& rows)
{
    bool changed = false;
    for (const int row : rows) {
        if (myRenamer.destinationSetByHandAtIndex(row)) {
            if (!changed && myBeforeChange) {
                myBeforeChange();
            }
            myRenamer.clearDestinationSetByHand(row);
            changed = true;
        }
    }
    if (changed) {
        emit methodNamesWanted();
    }
}

bool NamesByHand::importList(const QString& path)
{
    // Clearing first keeps an earlier import's words from standing as the report of this one.
    myStrLastReport.clear();
    const QString name = lastPathComponent(path);
    const std::optional<NameListRead> list = readNameListFile(path);
    if (!list) {
        myStrLastReport = u"The list “%1” cannot be read."_s.arg(name);
        emit reported(myStrLastReport);
        return false;
    }
    const NameListRead& read = *list;
    if (read.error) {
        // A line number above 0 points at one line; otherwise the error concerns the list as a
        // whole. The number is filled in first, then name and message in one arg() call, so a "%3"
        // inside a file name is not taken for a placeholder.
        myStrLastReport = read.error->line > 0
            ? u"Nothing was changed: line %1 of “%2” is wrong: %3."_s.arg(read.error->line)
                  .arg(name, read.error->message)
            : u"Nothing was changed: “%1” is wrong: %2."_s.arg(name, read.error->message);
        emit reported(myStrLastReport);
        return false;
    }

    const FilesRenamer::RowsOfList named = myRenamer.rowsNamedBy(read.entries);
    const QList<int>& notInWindow = named.linesNotFound;
    // Unknown rows do not stop the import: the matching ones are still applied below.
    if (!notInWindow.isEmpty()) {
        myStrLastReport = (notInWindow.size() == 1
                ? u"Line %1 of “%2” names an item that is not in the list, so it was left out."_s
                : u"Lines %1 of “%2” name items that are not in the list, so they were left out."_s)
                              .arg(lineNumbers(notInWindow), name);
    }
    // With no matching row the hook and the reload are skipped, and the import returns false with
    // just the report.
    if (!named.names.empty()) {
        if (myBeforeChange) {
            myBeforeChange();
        }
        int result = PPS_NO_NAME;
        myModel->reloadData([&] { result = myRenamer.setDestinationsFromList(named.names); });
        emit namesChanged(result);
    }
    if (!myStrLastReport.isEmpty()) {
        emit reported(myStrLastReport);
    }
    return !named.names.empty();
}

// Writes one entry per row in list order, with both absolute paths and the word for the row's
// state.
bool NamesByHand::exportList(const QString& path) const
{
    std::vector<NameListRow> rows;
    const int count = myRenamer.countOfAddedPaths();
    rows.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row) {
        const RenamedPathPair* pair = myRenamer.pathPairAtIndex(row);
        rows.push_back({ pair->absoluteSourcePath(), pair->absoluteDestinationPath(),
            pathPairStateWord(pair->pathPairState()) });
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed export
    // leaves an existing file intact. An error during write() makes commit() return false, which
    // is why write() is not checked.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(writeNameList(rows));
    return file.commit();
}

bool NamesByHand::eventFilter(QObject* watched, QEvent* event)
{
    // While an editor is open it has the keys; the table sees none of them.
    if (watched == myTable && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter)
            && myTable->currentIndex().isValid()) {
            editRow(myTable->currentIndex().row());
            // The key is used up here, so the view does not act on it as well. Without a current
            // row it passes on as usual.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void NamesByHand::editRow(int row)
{
    const QModelIndex index = myModel->index(row, FilesTableModel::ColumnNew);
    if (index.isValid()) {
        // The edit ends in a change of the list. Work on a copy of it,
        // ending first, would reset the table, and the reset closes the
        // editor with what was typed.
        if (myBeforeChange) {
            myBeforeChange();
        }
        myTable->setCurrentIndex(index);
        // An explicit edit() call opens the editor even though the view's own triggers are
        // switched off.
        myTable->edit(index);
    }
}

void NamesByHand::chooseListToImport()
{
    const QString path = QFileDialog::getOpenFileName(myWindow, u"New Names from a List"_s, myStrLastFolder,
        u"Lists of names (*.csv *.tsv *.tab *.txt);;All files (*)"_s);
    // A cancelled dialog gives an empty path. Import and export share the remembered folder, which
    // is updated even if reading the list then fails; importList() reports that itself.
    if (!path.isEmpty()) {
        myStrLastFolder = stringByDeletingLastPathComponent(path);
        importList(path);
    }
}

void NamesByHand::chooseFileToExport()
{
    const QString path = QFileDialog::getSaveFileName(myWindow, u"Export List"_s,
        stringByAppendingPathComponent(myStrLastFolder, u"names.csv"_s), u"CSV (*.csv)"_s);
    if (!path.isEmpty()) {
        myStrLastFolder = stringByDeletingLastPathComponent(path);
        if (!exportList(path)) {
            emit reported(u"The list could not be written to “%1”."_s.arg(lastPathComponent(path)));
        }
    }
}

void NamesByHand::showContextMenu(const QPoint& position)
{
    const QModelIndex index = myTable->indexAt(position);
    if (!index.isValid()) {
        return;
    }
    // A right-click inside a selection keeps it, so the action can serve several rows; a click
    // elsewhere moves to the clicked row first.
    if (!myTable->selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        myTable->setCurrentIndex(index);
    }
    bool anySetByHand = false;
    for (const QModelIndex& selected : myTable->selectionModel()->selectedRows()) {
        anySetByHand = anySetByHand || myRenamer.destinationSetByHandAtIndex(selected.row());
    }
    // The clicked row is checked too because it may be current without being in selectedRows(),
    // the case the action's own fallback covers.
    anySetByHand = anySetByHand || myRenamer.destinationSetByHandAtIndex(index.row());
    myActionUseMethodName->setEnabled(anySetByHand);
    QMenu menu(myTable);
    QAction* edit = menu.addAction(u"Edit New Name"_s);
    menu.addAction(myActionUseMethodName);
    // exec() waits for the choice. The method-name action runs through its own triggered signal,
    // so just the edit action is compared, and a dismissed menu returns null, which matches
    // neither.
    if (menu.exec(myTable->viewport()->mapToGlobal(position)) == edit) {
        editRow(index.row());
    }
}

} // namespace velno
