#include "app/ExtensionList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace velno {

namespace {

constexpr int maximumVisibleExtensions = 12;

// A line of spaces would be a blank choice that adds invisible characters
// to a name.
bool isBlank(const QString& entry)
{
    return entry.trimmed().isEmpty();
}

// Lines split at line feeds; runs of them give no empty entry, tabs before a
// line's first other character are dropped, and what is left is the entry as
// typed unless it is blank.
QStringList extensionsListFromText(const QString& text)
{
    QStringList entries;
    entries.reserve(20);
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        while (start < line.size() && line.at(start) == u'\t') {
            ++start;
        }
        if (start < line.size() && !isBlank(line)) {
            entries.append(line.mid(start));
        }
    }
    return entries;
}

QString textFromExtensionsList(const QStringList& entries)
{
    QString text;
    for (const QString& entry : entries) {
        text += entry + u'\n';
    }
    return text;
}

} // namespace

ExtensionList::ExtensionList(
    QPlainTextEdit* textView, QComboBox* numberingBox, QComboBox* extensionBox, QObject* parent)
    : QObject(parent)
    , myTextView(textView)
    , myBoxes { numberingBox, extensionBox }
{
    for (QComboBox* comboBox : myBoxes) {
        setUpComboBox(comboBox);
    }
}

void ExtensionList::setEntries(const QStringList& entries)
{
    myAExtensionsList.clear();
    for (const QString& entry : entries) {
        if (!isBlank(entry)) {
            myAExtensionsList.append(entry);
        }
    }
    setExtensionsListToComboBox();
    setExtensionsListToTextView();
    emit entriesChanged();
}

void ExtensionList::setExtensionsListToArray()
{
    myAExtensionsList = extensionsListFromText(myTextView->toPlainText());
    setExtensionsListToComboBox();
    emit entriesChanged();
}

void ExtensionList::setExtensionsListToTextView()
{
    myTextView->setPlainText(textFromExtensionsList(myAExtensionsList));
}

void ExtensionList::setExtensionsListToComboBox()
{
    const int visible = std::min<int>(int(myAExtensionsList.size()), maximumVisibleExtensions);
    for (QComboBox* comboBox : myBoxes) {
        comboBox->setMaxVisibleItems(visible);
    }
    for (QComboBox* comboBox : myBoxes) {
        // The typed text is the box's value; refilling the items keeps it.
        // Its field, emptied and filled again meanwhile, must not say that
        // the value changed: that would stop a preview running and ask it
        // again from the start.
        const QString typed = comboBox->currentText();
        const QSignalBlocker blocker(comboBox);
        const QSignalBlocker fieldBlocker(comboBox->lineEdit());
        comboBox->clear();
        for (int i = 0; i < numberOfItemsInComboBox(); ++i) {
            comboBox->addItem(objectValueForItemAtIndex(i));
        }
        comboBox->setCurrentIndex(-1);
        comboBox->setEditText(typed);
    }
}

int ExtensionList::numberOfItemsInComboBox() const
{
    return int(myAExtensionsList.size());
}

QString ExtensionList::objectValueForItemAtIndex(int index) const
{
    return myAExtensionsList.value(index);
}

QString ExtensionList::completedString(const QString& typed) const
{
    if (typed.isEmpty()) {
        return typed;
    }
    for (const QString& entry : myAExtensionsList) {
        if (entry.startsWith(typed, Qt::CaseSensitive)) {
            return entry;
        }
    }
    return typed;
}

void ExtensionList::setUpComboBox(QComboBox* comboBox)
{
    comboBox->setEditable(true);
    comboBox->setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer matches differently (its own order and case rules).
    comboBox->setCompleter(nullptr);
    QLineEdit* field = comboBox->lineEdit();
    connect(field, &QLineEdit::textEdited, this,
        [this, comboBox](const QString& text) { completeTypedText(comboBox, text); });
}

void ExtensionList::completeTypedText(QComboBox* comboBox, const QString& typed)
{
    // Completes only while the user adds characters at the end, so that
    // deleting the completed part is not undone at once.
    QLineEdit* field = comboBox->lineEdit();
    const QString before = field->property("velnoTypedText").toString();
    field->setProperty("velnoTypedText", typed);
    if (typed.size() <= before.size() || field->cursorPosition() != typed.size()) {
        return;
    }
    const QString completion = completedString(typed);
    if (completion != typed) {
        field->setText(completion);
        field->setSelection(int(typed.size()), int(completion.size() - typed.size()));
    }
}

} // namespace velno
