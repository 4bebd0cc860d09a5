<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="ErrMessageExist">
        <source>ErrMessageExist</source>
        <translation>A file or folder with one of the new names exists already. The rows that cannot be renamed are left unticked.</translation>
    </message>
    <message id="ErrMessageLong">
        <source>ErrMessageLong</source>
        <translation>One of the new names is too long for the file system.</translation>
    </message>
    <message id="ErrMessageDotBeginning">
        <source>ErrMessageDotBeginning</source>
        <translation>A new name may not begin with a dot: the item would become hidden.</translation>
    </message>
    <message id="ErrMessageInvalidRegexp">
        <source>ErrMessageInvalidRegexp</source>
        <translation>The regular expression is not valid.</translation>
    </message>
    <message id="ErrMessageRegexpTimedOut">
        <source>ErrMessageRegexpTimedOut</source>
        <translation>The regular expression took too long: it ran for more than %1 seconds on a name and was stopped. After %2 such names the rest of the list is not tried.</translation>
    </message>
    <message id="ErrMessageInvalidCharacter">
        <source>ErrMessageInvalidCharacter</source>
        <translation>One of the new names holds a character that a file name cannot hold.</translation>
    </message>
    <message id="ErrMessageNoName">
        <source>ErrMessageNoName</source>
        <translation>One of the new names came out empty.</translation>
    </message>
    <message id="ErrMessageEngineFailure">
        <source>ErrMessageEngineFailure</source>
        <translation>The names could not be worked out:</translation>
    </message>
    <message id="MessagePreviewing">
        <source>MessagePreviewing</source>
        <translation>Working out the new names…</translation>
    </message>
    <message id="MessageAdding">
        <source>MessageAdding</source>
        <translation>Adding the items…</translation>
    </message>
    <message id="ButtonCancelWork">
        <source>ButtonCancelWork</source>
        <translation>Cancel</translation>
    </message>
    <message id="TipCancelWork">
        <source>TipCancelWork</source>
        <translation>Stops this and leaves the list as it was before it (Esc)</translation>
    </message>
    <message id="MessageDone">
        <source>MessageDone</source>
        <translation>Done.</translation>
    </message>
    <message id="ErrMessageUnknownState">
        <source>ErrMessageUnknownState</source>
        <translation>The new names could not be checked (state %1).</translation>
    </message>
    <message id="ErrMessageRunStopped">
        <source>ErrMessageRunStopped</source>
        <translation>Renaming stopped: %1</translation>
    </message>
    <message id="MessageDoneWithFailures">
        <source>MessageDoneWithFailures</source>
        <translation>%1 renamed, %2 could not be renamed (marked in the list).</translation>
    </message>
    <message id="RowMarkRenamed">
        <source>RowMarkRenamed</source>
        <translation>Renamed.</translation>
    </message>
    <message id="RowMarkFailed">
        <source>RowMarkFailed</source>
        <translation>Could not be renamed: it keeps its old name.</translation>
    </message>
    <message id="ErrMessageDuplicate">
        <source>ErrMessageDuplicate</source>
        <translation>Two or more rows would get the same new name. Those rows are left unticked and cannot be ticked; the tip of each new name says which other row wants it.</translation>
    </message>
    <message id="RowTipDuplicate">
        <source>RowTipDuplicate</source>
        <translation>Not renamed: %1 would get the same new name.</translation>
    </message>
    <message id="RowTipFreedBy">
        <source>RowTipFreedBy</source>
        <translation>Renamable: %1 moves off this name first, in the same run.</translation>
    </message>
    <message id="RowMarkFailedAtTemporaryName">
        <source>RowMarkFailedAtTemporaryName</source>
        <translation>Could not be renamed, nor given its old name back: it is now named %1.</translation>
    </message>
    <message id="RowMarkFailedBecause">
        <source>RowMarkFailedBecause</source>
        <translation>Could not be renamed (%1): it keeps its old name.</translation>
    </message>
    <message id="RowMarkFailedAtTemporaryNameBecause">
        <source>RowMarkFailedAtTemporaryNameBecause</source>
        <translation>Could not be renamed (%1), nor given its old name back: it is now named %2.</translation>
    </message>
    <message id="CheckWebURL">
        <source>CheckWebURL</source>
        <translation>https://velno.example.org/</translation>
    </message>
    <message id="UNICEFDonationURL">
        <source>UNICEFDonationURL</source>
        <translation>https://help.unicef.org/</translation>
    </message>
    <message id="UNICEFWebURL">
        <source>UNICEFWebURL</source>
        <translation>https://www.unicef.org/</translation>
    </message>
    <message id="AuthorsMailAddressForUNICEFDonation">
        <source>AuthorsMailAddressForUNICEFDonation</source>
        <translation>mailto:velno@example.org?subject=Velno%20and%20UNICEF</translation>
    </message>
    <message id="ColumnTitleOld">
        <source>ColumnTitleOld</source>
        <translation>Name</translation>
    </message>
    <message id="ColumnTitleNew">
        <source>ColumnTitleNew</source>
        <translation>New Name</translation>
    </message>
    <message id="EmptyListHint">
        <source>EmptyListHint</source>
        <translation>Drop files and folders here, or choose Add… to pick them.</translation>
    </message>
    <message id="UndoConfirmOne">
        <source>UndoConfirmOne</source>
        <translation>Undo the last rename? 1 item will get its old name back.</translation>
    </message>
    <message id="UndoConfirmMany">
        <source>UndoConfirmMany</source>
        <translation>Undo the last rename? %1 items will get their old names back.</translation>
    </message>
    <message id="UndoConfirmButton">
        <source>UndoConfirmButton</source>
        <translation>Undo</translation>
    </message>
    <message id="MessageUndone">
        <source>MessageUndone</source>
        <translation>The last rename was undone.</translation>
    </message>
    <message id="MessageNothingToUndo">
        <source>MessageNothingToUndo</source>
        <translation>There is no rename to undo.</translation>
    </message>
    <message id="ErrMessageUndoSkipped">
        <source>ErrMessageUndoSkipped</source>
        <translation>Items that got their old names back: %1. These were left as they are:</translation>
    </message>
    <message id="ErrMessageUndoFailed">
        <source>ErrMessageUndoFailed</source>
        <translation>Nothing was undone:</translation>
    </message>
    <message id="RowReasonExist">
        <source>RowReasonExist</source>
        <translation>A file or folder with this name exists already.</translation>
    </message>
    <message id="RowReasonLong">
        <source>RowReasonLong</source>
        <translation>This name is too long for the file system.</translation>
    </message>
    <message id="RowReasonInvalidCharacter">
        <source>RowReasonInvalidCharacter</source>
        <translation>This name holds a character that a file name cannot hold (“/”).</translation>
    </message>
    <message id="RowReasonDotBeginning">
        <source>RowReasonDotBeginning</source>
        <translation>A name may not begin with a dot: the item would become hidden.</translation>
    </message>
    <message id="RowReasonInvalidRegexp">
        <source>RowReasonInvalidRegexp</source>
        <translation>The regular expression is not valid.</translation>
    </message>
    <message id="RowReasonRegexpTimedOut">
        <source>RowReasonRegexpTimedOut</source>
        <translation>Timed out: the regular expression took too long on this name.</translation>
    </message>
    <message id="RowReasonRegexpNotTried">
        <source>RowReasonRegexpNotTried</source>
        <translation>Not tried: the regular expression took too long on earlier names.</translation>
    </message>
    <message id="RowReasonUnknownState">
        <source>RowReasonUnknownState</source>
        <translation>This name cannot be used (state %1).</translation>
    </message>
    <message id="SummaryExist">
        <source>SummaryExist</source>
        <translation>%1 exist already</translation>
    </message>
    <message id="SummaryExistOne">
        <source>SummaryExistOne</source>
        <translation>%1 exists already</translation>
    </message>
    <message id="SummaryLong">
        <source>SummaryLong</source>
        <translation>%1 too long</translation>
    </message>
    <message id="SummaryInvalidCharacter">
        <source>SummaryInvalidCharacter</source>
        <translation>%1 with a character a name cannot hold</translation>
    </message>
    <message id="SummaryDotBeginning">
        <source>SummaryDotBeginning</source>
        <translation>%1 beginning with a dot</translation>
    </message>
    <message id="SummaryInvalidRegexp">
        <source>SummaryInvalidRegexp</source>
        <translation>%1 with a regular expression that is not valid</translation>
    </message>
    <message id="SummaryRegexpTimedOut">
        <source>SummaryRegexpTimedOut</source>
        <translation>%1 on which the regular expression took too long</translation>
    </message>
    <message id="RowReasonDuplicate">
        <source>RowReasonDuplicate</source>
        <translation>Another row would get the same new name.</translation>
    </message>
    <message id="SummaryDuplicate">
        <source>SummaryDuplicate</source>
        <translation>%1 sharing a new name with another row</translation>
    </message>
    <message id="SummaryUnknownState">
        <source>SummaryUnknownState</source>
        <translation>%1 in state %2</translation>
    </message>
    <message id="MessageRowsRefused">
        <source>MessageRowsRefused</source>
        <translation>%1 of %2 rows cannot be renamed: %3.</translation>
    </message>
    <message id="PreviewStaleHint">
        <source>PreviewStaleHint</source>
        <translation>Out of date: the method or its settings changed. Show New Names (Return) brings the names up to date.</translation>
    </message>
    <message id="ColumnTitleNewStale">
        <source>ColumnTitleNewStale</source>
        <translation>New Name (out of date)</translation>
    </message>
    <message id="MessageIntakeSkipped">
        <source>MessageIntakeSkipped</source>
        <translation>Not added: %1 hidden, %2 folders that cannot be read, %3 unreadable folders inside.</translation>
    </message>
    <message id="ErrMessageUndoJournal">
        <source>ErrMessageUndoJournal</source>
        <translation>The journal could not record the undo, so this rename may be offered for undo again:</translation>
    </message>
    <message id="RecipeStepsTitle">
        <source>RecipeStepsTitle</source>
        <translation>Steps</translation>
    </message>
    <message id="RecipeAddStep">
        <source>RecipeAddStep</source>
        <translation>Add Step</translation>
    </message>
    <message id="RecipeRemoveStep">
        <source>RecipeRemoveStep</source>
        <translation>Remove</translation>
    </message>
    <message id="RecipeStepUp">
        <source>RecipeStepUp</source>
        <translation>Up</translation>
    </message>
    <message id="RecipeStepDown">
        <source>RecipeStepDown</source>
        <translation>Down</translation>
    </message>
    <message id="RecipeNoSteps">
        <source>RecipeNoSteps</source>
        <translation>Add the method above as a step to make names in several steps; with no steps the method alone makes them.</translation>
    </message>
    <message id="MenuPresets">
        <source>MenuPresets</source>
        <translation>Presets</translation>
    </message>
    <message id="MenuSavePreset">
        <source>MenuSavePreset</source>
        <translation>Save Recipe as Preset…</translation>
    </message>
    <message id="MenuLoadPreset">
        <source>MenuLoadPreset</source>
        <translation>Load Preset</translation>
    </message>
    <message id="MenuRenamePreset">
        <source>MenuRenamePreset</source>
        <translation>Rename Preset</translation>
    </message>
    <message id="MenuDeletePreset">
        <source>MenuDeletePreset</source>
        <translation>Delete Preset</translation>
    </message>
    <message id="PresetNameLabel">
        <source>PresetNameLabel</source>
        <translation>Preset name:</translation>
    </message>
    <message id="PresetDeleteQuestion">
        <source>PresetDeleteQuestion</source>
        <translation>Delete the preset “%1”? Its file goes for good.</translation>
    </message>
    <message id="ErrMessagePreset">
        <source>ErrMessagePreset</source>
        <translation>The preset could not be used: %1</translation>
    </message>
    <message id="MessageNotFoundOne">
        <source>MessageNotFoundOne</source>
        <translation>Not added: %1 does not exist.</translation>
    </message>
    <message id="MessageNotFoundMany">
        <source>MessageNotFoundMany</source>
        <translation>Not added: %1 items do not exist.</translation>
    </message>
    <message id="MessageNothingAddedFolders">
        <source>MessageNothingAddedFolders</source>
        <translation>Nothing was added: with “Add folders” and “Add folder contents” both off, a folder adds nothing.</translation>
    </message>
    <message id="MessageNothingAddedFiles">
        <source>MessageNothingAddedFiles</source>
        <translation>Nothing was added: “Add files” is off.</translation>
    </message>
    <message id="MessageNothingAdded">
        <source>MessageNothingAdded</source>
        <translation>Nothing new was added: the items are in the list already, hidden, or not taken by the Add switches.</translation>
    </message>
    <message id="ErrMessageMissingValue">
        <source>ErrMessageMissingValue</source>
        <translation>A file lacks a value the pattern needs (a date taken, a tag). Those rows are left unticked; the tip of each says which field. Give the field an alternative, as in {date|modified}, or leave those files out.</translation>
    </message>
    <message id="RowReasonMissingValue">
        <source>RowReasonMissingValue</source>
        <translation>This file holds no value for a field of the pattern.</translation>
    </message>
    <message id="RowTipMissingValue">
        <source>RowTipMissingValue</source>
        <translation>Not renamed: this file holds no value for %1.</translation>
    </message>
    <message id="SummaryMissingValue">
        <source>SummaryMissingValue</source>
        <translation>%1 lacking a value of the pattern</translation>
    </message>
    <message id="TemplatePattern">
        <source>TemplatePattern</source>
        <translation>&amp;Pattern:</translation>
    </message>
    <message id="TemplatePatternTip">
        <source>TemplatePatternTip</source>
        <translation>Fields in braces, such as {date:%Y-%m-%d} or {track:02} - {title}; {a|b} takes the first that has a value; {{ and }} are braces.</translation>
    </message>
    <message id="TemplateFields">
        <source>TemplateFields</source>
        <translation>Fields</translation>
    </message>
    <message id="TemplateDateFormats">
        <source>TemplateDateFormats</source>
        <translation>Date Formats</translation>
    </message>
    <message id="TemplateFirstNumber">
        <source>TemplateFirstNumber</source>
        <translation>First &amp;number of {n}:</translation>
    </message>
    <message id="TemplateStepValue">
        <source>TemplateStepValue</source>
        <translation>S&amp;tep of {n}:</translation>
    </message>
    <message id="TemplatePreserveExtension">
        <source>TemplatePreserveExtension</source>
        <translation>Preserve extension</translation>
    </message>
    <message id="AboutTitle">
        <source>AboutTitle</source>
        <translation>About Velno</translation>
    </message>
    <message id="AboutText">
        <source>AboutText</source>
        <translation>&lt;p&gt;&lt;b&gt;Velno&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;A batch file renamer with a preview of every new name.&lt;/p&gt;&lt;p&gt;License: GPL-3.0-or-later. Velno is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License, version 3 or any later version. It comes with no warranty.&lt;/p&gt;</translation>
    </message>
</context>
</TS>
