/*
 * Keeps an ordered vector of rename steps and mirrors it in a checkable list, with the vector as
 * the truth and the rows drawn from it. User actions and callers change the vector first, then the
 * rows, and then stepsChanged goes out. Writing to the list widget makes it signal as if the user
 * had acted, so myBRebuilding is set around such writes to keep them from coming back as edits.
 * The preset commands pass steps to and from the recipe file functions, and their errors travel as
 * optional messages to report, which emits failed.
 */
#include "app/RecipeSteps.h"

#include "engine/RecipeFile.h"
#include "platform/LocalizedStrings.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

// The parent owns the button and the layout only places it, so the order of the calls is the order
// on screen.
QPushButton* button(const char* name, const QString& text, QWidget* parent, QBoxLayout* layout)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(QLatin1StringView(name));
    layout->addWidget(made);
    return made;
}

// What a step's arguments say, briefly, after its method's title.
QString argumentsOf(const RenameStep& step)
{
    const StepArguments& a = step.arguments;
    // A method that no case handles ends at the empty string below, and its row then shows the
    // title alone.
    switch (step.method) {
    case StepMethod::Replace:
        return u"\u201C"_s + a.find + u"\u201D \u2192 \u201C"_s + a.replacement + u"\u201D"_s;
    case StepMethod::Number:
        // Shows the first number as it stands, without padding: prefix "img-", number 7 and an
        // empty suffix give "img-7".
        return a.prefix + QString::number(a.firstNumber) + a.suffix;
    case StepMethod::Prepend:
    case StepMethod::Append:
    case StepMethod::InsertBeforeExtension:
    case StepMethod::AddExtension:
    case StepMethod::ChangeExtension:
        return u"\u201C"_s + a.text + u"\u201D"_s;
    case StepMethod::RemoveStart:
    case StepMethod::RemoveEnd:
        return QString::number(a.count);
    case StepMethod::RemoveRange:
        // The count comes before the position: removing 3 characters from 5 reads "3 @ 5".
        return QString::number(a.count) + u" @ "_s + QString::number(a.from);
    case StepMethod::Template:
        return a.pattern;
    // These methods show no arguments; the empty result makes titleOf leave out the colon too.
    case StepMethod::Upper:
    case StepMethod::Lower:
    case StepMethod::Capitalize:
    case StepMethod::RemoveExtension:
        break;
    }
    return QString();
}

} // namespace

