// The controller's Edit > Undo Last Rename: a confirmation that says how
// many items get their old names back, then the undo of the newest run the
// journal holds that was not undone yet.

#include "app/VelnoController.h"

#include "engine/UndoRenamer.h"
#include "platform/LocalizedStrings.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace velno {

namespace {

// Skipped items named in the message; the rest are counted.
constexpr std::size_t namedSkips = 10;

QString skipsText(const UndoResult& result)
{
    QStringList lines;
    for (std::size_t i = 0; i < result.skipped.size() && i < namedSkips; ++i) {
        lines << result.skipped[i].path + QStringLiteral(" (") + result.skipped[i].reason + u')';
    }
    if (result.skipped.size() > namedSkips) {
        lines << QStringLiteral("… +%1").arg(result.skipped.size() - namedSkips);
    }
    return lines.join(u'\n');
}

// Why the journal could not record the undo, on lines of its own; empty
// when it could.
QString journalText(const UndoResult& result)
{
    if (result.journalError.isEmpty()) {
        return QString();
    }
    return u'\n' + localizedStringForKey(QStringLiteral("ErrMessageUndoJournal")) + u'\n'
        + result.journalError;
}

} // namespace

void VelnoController::updateUndoShortcut()
{
    // With rows in the list, Ctrl+Z is left to the text fields.
    const bool listEmpty = myTableModel->rowCount() == 0;
    myActionUndoLastRename->setShortcut(listEmpty ? QKeySequence::Undo : QKeySequence());
}

void VelnoController::undoLastRename()
{
    // The undo moves items an intake may be walking.
    cancelWork();
    if (myUndoConfirmation) {
        myUndoConfirmation->raise();
        return;
    }
    std::optional<JournalRunSummary> run;
    if (!callingEngine([&run] { run = UndoRenamer::lastUndoableRun(); })) {
        return;
    }
    if (!run) {
        myTxtfldStatusMessage->setText(localizedStringForKey(QStringLiteral("MessageNothingToUndo")));
        return;
    }
    const QString text = run->count == 1 ? localizedStringForKey(QStringLiteral("UndoConfirmOne"))
                                         : localizedStringForKey(QStringLiteral("UndoConfirmMany"))
                                               .arg(QLocale().toString(qlonglong(run->count)));
    myUndoConfirmation = new QMessageBox(QMessageBox::Question, QStringLiteral("Velno"), text,
        QMessageBox::Ok | QMessageBox::Cancel, myWindowMain);
    myUndoConfirmation->setObjectName(QStringLiteral("undoConfirmation"));
    myUndoConfirmation->button(QMessageBox::Ok)
        ->setText(localizedStringForKey(QStringLiteral("UndoConfirmButton")));
    myUndoConfirmation->setDefaultButton(QMessageBox::Cancel);
    myUndoConfirmation->setWindowModality(Qt::WindowModal);
    myUndoConfirmation->setAttribute(Qt::WA_DeleteOnClose);
    connect(myUndoConfirmation, &QDialog::finished, this, &VelnoController::undoConfirmationDidEnd);
    myUndoConfirmation->open();
}

void VelnoController::undoConfirmationDidEnd(int returnCode)
{
    myUndoConfirmation = nullptr;
    if (returnCode != QMessageBox::Ok) {
        return;
    }
    UndoResult result;
    if (!callingEngine([&result] { result = UndoRenamer::undoLastRun(); })) {
        return;
    }
    if (!result.error.isEmpty()) {
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageUndoFailed")) + u'\n' + result.error);
    } else if (result.run.isEmpty()) {
        myTxtfldStatusMessage->setText(localizedStringForKey(QStringLiteral("MessageNothingToUndo")));
    } else if (!result.skipped.empty()) {
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageUndoSkipped"))
                          .arg(QLocale().toString(qlonglong(result.restored)))
            + u'\n' + skipsText(result) + journalText(result));
    } else if (!result.journalError.isEmpty()) {
        showErrorText(journalText(result).mid(1));
    } else {
        myTxtfldStatusMessage->setText(localizedStringForKey(QStringLiteral("MessageUndone")));
    }
}

} // namespace velno
