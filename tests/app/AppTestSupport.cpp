/*
 * Drives a VelnoController through its own widgets for tests, with HOME and the config folder
 * redirected to the environment's own folders. A controller comes from startController, which must
 * be called while the AppEnvironment is alive; the free helpers then add files, pick a method and
 * click, and read names back from the table model. PreviewedRun chains these steps up to a
 * finished preview. The settings file can be written before a start, read back as bytes, or
 * checked through a second process that inherits the redirected variables.
 */
#include "tests/app/AppTestSupport.h"

#include "tests/app/PrefsDump.h"

#include "app/ControlValues.h"
#include "app/MethodPanels.h"
#include "platform/LocalizedStrings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>

namespace velno::test {

// The old values are saved in the initializer list, before the body overwrites them, so the
// destructor can put them back.
AppEnvironment::AppEnvironment()
    : mySavedConfig(qgetenv("XDG_CONFIG_HOME"))
    , mySavedHome(qgetenv("HOME"))
{
    qputenv("XDG_CONFIG_HOME", myConfig.path().toUtf8());
    qputenv("HOME", myHome.path().toUtf8());
}

AppEnvironment::~AppEnvironment()
{
    qputenv("XDG_CONFIG_HOME", mySavedConfig);
    qputenv("HOME", mySavedHome);
}

QString AppEnvironment::storePath() const
{
    return myConfig.path() + QStringLiteral("/velno/velno.ini");
}

void AppEnvironment::writeStore(const QByteArray& iniText) const
{
    QDir().mkpath(myConfig.path() + QStringLiteral("/velno"));
    QFile file(storePath());
    // WriteOnly truncates, so the text replaces the whole store. A failed ASSERT leaves only this
    // function; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(iniText);
}

QByteArray AppEnvironment::readStore() const
{
    QFile file(storePath());
    // A missing store and an empty one both read as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<VelnoController> AppEnvironment::startController(std::time_t launchTime)
{
    auto controller = std::make_unique<VelnoController>();
    // The handler holds a pointer to this environment, so the environment must outlive the
    // controller.
    controller->setQuitHandler([this] { ++myQuitRequests; });
    controller->setLaunchTimeSource([launchTime] { return launchTime; });
    controller->setAfterRenamingDelay(std::chrono::milliseconds(0));
    // Every preview and intake ends before the call that asked for it
    // returns, as the tests read the table right after.
    controller->setForegroundWait(std::chrono::milliseconds::max());
    // Comes last, so that the handlers, launch time and waits above are already set when it runs.
    controller->awakeFromNib();
    return controller;
}

QJsonObject AppEnvironment::restoredInNewProcess() const
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({ QString::fromLatin1(prefsDumpOption) });
    // Keeps messages on standard error out of the JSON read from standard output.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start();
    // waitForFinished is also false when the child never started. Either way the test is marked
    // failed and gets an empty object.
    if (!child.waitForFinished(30000) || child.exitCode() != 0) {
        ADD_FAILURE() << "the second process failed: " << child.readAllStandardError().toStdString();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(child.readAllStandardOutput()).object();
}

// Tries seeds from 1 upwards until the first draw fits: a draw of 40 gives 40 % 20 == 0 and suits
// true, 41 leaves 1 and suits false. The search reseeds the process-wide generator.
std::time_t launchTimeDrawing(bool zero)
{
    for (std::time_t t = 1;; ++t) {
        std::srand(static_cast<unsigned>(t));
        if ((std::rand() % 20 == 0) == zero) {
            return t;
        }
    }
}

QStringList defaultExtensions()
{
    return { QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("mov"),
        QStringLiteral("mpg"), QStringLiteral("mp3"), QStringLiteral("txt"), QStringLiteral("html") };
}

QStringList column(const VelnoController& c, int columnIndex)
{
    QStringList values;
    const FilesTableModel* model = c.tableModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        values.append(model->index(row, columnIndex).data().toString());
    }
    return values;
}

QStringList newNames(const VelnoController& c)
{
    return column(c, FilesTableModel::ColumnNew);
}

QStringList itemsOf(const QComboBox* comboBox)
{
    QStringList items;
    for (int i = 0; i < comboBox->count(); ++i) {
        items.append(comboBox->itemText(i));
    }
    return items;
}

QWidget* shownPanel(const VelnoController& c)
{
    return c.methodPanels().shownPanel();
}

void chooseFromPopup(QComboBox* popup, int tag)
{
    const int index = popup->findData(tag);
    ASSERT_GE(index, 0) << "no item tagged " << tag;
    popup->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is
    // emitted by hand.
    emit popup->activated(index);
}

void choose(VelnoController& c, StepMethod method)
{
    chooseFromPopup(c.myPubtnRenamingMethods, int(method));
}

void setChecked(QAbstractButton* button, bool on)
{
    setStateOf(button, on ? 1 : 0);
}

void clickShowNewNames(VelnoController& c)
{
    QTest::mouseClick(
        c.myWindowMain->findChild<QPushButton*>(QStringLiteral("myBtnShowNewNames")), Qt::LeftButton);
}

void clickOkay(VelnoController& c)
{
    QTest::mouseClick(
        c.myWindowErrorMessage->findChild<QPushButton*>(QStringLiteral("myBtnErrorMessageOkay")),
        Qt::LeftButton);
}

void addFiles(VelnoController& c, const TestDir& dir, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names) {
        paths.append(dir.absolute(name));
    }
    c.addSourcePaths(paths);
}

QString text(const char* key)
{
    const QString value = localizedStringForKey(QLatin1String(key));
    // A lookup that returns the key itself counts as a missing text; the test fails but continues
    // with the key.
    EXPECT_NE(value, QLatin1String(key)) << "no text for " << key;
    return value;
}

PreviewedRun::PreviewedRun(AppEnvironment& env, const QStringList& names, bool clearAfterwards)
{
    files.createFiles(names);
    c = env.startController();
    (clearAfterwards ? c->myBtnclPrefClearListAutomatically : c->myBtnclPrefQuitApplication)
        ->setChecked(true);
    addFiles(*c, files, names);
    choose(*c, StepMethod::Prepend);
    c->myTxtfldAddCharCharacters->setText(QStringLiteral("x"));
    clickShowNewNames(*c);
    // EXPECT rather than ASSERT, as a constructor cannot use the fatal form, which returns a
    // value-less result.
    EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
}

} // namespace velno::test
