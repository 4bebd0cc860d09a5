#include "app/VelnoController.h"

#include "engine/FilesRenamer.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

namespace velno {

void VelnoController::setButtonToTableView()
{
    // The tick column draws its check box through the model's CheckStateRole.
    // QTableView has no spacing between cells; the rows get the height of
    // the text plus room above and below instead.
    QHeaderView* header = myTblviewFilesList->horizontalHeader();
    header->setSectionResizeMode(FilesTableModel::ColumnOnOff, QHeaderView::Fixed);
    header->resizeSection(FilesTableModel::ColumnOnOff, 36);
    header->setSectionResizeMode(FilesTableModel::ColumnOld, QHeaderView::Stretch);
    header->setSectionResizeMode(FilesTableModel::ColumnNew, QHeaderView::Stretch);
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    // A fixed row height keeps the view from measuring rows it does not show.
    QHeaderView* rows = myTblviewFilesList->verticalHeader();
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(myTblviewFilesList->fontMetrics().height() + 2 + 4);
    myTblviewFilesList->setSortingEnabled(false);
}

int VelnoController::numberOfRowsInTableView() const
{
    return myFrRenamer->countOfAddedPaths();
}

QVariant VelnoController::objectValueForTableColumn(const QString& column, int row) const
{
    if (column == QLatin1String("ON_OFF")) {
        return myFrRenamer->actualRenamingAtIndex(row) ? 1 : 0;
    }
    const QString path = column == QLatin1String("OLD") ? myFrRenamer->relativeSourcePathAtIndex(row)
                                                        : myFrRenamer->relativeDestinationPathAtIndex(row);
    // As the disk holds it, folders joined with "/".
    return path;
}

void VelnoController::setObjectValue(const QVariant& value, const QString& column, int row)
{
    if (column == QLatin1String("ON_OFF")) {
        myFrRenamer->setActualRenaming(value.toInt() == 1, row);
    }
}

void VelnoController::willDisplayCell(TableCell* cell, const QString& column, int row) const
{
    if (column == QLatin1String("ON_OFF")) {
        const int state = myFrRenamer->pathPairStateAtIndex(row);
        cell->enabled = state == PPS_VALID || state == PPS_CASE_ONLY;
    }
}

void VelnoController::sortFilesOfList(int tag)
{
    myTableModel->reloadData([&] { callingEngine([&] { myFrRenamer->sortPathPairsOrderBy(tag); }); });
    // The rows keep their names, but numbering would give them others now.
    listChanged();
}

} // namespace velno