RecipeSteps::RecipeSteps(
    QBoxLayout* layout, int index, QMenuBar* menuBar, const QComboBox* popup, QObject* parent)
    : QObject(parent)
    , myPopup(popup)
{
    // Made without a parent; putting it into the layout further down hands it to the widget that
    // the layout manages.
    auto* box = new QGroupBox(localizedStringForKey(u"RecipeStepsTitle"_s));
    box->setObjectName(u"myBoxRecipeSteps"_s);
    auto* row = new QHBoxLayout(box);
    myList = new QListWidget(box);
    myList->setObjectName(u"myListRecipeSteps"_s);
    // A screen reader would call it only "list".
    myList->setAccessibleName(box->title());
    myList->setMaximumHeight(myList->fontMetrics().height() * 6);
    row->addWidget(myList, 1);
    auto* buttons = new QVBoxLayout();
    row->addLayout(buttons);
    QPushButton* add = button("myBtnAddStep", localizedStringForKey(u"RecipeAddStep"_s), box, buttons);
    myBtnRemove = button("myBtnRemoveStep", localizedStringForKey(u"RecipeRemoveStep"_s), box, buttons);
    myBtnUp = button("myBtnStepUp", localizedStringForKey(u"RecipeStepUp"_s), box, buttons);
    myBtnDown = button("myBtnStepDown", localizedStringForKey(u"RecipeStepDown"_s), box, buttons);
    buttons->addStretch();
    layout->insertWidget(index, box);
    myBox = box;

    // The button only asks. The step's values are in the panel, which this class does not know, so
    // whoever hears addRequested is to call addStep.
    connect(add, &QPushButton::clicked, this, &RecipeSteps::addRequested);
    connect(myBtnRemove, &QPushButton::clicked, this, &RecipeSteps::removeSelectedStep);
    connect(myBtnUp, &QPushButton::clicked, this, [this] { moveSelectedStep(-1); });
    connect(myBtnDown, &QPushButton::clicked, this, [this] { moveSelectedStep(1); });
    // The buttons follow the row even during a rebuild; only the signal is held back. With three
    // steps, row 0 disables Up, row 2 disables Down, and row -1 disables all three buttons.
    connect(myList, &QListWidget::currentRowChanged, this, [this](int row) {
        myBtnRemove->setEnabled(row >= 0);
        myBtnUp->setEnabled(row > 0);
        myBtnDown->setEnabled(row >= 0 && row + 1 < int(mySteps.size()));
        if (!myBRebuilding && row >= 0) {
            emit stepSelected(mySteps[std::size_t(row)]);
        }
    });
    // itemChanged comes for a new text or new flags as well as for the check box, hence the guard
    // here and the test for an unchanged state in setStepEnabled.
    connect(myList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!myBRebuilding) {
            setStepEnabled(myList->row(item), item->checkState() == Qt::Checked);
        }
    });

    auto* menu = new QMenu(localizedStringForKey(u"MenuPresets"_s), menuBar);
    menu->setObjectName(u"menuPresets"_s);
    QAction* save = menu->addAction(localizedStringForKey(u"MenuSavePreset"_s));
    save->setObjectName(u"actionSavePreset"_s);
    myMenuLoad = menu->addMenu(localizedStringForKey(u"MenuLoadPreset"_s));
    myMenuRename = menu->addMenu(localizedStringForKey(u"MenuRenamePreset"_s));
    myMenuDelete = menu->addMenu(localizedStringForKey(u"MenuDeletePreset"_s));
    const QList<QAction*> menus = menuBar->actions();
    // Goes in before the last menu, or at the end when the bar is still empty, since a null action
    // means append.
    menuBar->insertMenu(menus.isEmpty() ? nullptr : menus.last(), menu);
    // Filled anew at each opening, so the submenus show the presets that exist at that moment.
    connect(menu, &QMenu::aboutToShow, this, &RecipeSteps::fillPresetMenus);
    connect(save, &QAction::triggered, this, [this] {
        askName(localizedStringForKey(u"MenuSavePreset"_s), QString(), [this](const QString& name) {
            // The recipe is asked for when the name is accepted, not when the dialog opens. With
            // no source set, an empty recipe is passed on.
            report(saveAsPreset(name, myRecipeSource ? myRecipeSource() : Recipe()));
        });
    });
    rebuildList();
}

// Emits stepsChanged even when the new steps equal the old ones.
void RecipeSteps::setSteps(std::vector<RenameStep> steps)
{
    mySteps = std::move(steps);
    rebuildList();
    emit stepsChanged();
}

std::optional<int> RecipeSteps::selectedRow() const
{
    const int row = myList->currentRow();
    // A list can have a current item that is not selected, so both are required. The row is tested
    // first because currentItem() is null when there is no current row.
    return row >= 0 && row < int(mySteps.size()) && myList->currentItem()->isSelected()
        ? std::optional<int>(row)
        : std::nullopt;
}

void RecipeSteps::setSelectedStep(const RenameStep& step)
{
    const std::optional<int> row = selectedRow();
    if (!row) {
        return;
    }
    RenameStep& held = mySteps[std::size_t(*row)];
    RenameStep incoming = step;
    incoming.enabled = held.enabled;
    // Showing a step in the panel can send the same values straight back; stopping here keeps a
    // mere selection from counting as a change.
    if (held == incoming) {
        return;
    }
    held = incoming;
    // Only this row's text is replaced. A full rebuild would drop the selection, and the panel's
    // next change would then have no step to go into.
    myBRebuilding = true;
    myList->item(*row)->setText(titleOf(held));
    myBRebuilding = false;
    emit stepsChanged();
}

