#pragma once

#include "engine/Recipe.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QWidget;

namespace velno {

// The recipe of the main window: the steps list below the method panel with
// its buttons, and the Presets menu. It holds the steps; the method panel
// stays the way to edit one: selecting a step shows it in the panel
// (stepSelected), and while a step is selected the panel's changes go into
// it (setSelectedStep). With no step the panel alone makes the names.
//
// Widgets are made here and put into LAYOUT at INDEX; their object names
// (myBoxRecipeSteps, myListRecipeSteps, myBtnAddStep, myBtnRemoveStep,
// myBtnStepUp, myBtnStepDown, menuPresets) are the contract tests rely on.
class RecipeSteps : public QObject
{
    Q_OBJECT

public:
    // POPUP gives each method its title in the list.
    RecipeSteps(QBoxLayout* layout, int index, QMenuBar* menuBar, const QComboBox* popup, QObject* parent);

    const std::vector<RenameStep>& steps() const { return mySteps; }
    // Replaces every step; none is selected after.
    void setSteps(std::vector<RenameStep> steps);
    // The row selected, if any.
    std::optional<int> selectedRow() const;
    // The panel's step takes the selected step's place (keeping whether it
    // is switched on); nothing when none is selected.
    void setSelectedStep(const RenameStep& step);
    void addStep(const RenameStep& step);
    void removeSelectedStep();
    void moveSelectedStep(int by);
    void setStepEnabled(int row, bool on);
    // What a preview runs: the steps, or PANEL alone when there are none.
    Recipe recipeWith(const RenameStep& panel) const;

    // The Presets menu's work; each gives the message to show when it fails.
    std::optional<QString> saveAsPreset(const QString& name, const Recipe& recipe);
    std::optional<QString> loadPreset(const QString& name);
    std::optional<QString> renamePreset(const QString& name, const QString& newName);
    std::optional<QString> deletePreset(const QString& name);

    // The steps as the settings store keeps them, and back; a value that
    // does not read leaves no step.
    QByteArray storedSteps() const;
    void restoreSteps(const QByteArray& stored);

    // Where the Presets menu asks what to save: the recipe a preview runs.
    void setRecipeSource(std::function<Recipe()> source) { myRecipeSource = std::move(source); }

signals:
    // The Add Step button: the panel's step is to be added.
    void addRequested();
    // A step was added, removed, moved, switched or the list replaced.
    void stepsChanged();
    // The user selected STEP: the panel shows it.
    void stepSelected(const RenameStep& step);
    // A Presets command failed; the message names the file.
    void failed(const QString& message);

private:
    void rebuildList();
    QString titleOf(const RenameStep& step) const;
    void fillPresetMenus();
    void askName(const QString& title, const QString& name, std::function<void(const QString&)> done);
    void confirmDeletion(const QString& name);
    void report(const std::optional<QString>& error);

    const QComboBox* myPopup;
    std::vector<RenameStep> mySteps;
    std::function<Recipe()> myRecipeSource;
    QWidget* myBox = nullptr;
    QListWidget* myList = nullptr;
    QPushButton* myBtnRemove = nullptr;
    QPushButton* myBtnUp = nullptr;
    QPushButton* myBtnDown = nullptr;
    QMenu* myMenuLoad = nullptr;
    QMenu* myMenuRename = nullptr;
    QMenu* myMenuDelete = nullptr;
    bool myBRebuilding = false;
};

} // namespace velno
