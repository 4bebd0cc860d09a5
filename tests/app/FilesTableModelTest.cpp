/*
 * Checks the table model against a data source that makes up its rows and records which ones it is
 * asked about. The model fetches names and ticks from the source by column identifier, lets it
 * adjust a cell before display, and passes tick changes back to it. Row counts change through
 * reloadData, so that attached views and testers learn of them. The last test uses the record to
 * show that drawing a huge table touches only the rows on screen.
 */
#include "app/FilesTableModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QSet>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace velno::test {
namespace {

// Rows made up on demand: row r is "f<r>", ticked and enabled when r is even.
// Counts which rows it was asked about.
class CountingDataSource : public FilesTableDataSource
{
public:
    int rows = 0;
    // Mutable because the questions come through const methods, which still have to be recorded.
    mutable QSet<int> rowsAsked;
    // Only the ticks taken away are kept, so 100000 rows need no storage of their own.
    QSet<int> unticked;

    int numberOfRowsInTableView() const override { return rows; }
    QVariant objectValueForTableColumn(const QString& column, int row) const override
    {
        rowsAsked.insert(row);
        if (column == QLatin1String("ON_OFF")) {
            // An odd row is 0 whatever was set; an even one is 1 until it is unticked.
            return row % 2 == 0 && !unticked.contains(row) ? 1 : 0;
        }
        return (column == QLatin1String("OLD") ? QStringLiteral("f%1") : QStringLiteral("g%1")).arg(row);
    }
    void setObjectValue(const QVariant& value, const QString& column, int row) override
    {
        if (column == QLatin1String("ON_OFF") && value.toInt() == 0) {
            unticked.insert(row);
        } else if (column == QLatin1String("ON_OFF")) {
            unticked.remove(row);
        }
    }
    // Counts as a question too, so rows asked only for their look are recorded as well.
    void willDisplayCell(TableCell* cell, const QString& column, int row) const override
    {
        rowsAsked.insert(row);
        if (column == QLatin1String("ON_OFF")) {
            cell->enabled = row % 2 == 0;
        }
    }
};

TEST(FilesTableModelTest, PassesTheModelTesterThroughResetsAndTicks)
{
    CountingDataSource source;
    FilesTableModel model(&source);
    // In Fatal mode the tester ends the process at the first broken model rule, so the test needs
    // no checks of its own for them.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The row count changes inside the callback, where the model can announce it. Set outside, it
    // would differ from what the tester was last told.
    model.reloadData([&] { source.rows = 5; });
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_TRUE(
        model.setData(model.index(2, FilesTableModel::ColumnOnOff), Qt::Unchecked, Qt::CheckStateRole));
    model.reloadData([&] { source.rows = 0; });
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(FilesTableModelTest, AnswersEachColumnByItsIdentifier)
{
    CountingDataSource source;
    source.rows = 3;
    FilesTableModel model(&source);
    const char* identifiers[] = { "ON_OFF", "OLD", "NEW" };
    for (int column = 0; column < FilesTableModel::ColumnCount; ++column) {
        EXPECT_EQ(model.headerData(column, Qt::Horizontal, FilesTableModel::ColumnIdentifierRole).toString(),
            QLatin1String(identifiers[column]));
    }
    EXPECT_EQ(model.index(1, FilesTableModel::ColumnOld).data().toString(), QStringLiteral("f1"));
    EXPECT_EQ(model.index(1, FilesTableModel::ColumnNew).data().toString(), QStringLiteral("g1"));
    // The tick column gives no display text and the name columns give no check state; otherwise a
    // view would draw a number beside the box, or a box beside each name.
    EXPECT_FALSE(model.index(1, FilesTableModel::ColumnOnOff).data().isValid());
    EXPECT_FALSE(model.index(1, FilesTableModel::ColumnOld).data(Qt::CheckStateRole).isValid());

    struct Case
    {
        int row;
        Qt::CheckState state;
        bool enabled;
    };
    const Case cases[] = { { 0, Qt::Checked, true }, { 1, Qt::Unchecked, false } };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.row);
        const QModelIndex tick = model.index(testCase.row, FilesTableModel::ColumnOnOff);
        EXPECT_EQ(tick.data(Qt::CheckStateRole).toInt(), testCase.state);
        EXPECT_EQ(model.flags(tick).testFlag(Qt::ItemIsEnabled), testCase.enabled);
        // A disabled tick keeps its box: row 1 is still checkable by kind, and only the missing
        // enabled flag stops the user.
        EXPECT_TRUE(model.flags(tick).testFlag(Qt::ItemIsUserCheckable));
        EXPECT_FALSE(model.flags(model.index(testCase.row, FilesTableModel::ColumnOld))
                         .testFlag(Qt::ItemIsUserCheckable));
    }
}

TEST(FilesTableModelTest, ATickChangeIsAnnouncedForTheTickOnly)
{
    CountingDataSource source;
    source.rows = 3;
    FilesTableModel model(&source);
    QList<QList<int>> roles;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex&, const QModelIndex&, const QList<int>& changed) { roles.append(changed); });
    const QModelIndex tick = model.index(0, FilesTableModel::ColumnOnOff);
    EXPECT_TRUE(model.setData(tick, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(tick.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Naming the one role tells views that the texts are unchanged. The list also shows that a
    // single signal was sent.
    EXPECT_EQ(roles, QList<QList<int>>({ { Qt::CheckStateRole } }));
    // Old names cannot be edited: setData refuses and must send no signal, so the count stays 1.
    EXPECT_FALSE(model.setData(model.index(0, FilesTableModel::ColumnOld), QStringLiteral("x")));
    EXPECT_EQ(roles.size(), 1);
}

TEST(FilesTableModelTest, AHundredThousandRowsCostOnlyTheRowsOnScreen)
{
    CountingDataSource source;
    source.rows = 100000;
    FilesTableModel model(&source);
    QTableView view;
    // Fixed heights let the view work out positions without asking rows for their size; sizing to
    // contents would query rows and spoil the count.
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(20);
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // grab() paints at once, so the questions have been asked before they are counted.
    view.grab();
    // The 2 covers rows cut off at the top and bottom edge: a viewport 380 high may ask for 380 /
    // 20 + 2 = 21 rows.
    const auto visibleRows = [&] { return view.viewport()->height() / 20 + 2; };
    EXPECT_LE(source.rowsAsked.size(), visibleRows()) << "rows asked: " << source.rowsAsked.size();

    // Forgets the rows at the top, so the second count covers only the jump to the end and shows
    // that the rows between were skipped.
    source.rowsAsked.clear();
    view.scrollToBottom();
    view.grab();
    EXPECT_LE(source.rowsAsked.size(), visibleRows());
    // 99999 is the last row; without this check a view that never scrolled would pass too.
    EXPECT_TRUE(source.rowsAsked.contains(99999));
}

} // namespace
} // namespace velno::test