void RecipeSteps::addStep(const RenameStep& step)
{
    mySteps.push_back(step);
    // A new step starts switched on, whatever the caller passed. The rebuild leaves it unselected,
    // so later panel changes do not alter it until the user selects it.
    mySteps.back().enabled = true;
    rebuildList();
    emit stepsChanged();
}

void RecipeSteps::removeSelectedStep()
{
    const std::optional<int> row = selectedRow();
    if (!row) {
        return;
    }
    mySteps.erase(mySteps.begin() + *row);
    rebuildList();
    emit stepsChanged();
}

void RecipeSteps::moveSelectedStep(int by)
{
    const std::optional<int> row = selectedRow();
    // The target must be inside the list: with three steps, moving row 2 down gives 3 and moving
    // row 0 up gives -1, and both are refused.
    const int to = row ? *row + by : -1;
    if (!row || to < 0 || to >= int(mySteps.size())) {
        return;
    }
    // Exchanges two steps, which equals a move only for a distance of one, as the two buttons use.
    std::swap(mySteps[std::size_t(*row)], mySteps[std::size_t(to)]);
    rebuildList();
    // The rebuild cleared the selection, so the moved step is selected again and can be moved on.
    // The flag holds back stepSelected, but the row handler still sets the buttons for the new
    // place.
    myBRebuilding = true;
    myList->setCurrentRow(to);
    myBRebuilding = false;
    emit stepsChanged();
}

void RecipeSteps::setStepEnabled(int row, bool on)
{
    // The bounds are tested before the index is used. An unchanged state ends here, without a
    // rebuild or a signal.
    if (row < 0 || row >= int(mySteps.size()) || mySteps[std::size_t(row)].enabled == on) {
        return;
    }
    mySteps[std::size_t(row)].enabled = on;
    rebuildList();
    emit stepsChanged();
}

Recipe RecipeSteps::recipeWith(const RenameStep& panel) const
{
    // Steps that are all switched off still count as steps: the panel is used only when the list
    // is empty.
    return mySteps.empty() ? Recipe({ panel }) : Recipe(mySteps);
}

std::optional<QString> RecipeSteps::saveAsPreset(const QString& name, const Recipe& recipe)
{
    if (const std::optional<RecipeFileError> error = velno::savePreset(name, recipe)) {
        return error->message;
    }
    return std::nullopt;
}

std::optional<QString> RecipeSteps::loadPreset(const QString& name)
{
    // The namespace is needed: inside the class the plain name finds this member function, not the
    // one that reads the file.
    RecipeRead read = velno::loadPreset(name);
    if (const RecipeFileError* error = std::get_if<RecipeFileError>(&read)) {
        return error->message;
    }
    // Reached only after a successful read, so a preset that fails to load leaves the current
    // steps as they were.
    setSteps(std::move(std::get<Recipe>(read).steps));
    return std::nullopt;
}

std::optional<QString> RecipeSteps::renamePreset(const QString& name, const QString& newName)
{
    if (const std::optional<RecipeFileError> error = velno::renamePreset(name, newName)) {
        return error->message;
    }
    return std::nullopt;
}

std::optional<QString> RecipeSteps::deletePreset(const QString& name)
{
    if (const std::optional<RecipeFileError> error = velno::deletePreset(name)) {
        return error->message;
    }
    return std::nullopt;
}

QByteArray RecipeSteps::storedSteps() const
{
    return recipeToJson(Recipe(mySteps));
}

void RecipeSteps::restoreSteps(const QByteArray& stored)
{
    RecipeRead read = recipeFromJson(stored, u"settings"_s);
    // Both outcomes go through setSteps, so stepsChanged is emitted even when the stored value
    // could not be read.
    setSteps(std::holds_alternative<Recipe>(read) ? std::move(std::get<Recipe>(read).steps)
                                                  : std::vector<RenameStep>());
}

