/*
 * Gathers raw pointers to the interface's windows, panels and controls so that classes sharing a
 * window can reach its widgets without searching for them by name. Every pointer starts as null
 * and becomes usable once it has been filled in. SettingsBinding copies the pointers it needs in
 * its constructor, so those must be set before it is built; filling them in later would not reach
 * its table.
 */
#pragma once

// Declarations are enough here because only pointers are stored. Code that calls a widget, or
// converts its pointer to QObject*, has to include that widget's own header.
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableView;
class QWidget;

namespace velno {

class Stepper;
class TransparentDraggedWindow;

// The outlets of the interface files, in the order of their inventory: each
// is the widget whose objectName it is, in the window it belongs to. They are
// non-owning; WindowShell owns the windows and fills these in when it loads
// them, and the classes of the window read what they serve from here.
struct Outlets
{
    QDialog* myWindowErrorMessage = nullptr;
    TransparentDraggedWindow* myWindowMain = nullptr;
    QWidget* myWindowPreferences = nullptr;
    QWidget* myWindowDonation = nullptr;
    QWidget* myViewRemoveExtension = nullptr;
    QWidget* myViewAddCharacters = nullptr;
    QWidget* myViewAddOrReplaceExtension = nullptr;
    QWidget* myViewSequentialNumber = nullptr;
    QWidget* myViewRemoveCharactersFromBegginningOrEnd = nullptr;
    QWidget* myViewFindAndReplace = nullptr;
    QWidget* myViewRemoveCharactersAtRange = nullptr;
    QWidget* myViewChangeCases = nullptr;
    QGroupBox* myBoxSettings = nullptr;
    QCheckBox* myBtnAddFiles = nullptr;
    QCheckBox* myBtnAddFolders = nullptr;
    QCheckBox* myBtnRecursingFolder = nullptr;
    QPushButton* myBtnRenameNow = nullptr;
    QProgressBar* myPidIndicator = nullptr;
    // The settings keep this popup's choice as a position, so inserting or reordering its items
    // changes what a stored number selects.
    QComboBox* myPubtnRenamingMethods = nullptr;
    QTableView* myTblviewFilesList = nullptr;
    QLabel* myTxtfldStatusMessage = nullptr;
    QRadioButton* myBtnclPrefClearListAutomatically = nullptr;
    QRadioButton* myBtnclPrefQuitApplication = nullptr;
    QPlainTextEdit* myTxtviewPrefExtensionsList = nullptr;
    // Slider positions are whole numbers; the settings hold them divided by 100, so position 85 is
    // stored as 0.85.
    QSlider* mySldrPrefOpaqueLevel = nullptr;
    QLabel* myTxtfldErrorMessage = nullptr;
    QCheckBox* myBtnChangeCasesPreserveExtension = nullptr;
    QCheckBox* myBtnRemvCharRangePreserveExtension = nullptr;
    QRadioButton* myBtnclRemvCharRangeFromEnd = nullptr;
    QRadioButton* myBtnclRemvCharRangeFromBeginning = nullptr;
    // Each Stepper in the settings table is paired with the line edit of the same purpose. Loading
    // writes the number to both, while saving reads the line edit alone.
    Stepper* myStprRemvCharRangeFromNumber = nullptr;
    Stepper* myStprRemvCharRangeNumOfChars = nullptr;
    QLineEdit* myTxtfldRemvCharRangeFromNumber = nullptr;
    QLineEdit* myTxtfldRemvCharRangeNumOfChars = nullptr;
    QCheckBox* myBtnFindRepCaseInsensitive = nullptr;
    QCheckBox* myBtnFindRepPreserveExtension = nullptr;
    QCheckBox* myBtnFindRepRegularExpression = nullptr;
    QCheckBox* myBtnFindRepReplaceAllFound = nullptr;
    QLineEdit* myTxtfldFindRepFindString = nullptr;
    QLineEdit* myTxtfldFindRepReplaceString = nullptr;
    QCheckBox* myBtnRemvCharBegOrEndPreserveExtension = nullptr;
    Stepper* myStprRemvCharBegOrEndNumberOfChars = nullptr;
    QLineEdit* myTxtfldRemvCharBegOrEndNumberOfChars = nullptr;
    QCheckBox* myBtnSeqNumPreserveExtension = nullptr;
    QCheckBox* myBtnSeqNumSameFigures = nullptr;
    QComboBox* myCmbboxSeqNumExtension = nullptr;
    // Unlike the method popup, this one is stored by the data of its current item, so its items
    // can be reordered as long as each keeps its data.
    QComboBox* myPubtnSeqNumSort = nullptr;
    Stepper* myStprSeqNumFirstNumber = nullptr;
    Stepper* myStprSeqNumLeastFigures = nullptr;
    Stepper* myStprSeqNumStepValue = nullptr;
    QLineEdit* myTxtfldSeqNumFirstNumber = nullptr;
    QLineEdit* myTxtfldSeqNumLeastFigures = nullptr;
    QLineEdit* myTxtfldSeqNumPrefix = nullptr;
    QLineEdit* myTxtfldSeqNumStepValue = nullptr;
    QLineEdit* myTxtfldSeqNumSuffix = nullptr;
    // Its text is saved and restored as typed text, which takes an editable combo box: setEditText
    // does nothing on one without an edit line.
    QComboBox* myCmboxAddOrRepExtExtension = nullptr;
    QLineEdit* myTxtfldAddCharCharacters = nullptr;

    // Ours, beyond the inventory.
    QCheckBox* myBtnPrefPreviewAsYouType = nullptr;
    // The template method's panel, built in code (TemplatePanel).
    QWidget* myViewTemplate = nullptr;
    // The template's two number fields are plain line edits with no Stepper beside them, unlike
    // those of the sequential number panel.
    QLineEdit* myTxtfldTemplatePattern = nullptr;
    QLineEdit* myTxtfldTemplateFirstNumber = nullptr;
    QLineEdit* myTxtfldTemplateStepValue = nullptr;
    QCheckBox* myBtnTemplatePreserveExtension = nullptr;
};

} // namespace velno
