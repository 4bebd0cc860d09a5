#include "tests/app/PrefsDump.h"

#include "app/ControlValues.h"
#include "app/Stepper.h"
#include "app/VelnoController.h"
#include "engine/FilesRenamer.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>

#include <cstdio>

namespace velno::test {

namespace {

QJsonValue numberField(const QLineEdit* field, const Stepper* stepper)
{
    return QJsonArray { field->text(), stepper->value() };
}

} // namespace

int dumpRestoredControls()
{
    VelnoController c;
    c.setQuitHandler([] {});
    c.awakeFromNib();
    const auto* stack = c.myBoxSettings->findChild<QStackedWidget*>();
    QJsonObject out {
        { QStringLiteral("AddFiles"), QJsonArray { stateOf(c.myBtnAddFiles), c.renamer().addingFiles() } },
        { QStringLiteral("AddFolders"),
            QJsonArray { stateOf(c.myBtnAddFolders), c.renamer().addingFolders() } },
        { QStringLiteral("RecurseFolder"),
            QJsonArray { stateOf(c.myBtnRecursingFolder), c.renamer().recursingFolder() } },
        { QStringLiteral("SelectedMethod"),
            QJsonArray { c.myPubtnRenamingMethods->currentIndex(), stack->currentWidget()->objectName() } },
        { QStringLiteral("PrefClearListAutomatically"), stateOf(c.myBtnclPrefClearListAutomatically) },
        { QStringLiteral("PrefQuitApp"), stateOf(c.myBtnclPrefQuitApplication) },
        { QStringLiteral("PrefOpaqueLevelOfWindows"),
            QJsonArray { c.mySldrPrefOpaqueLevel->value(), c.myWindowMain->windowOpacity() } },
        { QStringLiteral("ExtensionsList"), QJsonArray::fromStringList(c.extensionsList()) },
        { QStringLiteral("ExtensionsText"), c.myTxtviewPrefExtensionsList->toPlainText() },
        { QStringLiteral("ExtensionsInBoxes"),
            QJsonArray { c.myCmbboxSeqNumExtension->count(), c.myCmboxAddOrRepExtExtension->count() } },
        { QStringLiteral("ChangeCasesPreserveExtension"), stateOf(c.myBtnChangeCasesPreserveExtension) },
        { QStringLiteral("RemvCharRangePreserveExtension"), stateOf(c.myBtnRemvCharRangePreserveExtension) },
        { QStringLiteral("RemvCharRangeFromBeginning"), stateOf(c.myBtnclRemvCharRangeFromBeginning) },
        { QStringLiteral("RemvCharRangeFromEnd"), stateOf(c.myBtnclRemvCharRangeFromEnd) },
        { QStringLiteral("RemvCharRangeFromNumber"),
            numberField(c.myTxtfldRemvCharRangeFromNumber, c.myStprRemvCharRangeFromNumber) },
        { QStringLiteral("RemvCharRangeNumOfChars"),
            numberField(c.myTxtfldRemvCharRangeNumOfChars, c.myStprRemvCharRangeNumOfChars) },
        { QStringLiteral("FindRepCaseInsensitive"), stateOf(c.myBtnFindRepCaseInsensitive) },
        { QStringLiteral("FindRepPreserveExtension"), stateOf(c.myBtnFindRepPreserveExtension) },
        { QStringLiteral("FindRepRegexp"), stateOf(c.myBtnFindRepRegularExpression) },
        { QStringLiteral("FindRepReplaceAll"), stateOf(c.myBtnFindRepReplaceAllFound) },
        { QStringLiteral("RemvCharBegOrEndPreserveExtension"),
            stateOf(c.myBtnRemvCharBegOrEndPreserveExtension) },
        { QStringLiteral("RemvCharBegOrEndNumOfChars"),
            numberField(c.myTxtfldRemvCharBegOrEndNumberOfChars, c.myStprRemvCharBegOrEndNumberOfChars) },
        { QStringLiteral("SeqNumPreserveExtension"),
            QJsonArray { stateOf(c.myBtnSeqNumPreserveExtension), c.myCmbboxSeqNumExtension->isEnabled() } },
        { QStringLiteral("SeqNumSameFigs"), stateOf(c.myBtnSeqNumSameFigures) },
        { QStringLiteral("SeqNumFirstNum"),
            numberField(c.myTxtfldSeqNumFirstNumber, c.myStprSeqNumFirstNumber) },
        { QStringLiteral("SeqNumLeastFigs"),
            numberField(c.myTxtfldSeqNumLeastFigures, c.myStprSeqNumLeastFigures) },
        { QStringLiteral("SeqNumStepVal"), numberField(c.myTxtfldSeqNumStepValue, c.myStprSeqNumStepValue) },
        { QStringLiteral("SeqNumSort"), c.myPubtnSeqNumSort->currentData().toInt() },
        { QStringLiteral("PreferencesVersion"),
            c.userDefaults().integerForKey(QStringLiteral("PreferencesVersion")) },
        { QStringLiteral("MainWindowFrame"),
            QJsonArray { c.myWindowMain->width(), c.myWindowMain->height() } },
    };
    const QByteArray json = QJsonDocument(out).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}

} // namespace velno::test