void RecipeSteps::rebuildList()
{
    // Must be set before clear(). Each item joins the list as it is constructed, so its flags and
    // check state would otherwise reach setStepEnabled, which can rebuild the list in the middle
    // of this loop.
    myBRebuilding = true;
    myList->clear();
    for (const RenameStep& step : mySteps) {
        auto* item = new QListWidgetItem(titleOf(step), myList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(step.enabled ? Qt::Checked : Qt::Unchecked);
    }
    myList->setCurrentRow(-1);
    myBRebuilding = false;
    // Set by hand because currentRowChanged does not fire when the row was already -1.
    myBtnRemove->setEnabled(false);
    myBtnUp->setEnabled(false);
    myBtnDown->setEnabled(false);
    myBox->setToolTip(mySteps.empty() ? localizedStringForKey(u"RecipeNoSteps"_s) : QString());
}

QString RecipeSteps::titleOf(const RenameStep& step) const
{
    // Relies on the popup's items carrying the method's number as their data. A method that is not
    // in the popup is listed under methodName instead.
    const int item = myPopup->findData(int(step.method));
    const QString title = item >= 0 ? myPopup->itemText(item) : QString(methodName(step.method));
    const QString arguments = argumentsOf(step);
    return arguments.isEmpty() ? title : title + u": "_s + arguments;
}

void RecipeSteps::fillPresetMenus()
{
    // Read once, so the three submenus offer the same names.
    const QStringList names = presetNames();
    for (QMenu* menu : { myMenuLoad, myMenuRename, myMenuDelete }) {
        // Clearing also deletes the menu's own actions along with their connections, so repeated
        // openings do not pile up handlers.
        menu->clear();
        menu->setEnabled(!names.isEmpty());
    }
    for (const QString& name : names) {
        connect(myMenuLoad->addAction(name), &QAction::triggered, this,
            [this, name] { report(loadPreset(name)); });
        connect(myMenuRename->addAction(name), &QAction::triggered, this, [this, name] {
            askName(localizedStringForKey(u"MenuRenamePreset"_s), name,
                [this, name](const QString& newName) { report(renamePreset(name, newName)); });
        });
        connect(myMenuDelete->addAction(name), &QAction::triggered, this,
            [this, name] { confirmDeletion(name); });
    }
}

void RecipeSteps::askName(const QString& title, const QString& name, std::function<void(const QString&)> done)
{
    // Window-modal and opened, not run: nothing here waits in a nested loop.
    auto* dialog = new QInputDialog(myBox->window());
    dialog->setObjectName(u"myWindowPresetName"_s);
    // open() returns at once and the dialog outlives this function, so it deletes itself when
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(title);
    dialog->setLabelText(localizedStringForKey(u"PresetNameLabel"_s));
    dialog->setTextValue(name);
    // Sent only when the user accepts; cancelling runs nothing. Spaces around the name are cut
    // off, and a name of spaces alone reaches the callback empty.
    connect(dialog, &QInputDialog::textValueSelected, this,
        [done](const QString& value) { done(value.trimmed()); });
    dialog->open();
}

void RecipeSteps::confirmDeletion(const QString& name)
{
    // A preset may be all that is left of a recipe: deleting one asks first.
    auto* box = new QMessageBox(QMessageBox::Question, localizedStringForKey(u"MenuDeletePreset"_s),
        localizedStringForKey(u"PresetDeleteQuestion"_s).arg(name), QMessageBox::Ok | QMessageBox::Cancel,
        myBox->window());
    box->setObjectName(u"myWindowDeletePreset"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Any answer but OK keeps the preset. The name is captured by copy because the caller's string
    // may be gone by the time the user answers.
    connect(box, &QMessageBox::finished, this, [this, name](int answer) {
        if (answer == QMessageBox::Ok) {
            report(deletePreset(name));
        }
    });
    box->open();
}

void RecipeSteps::report(const std::optional<QString>& error)
{
    if (error) {
        emit failed(*error);
    }
}

} // namespace velno
