/*
 * Adapts a data source of rows and named columns to Qt's table view. No row is stored here: data()
 * and flags() turn a cell index into a column identifier and a row, and ask the source when the
 * view asks. Edits take the way back through setData(). The view learns of changes only by
 * signals, so a change to the source's rows must be made inside reloadData(), and new marks or
 * staleness must be followed by the matching reload call.
 */
#include "app/FilesTableModel.h"

#include "platform/LocalizedStrings.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>

namespace velno {

// The data source knows columns by these strings and not by number, so changing one means changing
// the source too.
QString FilesTableModel::identifierOfColumn(int column)
{
    switch (column) {
    case ColumnOnOff:
        return QStringLiteral("ON_OFF");
    case ColumnOld:
        return QStringLiteral("OLD");
    case ColumnNew:
        return QStringLiteral("NEW");
    default:
        return QString();
    }
}

FilesTableModel::FilesTableModel(FilesTableDataSource* dataSource, QObject* parent)
    : QAbstractTableModel(parent)
    , myDataSource(dataSource)
{ }

int FilesTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : myDataSource->numberOfRowsInTableView();
}

int FilesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FilesTableModel::data(const QModelIndex& index, int role) const
{
    // Besides indexes of other models, this stops a row at or past rowCount(), so an index kept
    // from a longer list does not reach the data source.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QVariant();
    }
    switch (role) {
    case Qt::CheckStateRole:
        return checkState(index);
    case Qt::DisplayRole:
        return displayText(index);
    case Qt::DecorationRole:
        return markIcon(index);
    case Qt::ToolTipRole:
        return toolTip(index);
    case Qt::EditRole:
        return index.column() == ColumnNew
            ? QVariant(myDataSource->editTextForTableColumn(identifierOfColumn(ColumnNew), index.row()))
            : QVariant();
    case Qt::FontRole:
        if (index.column() == ColumnNew && myDataSource->isNewNameSetByHand(index.row())) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return QVariant();
    case Qt::ForegroundRole:
        return foreground(index);
    default:
        return QVariant();
    }
}

QVariant FilesTableModel::checkState(const QModelIndex& index) const
{
    if (index.column() != ColumnOnOff) {
        return QVariant();
    }
    const QVariant value
        = myDataSource->objectValueForTableColumn(identifierOfColumn(ColumnOnOff), index.row());
    // The source speaks 1 and 0 while Qt::Checked is 2. Only exactly 1 becomes a tick; an invalid
    // answer or another number shows an empty box.
    return value.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
}

QVariant FilesTableModel::displayText(const QModelIndex& index) const
{
    if (index.column() == ColumnOnOff) {
        return QVariant();
    }
    return myDataSource->objectValueForTableColumn(identifierOfColumn(index.column()), index.row())
        .toString();
}

QVariant FilesTableModel::markIcon(const QModelIndex& index) const
{
    if (index.column() != ColumnNew) {
        return QVariant();
    }
    switch (myDataSource->markOfRow(index.row()).kind) {
    case RowMark::Renamed:
        // The icon is fetched from the style on first use and kept, since the view asks for it
        // again on repaints. The member is mutable because data() is const.
        if (myIconRenamed.isNull()) {
            myIconRenamed = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
        }
        return myIconRenamed;
    case RowMark::Failed:
        if (myIconFailed.isNull()) {
            myIconFailed = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
        }
        return myIconFailed;
    case RowMark::Refused:
        if (myIconRefused.isNull()) {
            myIconRefused = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        }
        return myIconRefused;
    case RowMark::None:
        break;
    }
    return QVariant();
}

QVariant FilesTableModel::toolTip(const QModelIndex& index) const
{
    if (index.column() == ColumnNew) {
        // The stale hint comes before the mark's tip, which belongs to names that no longer follow
        // from the controls. With neither, the tip repeats the cell's text, which helps where a
        // narrow column cuts it short.
        if (myDataSource->newNamesStale()) {
            return localizedStringForKey(QStringLiteral("PreviewStaleHint"));
        }
        const RowMark mark = myDataSource->markOfRow(index.row());
        if (!mark.toolTip.isEmpty()) {
            return mark.toolTip;
        }
    }
    return displayText(index);
}

