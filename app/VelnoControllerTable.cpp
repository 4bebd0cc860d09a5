#include "app/VelnoController.h"

#include "app/MethodPanels.h"
#include "app/NamesByHand.h"
#include "engine/FilesRenamer.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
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
    // Work running on a copy of the list would drop the change.
    cancelWork();
    if (column == QLatin1String("ON_OFF")) {
        myFrRenamer->setActualRenaming(value.toInt() == 1, row);
    } else if (column == QLatin1String("NEW")) {
        myNamesByHand->setNameOfRow(value.toString(), row);
    }
}

QString VelnoController::editTextForTableColumn(const QString& column, int row) const
{
    return column == QLatin1String("NEW") ? myNamesByHand->editTextOfRow(row) : QString();
}

bool VelnoController::isNewNameSetByHand(int row) const
{
    return myFrRenamer->destinationSetByHandAtIndex(row);
}

void VelnoController::namesByHandDidChange(int result)
{
    // Names given by hand are part of what the table shows as the preview:
    // the run result follows them, and with no preview yet they stand for
    // one of what the controls say now.
    if (!myPreviewedRequest) {
        myPreviewedRequest = currentRecipe();
        myBPreviewStale = false;
        myBListChangedSincePreview = false;
    }
    myIPreviewResult = result;
    myBShowingRunOutcomes = false;
    updateRenameButton();
}

void VelnoController::willDisplayCell(TableCell* cell, const QString& column, int row) const
{
    if (column == QLatin1String("ON_OFF")) {
        const int state = myFrRenamer->pathPairStateAtIndex(row);
        cell->enabled = state == PPS_VALID || state == PPS_CASE_ONLY;
    } else if (column == QLatin1String("NEW")) {
        cell->editable = row >= 0 && row < myFrRenamer->countOfAddedPaths();
    }
}

void VelnoController::sortFilesOfList(int tag)
{
    cancelWork();
    myTableModel->reloadData([&] { callingEngine([&] { myFrRenamer->sortPathPairsOrderBy(tag); }); });
    // The rows keep their names, but numbering would give them others now.
    listChanged();
}

} // namespace velno
