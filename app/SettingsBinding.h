#pragma once

#include <QString>

#include <functional>
#include <vector>

class QObject;

namespace velno {

class ExtensionList;
struct Outlets;
class Stepper;
class UserDefaults;

// How a setting's control holds its value, and so how it is stored.
enum class SettingKind
{
    // A check box or radio button: its state, 0 or 1.
    ButtonState,
    // A number field: its integer; the stepper beside it follows.
    NumberField,
    // A popup stored by the index of its chosen item; an index it does not
    // have selects the first.
    PopupIndex,
    // A popup stored by the tag of its chosen item; a tag it does not have
    // selects the first.
    PopupTag,
    // The opacity slider: its hundredths as a fraction.
    OpacitySlider,
    // The preferences' extension list, stored as parsed (not as the text
    // view holds it now).
    ExtensionsList,
    // A text field, or the text typed into an editable combo box: its text
    // as it stands.
    Text,
    // A string the window keeps that no control shows (the folder the Open
    // dialog was last confirmed in); the setting's value points to it and
    // its control is null. Its owner starts the save when it changes.
    KeptText,
};

struct Setting
{
    QString key;
    QObject* control;
    SettingKind kind;
    // The arrows of a number field.
    Stepper* stepper = nullptr;
    // A missing key leaves the control as the interface file made it,
    // instead of reading as 0.
    bool keepsInterfaceValueWhenMissing = false;
    // The string of a KeptText setting.
    QString* value = nullptr;
};

// The settings the window keeps between starts: each key named once, in the
// table that loading, saving and the tests read.
class SettingsBinding
{
public:
    SettingsBinding(const Outlets& outlets, ExtensionList& extensions);
    // The table points into this object.
    SettingsBinding(const SettingsBinding&) = delete;
    SettingsBinding& operator=(const SettingsBinding&) = delete;

    const std::vector<Setting>& settings() const { return mySettings; }

    // The folder the Open dialog was last confirmed in; empty before the
    // first choice.
    const QString& lastOpenFolder() const { return myStrLastOpenFolder; }
    void setLastOpenFolder(const QString& folder) { myStrLastOpenFolder = folder; }

    // Puts each stored value into its control. Only the controls change:
    // what follows from them (the engine's switches, the shown panel) is the
    // caller's to apply.
    void load(const UserDefaults& store) const;
    // Sets every key; the caller writes the store to disk.
    void save(UserDefaults& store) const;
    // Calls CHANGED whenever a control of the table changes, by the user or
    // by code.
    void watch(QObject* context, const std::function<void()>& changed) const;

private:
    void loadOne(const Setting& setting, const UserDefaults& store) const;
    void saveOne(const Setting& setting, UserDefaults& store) const;

    ExtensionList& myExtensions;
    QString myStrLastOpenFolder;
    std::vector<Setting> mySettings;
};

// The text of a Text setting's control.
QString textOf(const QObject* control);
void setTextOf(QObject* control, const QString& text);

// The opacity slider counts in hundredths.
float sliderFloatValue(const QObject* slider);

} // namespace velno
