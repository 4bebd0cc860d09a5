// Names given by hand in the window: one cell edited, a list read in, the
// list exported, through the real table and actions.
#include "app/NamesByHand.h"

#include "app/FilesTableModel.h"
#include "app/VelnoController.h"
#include "engine/FilesRenamer.h"
#include "engine/UndoRenamer.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TemporaryStateHome.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace velno::test {
namespace {

using namespace Qt::StringLiterals;

// The controller under test is a local of each test, so it is destroyed before the files and
// environment held here.
class NamesByHandTest : public ::testing::Test
{
protected:
    AppEnvironment env;
    TestDir files;

    // Opening with WriteOnly empties a file that already exists, which the export test relies on
    // when it writes plan.csv a second time. The QFile goes out of scope at the end, which flushes
    // and closes it before importList reads it. A failed ASSERT here returns from this helper
    // only; the calling test goes on.
    void writeList(const QString& name, const QByteArray& text) const
    {
        QFile file(files.absolute(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST_F(NamesByHandTest, AnEditedCellIsValidatedAtOnceAndKeptByLaterPreviewsUntilCleared)
{
    files.createFiles({ u"a.txt"_s, u"b.txt"_s, u"c.txt"_s });
    std::unique_ptr<VelnoController> c = env.startController();
    addFiles(*c, files, { u"a.txt"_s, u"b.txt"_s, u"c.txt"_s });
    choose(*c, StepMethod::Upper);
    clickShowNewNames(*c);

    // F2 on a row opens the editor on its new name, whatever column is current.
    QTableView* table = c->myTblviewFilesList;
    table->setFocus();
    table->setCurrentIndex(c->tableModel()->index(1, FilesTableModel::ColumnOld));
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The editor starts from the proposed name, B.txt from the upper-case method, and not from the
    // old name b.txt.
    EXPECT_EQ(editor->text(), u"B.txt"_s);
    editor->setText(u"Special.txt"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits a moment after the key.
    QCoreApplication::processEvents();

    EXPECT_EQ(newNames(*c), (QStringList { u"A.txt"_s, u"Special.txt"_s, u"C.txt"_s }));
    EXPECT_EQ(
        c->tableModel()->index(1, FilesTableModel::ColumnNew).data(Qt::FontRole).value<QFont>().italic(),
        true);
    EXPECT_TRUE(c->myBtnRenameNow->isEnabled());

    // An edit onto another row's name refuses the run at once.
    c->tableModel()->setData(c->tableModel()->index(2, FilesTableModel::ColumnNew), u"A.txt"_s, Qt::EditRole);
    // Row 2 was edited, yet the state is read at row 0: one edit has to bring the states of the
    // other rows up to date too.
    EXPECT_EQ(c->renamer().pathPairStateAtIndex(0), PPS_DUPLICATE);
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    // Hands row 2 back to the method. Otherwise the typed A.txt would be kept by the next preview,
    // just as Special.txt is.
    c->namesByHand().useMethodNamesAgain({ 2 });

    choose(*c, StepMethod::Lower);
    clickShowNewNames(*c);
    // A typed name is not passed through the method: lower case would have made it special.txt.
    EXPECT_EQ(newNames(*c), (QStringList { u"a.txt"_s, u"Special.txt"_s, u"c.txt"_s }));
    // The action works on the selected rows, so the row is selected before it is triggered. The
    // method's name for it, b.txt, is checked after the next preview.
    c->myTblviewFilesList->selectRow(1);
    c->namesByHand().useMethodNameAction()->trigger();
    clickShowNewNames(*c);
    EXPECT_EQ(newNames(*c), (QStringList { u"a.txt"_s, u"b.txt"_s, u"c.txt"_s }));
}

TEST_F(NamesByHandTest, AListNamesTheRowsItKnowsAndReportsTheLinesItCannotUse)
{
    files.createFiles({ u"a.txt"_s, u"b.txt"_s, u"c.txt"_s });
    std::unique_ptr<VelnoController> c = env.startController();
    addFiles(*c, files, { u"a.txt"_s, u"b.txt"_s, u"c.txt"_s });

    writeList(u"broken.csv"_s, "a.txt,x.txt\n\"b.txt,y.txt\n");
    EXPECT_FALSE(c->namesByHand().importList(files.absolute(u"broken.csv"_s)));
    EXPECT_TRUE(c->namesByHand().lastReport().contains(u"line 2"_s))
        << c->namesByHand().lastReport().toStdString();
    EXPECT_EQ(newNames(*c), (QStringList { QString(), QString(), QString() }));

    writeList(
        u"names.csv"_s, "old path,new name\nb.txt,Bee.txt\nmissing.txt,m.txt\na.txt,Ay.txt\nz.txt,z2.txt\n");
    EXPECT_TRUE(c->namesByHand().importList(files.absolute(u"names.csv"_s)));
    EXPECT_EQ(newNames(*c), (QStringList { u"Ay.txt"_s, u"Bee.txt"_s, u"c.txt"_s }))
        << "a row the list does not name keeps its name";
    EXPECT_EQ(c->renamer().pathPairStateAtIndex(2), PPS_UNCHANGED);
    EXPECT_TRUE(c->namesByHand().lastReport().contains(u"Lines 3, 5"_s))
        << c->namesByHand().lastReport().toStdString();
    EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
}

TEST_F(NamesByHandTest, AnExportEditedAndReadBackRenamesAndUndoes)
{
    TemporaryStateHome state;
    files.createFiles({ u"one.txt"_s, u"two, three.txt"_s });
    std::unique_ptr<VelnoController> c = env.startController();
    addFiles(*c, files, { u"one.txt"_s, u"two, three.txt"_s });
    choose(*c, StepMethod::Upper);
    clickShowNewNames(*c);

    const QString exported = files.absolute(u"plan.csv"_s);
    // Both names differ from the old ones in letter case alone, hence the state "case only". The
    // comma in the second name puts its two paths in quotes, while the first row needs none.
    ASSERT_TRUE(c->namesByHand().exportList(exported));
    QByteArray text = files.readFile(u"plan.csv"_s);
    const QByteArray folder = files.absolute().toUtf8();
    EXPECT_EQ(text,
        "old path,new path,state\n" + folder + "/one.txt," + folder + "/ONE.txt,case only\n\"" + folder
            + "/two, three.txt\",\"" + folder + "/TWO, THREE.txt\",case only\n");
    // As a spreadsheet would have it after one cell was changed.
    text.replace("/ONE.txt", "/first.txt");
    // The state column of the edited row still says "case only", which first.txt no longer is; the
    // import must accept the row all the same.
    writeList(u"plan.csv"_s, text);

    // Emptying and refilling the list drops the names of the earlier preview, so those checked
    // after the import can come from the file alone.
    c->clearList();
    addFiles(*c, files, { u"one.txt"_s, u"two, three.txt"_s });
    ASSERT_TRUE(c->namesByHand().importList(exported));
    EXPECT_EQ(newNames(*c), (QStringList { u"first.txt"_s, u"TWO, THREE.txt"_s }));
    c->myBtnRenameNow->click();
    EXPECT_TRUE(files.exists(u"first.txt"_s));
    EXPECT_TRUE(files.exists(u"TWO, THREE.txt"_s));

    EXPECT_EQ(UndoRenamer::undoLastRun().restored, 2);
    EXPECT_TRUE(files.exists(u"one.txt"_s));
    EXPECT_TRUE(files.exists(u"two, three.txt"_s));
}

} // namespace
} // namespace velno::test
