/*
 * Moves the settings between the defaults store and the window, and forwards window opacity and
 * extension list calls to the objects that own them. Loading fills the controls first, then reads
 * them back through the setters, so the state that depends on them follows. Saving writes the
 * settings table and the steps list, then synchronizes the store.
 */
#include "app/VelnoController.h"

#include "app/RecipeSteps.h"

#include "app/ControlValues.h"
#include "app/ExtensionList.h"
#include "app/MethodPanels.h"
#include "app/SettingsBinding.h"
#include "app/WindowShell.h"
#include "engine/FilesRenamer.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>

namespace velno {

void VelnoController::loadPrefs()
{
    mySettings->load(*myUserDefaults);
    // The steps list is kept under its own key, apart from the settings table, so writePrefs must
    // store it separately too.
    myRecipeSteps->restoreSteps(myUserDefaults->dataForKey(recipeStepsKey));
    // What follows from the restored controls.
    setAddFiles(stateOf(myBtnAddFiles) == 1);
    setAddFolders(stateOf(myBtnAddFolders) == 1);
    setRecurseFolder(stateOf(myBtnRecursingFolder) == 1);
    // With no current item, currentData() is an invalid QVariant and toInt() gives tag 0.
    setRenamingKindViewToBox(myPubtnRenamingMethods->currentData().toInt());
    setOpaqueLevelOfWindowsToFloatValue(sliderFloatValue(mySldrPrefOpaqueLevel));
    preserveExtensionOfSequentialNumbering(stateOf(myBtnSeqNumPreserveExtension) == 1);
}

void VelnoController::writePrefs()
{
    mySettings->save(*myUserDefaults);
    myUserDefaults->setData(myRecipeSteps->storedSteps(), recipeStepsKey);
    myUserDefaults->synchronize();
}

void VelnoController::setOpaqueLevelOfWindowsToFloatValue(float value)
{
    myShell->setOpaqueLevelOfWindowsToFloatValue(value);
}

// Applies the value at once but writes nothing to the defaults.
void VelnoController::setOpaqueLevelOfWindows(float value)
{
    setOpaqueLevelOfWindowsToFloatValue(value);
}

// --- Extension list ---

void VelnoController::setExtensionsListToArray()
{
    myExtensions->setExtensionsListToArray();
}

void VelnoController::setExtensionsListToTextView()
{
    myExtensions->setExtensionsListToTextView();
}

void VelnoController::setExtensionsListToComboBox()
{
    myExtensions->setExtensionsListToComboBox();
}

QString VelnoController::completedString(const QString& typed) const
{
    return myExtensions->completedString(typed);
}

const QStringList& VelnoController::extensionsList() const
{
    return myExtensions->entries();
}

} // namespace velno