QVariant FilesTableModel::foreground(const QModelIndex& index) const
{
    if (index.column() != ColumnNew || !myDataSource->newNamesStale()) {
        return QVariant();
    }
    // Read from the application palette at each call, so the grey follows a change of colours.
    return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
}

bool FilesTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return false;
    }
    if (index.column() == ColumnNew && role == Qt::EditRole) {
        // The data source announces what changed: a new name may change
        // other rows' states too.
        myDataSource->setObjectValue(value.toString(), identifierOfColumn(ColumnNew), index.row());
        return true;
    }
    if (index.column() != ColumnOnOff || role != Qt::CheckStateRole) {
        return false;
    }
    // The view sends Qt::Checked (2) or Qt::Unchecked (0); the source gets 1 or 0, the same
    // numbers checkState() reads back.
    const bool on = value.toInt() == Qt::Checked;
    myDataSource->setObjectValue(on ? 1 : 0, identifierOfColumn(ColumnOnOff), index.row());
    // The row may refuse the tick; the view shows what it then holds.
    emit dataChanged(index, index, { Qt::CheckStateRole });
    return true;
}

Qt::ItemFlags FilesTableModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return Qt::NoItemFlags;
    }
    if (index.column() == ColumnNew) {
        TableCell cell;
        // The cell starts out not editable, so a source that leaves it alone keeps the name
        // read-only.
        myDataSource->willDisplayCell(&cell, identifierOfColumn(ColumnNew), index.row());
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable
            | (cell.editable ? Qt::ItemIsEditable : Qt::NoItemFlags);
    }
    if (index.column() != ColumnOnOff) {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    TableCell cell;
    myDataSource->willDisplayCell(&cell, identifierOfColumn(ColumnOnOff), index.row());
    // Without ItemIsEnabled the box is still drawn, but greyed, and a click does not change it.
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    if (cell.enabled) {
        flags |= Qt::ItemIsEnabled;
    }
    return flags;
}

QVariant FilesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        // For the vertical header the base class numbers the rows from 1.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == ColumnIdentifierRole) {
        return identifierOfColumn(section);
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    switch (section) {
    case ColumnOnOff:
        // The ticks need no title, and an empty text cannot come from the
        // table (a key without a text gives the key back).
        return QString();
    case ColumnOld:
        return localizedStringForKey(QStringLiteral("ColumnTitleOld"));
    // Only ColumnNew gets here, because the range was checked above. Its title depends on
    // staleness, which is why reloadStaleness() announces the header too.
    default:
        return localizedStringForKey(myDataSource->newNamesStale() ? QStringLiteral("ColumnTitleNewStale")
                                                                   : QStringLiteral("ColumnTitleNew"));
    }
}

void FilesTableModel::reloadMarks()
{
    const int rows = rowCount();
    // With no rows the last index would be row -1, which is invalid. With three, rows 0 to 2 are
    // announced.
    if (rows > 0) {
        emit dataChanged(
            index(0, ColumnNew), index(rows - 1, ColumnNew), { Qt::DecorationRole, Qt::ToolTipRole });
    }
}

void FilesTableModel::reloadStaleness()
{
    const int rows = rowCount();
    if (rows > 0) {
        emit dataChanged(
            index(0, ColumnNew), index(rows - 1, ColumnNew), { Qt::ForegroundRole, Qt::ToolTipRole });
    }
    // Outside the test for rows, since the title changes over an empty table too.
    emit headerDataChanged(Qt::Horizontal, ColumnNew, ColumnNew);
}

void FilesTableModel::reloadData(const std::function<void()>& change)
{
    // The reset must end even when the change throws, or the view stays
    // detached from the model for good.
    struct ResetEnd
    {
        FilesTableModel* model;
        ~ResetEnd() { model->endResetModel(); }
    };
    beginResetModel();
    // Created after beginResetModel(), so its destructor closes the reset once change() has
    // returned or thrown; an exception still goes on to the caller.
    const ResetEnd end { this };
    if (change) {
        change();
    }
}

} // namespace velno
