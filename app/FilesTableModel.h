#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <functional>

namespace velno {

// What the data source may change about a cell before it is drawn.
struct TableCell
{
    bool enabled = true;
    bool editable = false;
};

// What the last rename run did with a row, shown beside its new name; after
// a preview, why a row is refused, or a tip alone (kind None) where another
// row frees its new name.
struct RowMark
{
    enum Kind
    {
        None,
        Renamed,
        Failed,
        // A preview refused the row's new name.
        Refused,
    };
    Kind kind = None;
    QString toolTip;
};

// The answers behind the file table, asked at drawing time. Columns are
// named by their identifiers.
class FilesTableDataSource
{
public:
    virtual ~FilesTableDataSource() = default;
    virtual int numberOfRowsInTableView() const = 0;
    virtual QVariant objectValueForTableColumn(const QString& column, int row) const = 0;
    virtual void setObjectValue(const QVariant& value, const QString& column, int row) = 0;
    virtual void willDisplayCell(TableCell* cell, const QString& column, int row) const = 0;
    virtual RowMark markOfRow(int row) const
    {
        (void)row;
        return {};
    }
    // The text an editor of a cell that willDisplayCell made editable
    // starts from.
    virtual QString editTextForTableColumn(const QString& column, int row) const
    {
        (void)column;
        (void)row;
        return {};
    }
    // Whether the row's new name was given by hand rather than by the method.
    virtual bool isNewNameSetByHand(int row) const
    {
        (void)row;
        return false;
    }
    // Whether the new names shown no longer follow from the controls: the
    // column is greyed and says so until the next preview.
    virtual bool newNamesStale() const { return false; }
};

// The model of the file table (a QTableView): a thin adapter that holds no
// row of its own and asks the data source for exactly the cells the view
// asks about, so a list of any length costs only what is on screen. A row is
// a view index of the rename list: no proxy, no sorting by the header.
class FilesTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column : int
    {
        ColumnOnOff,
        ColumnOld,
        ColumnNew,
        ColumnCount
    };
    // headerData() of this role gives a column's identifier.
    static constexpr int ColumnIdentifierRole = Qt::UserRole + 1;

    static QString identifierOfColumn(int column);

    explicit FilesTableModel(FilesTableDataSource* dataSource, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Announces a change of the list to the view: the reset begins before
    // the change is made and ends after it, so the view never asks about a
    // row in between.
    void reloadData(const std::function<void()>& change = {});
    // Announces new marks of every row, leaving the rows and the view's
    // place in them as they are.
    void reloadMarks();
    // Announces that the new names went stale or fresh again.
    void reloadStaleness();

private:
    QVariant checkState(const QModelIndex& index) const;
    QVariant displayText(const QModelIndex& index) const;
    QVariant markIcon(const QModelIndex& index) const;
    QVariant toolTip(const QModelIndex& index) const;
    QVariant foreground(const QModelIndex& index) const;

    FilesTableDataSource* myDataSource;
    mutable QIcon myIconRenamed;
    mutable QIcon myIconFailed;
    mutable QIcon myIconRefused;
};

} // namespace velno
