/*
 * Starts a controller on the settings its environment holds and writes what its controls show to
 * standard output as one JSON object, which lets a test compare them from another process. The
 * settings table drives the work: for each entry, controlValue picks the way to read the control
 * from the entry's kind, and the result goes in under the entry's key. Values that follow from
 * several controls or from the engine are gathered last, under "derived".
 */
#include "tests/app/PrefsDump.h"

#include "app/ControlValues.h"
#include "app/ExtensionList.h"
#include "app/MethodPanels.h"
#include "app/SettingsBinding.h"
#include "app/Stepper.h"
#include "app/VelnoController.h"
#include "engine/FilesRenamer.h"
#include "platform/UserDefaults.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

#include <cstdio>

namespace velno::test {

namespace {

// What the control of SETTING holds, read as its kind says.
QJsonValue controlValue(const VelnoController& c, const Setting& setting)
{
    // The casts are unchecked, so a setting's kind must fit the real class of its control.
    // Extension lists and kept texts are read from the controller and from the setting's own
    // value, not through the control.
    switch (setting.kind) {
    case SettingKind::ButtonState:
        return stateOf(static_cast<const QAbstractButton*>(setting.control));
    case SettingKind::NumberField:
        // Text and stepper go out as a pair, such as ["4", 4], so that a field and stepper that
        // disagree show up.
        return QJsonArray { static_cast<const QLineEdit*>(setting.control)->text(),
            setting.stepper->value() };
    case SettingKind::PopupIndex:
        return static_cast<const QComboBox*>(setting.control)->currentIndex();
    // The item's data is stored, not its position; with no item selected this gives 0.
    case SettingKind::PopupTag:
        return static_cast<const QComboBox*>(setting.control)->currentData().toInt();
    case SettingKind::OpacitySlider:
        return static_cast<const QSlider*>(setting.control)->value();
    case SettingKind::ExtensionsList:
        return QJsonArray::fromStringList(c.extensionsList());
    case SettingKind::Text:
        return textOf(setting.control);
    case SettingKind::KeptText:
        return *setting.value;
    }
    return QJsonValue();
}

} // namespace

int dumpRestoredControls()
{
    VelnoController c;
    // Replaces the quit handler before start-up, so a quit request does nothing here.
    c.setQuitHandler([] {});
    c.awakeFromNib();
    QJsonObject out;
    for (const Setting& setting : c.settingsBinding().settings()) {
        out.insert(setting.key, controlValue(c, setting));
    }
    // What follows from the restored controls.
    const QJsonObject derived {
        { QStringLiteral("Engine"),
            QJsonArray {
                c.renamer().addingFiles(), c.renamer().addingFolders(), c.renamer().recursingFolder() } },
        { QStringLiteral("ShownPanel"), c.methodPanels().shownPanel()->objectName() },
        { QStringLiteral("WindowOpacity"), c.myWindowMain->windowOpacity() },
        { QStringLiteral("ExtensionsText"), c.myTxtviewPrefExtensionsList->toPlainText() },
        { QStringLiteral("ExtensionsInBoxes"),
            QJsonArray { c.myCmbboxSeqNumExtension->count(), c.myCmboxAddOrRepExtExtension->count() } },
        { QStringLiteral("SeqNumExtensionEnabled"), c.myCmbboxSeqNumExtension->isEnabled() },
        { QStringLiteral("PreferencesVersion"),
            c.userDefaults().integerForKey(QStringLiteral("PreferencesVersion")) },
        { QStringLiteral("MainWindowFrame"),
            QJsonArray { c.myWindowMain->width(), c.myWindowMain->height() } },
    };
    out.insert(QStringLiteral("derived"), derived);
    const QByteArray json = QJsonDocument(out).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}

} // namespace velno::test
