#pragma once

#include <QObject>
#include <QStringList>

class QComboBox;
class QPlainTextEdit;

namespace velno {

// The list of extensions the preferences' text view edits and the two
// extension combo boxes offer: the data source of both boxes, with an inline
// completion of our own while the user types.
class ExtensionList : public QObject
{
    Q_OBJECT

public:
    ExtensionList(QPlainTextEdit* textView, QComboBox* numberingBox, QComboBox* extensionBox,
        QObject* parent = nullptr);

    const QStringList& entries() const { return myAExtensionsList; }
    // Takes ENTRIES as the list and shows it in the boxes and the text view.
    void setEntries(const QStringList& entries);

    // The text view's lines become the list, which fills the boxes.
    void setExtensionsListToArray();
    void setExtensionsListToTextView();
    void setExtensionsListToComboBox();
    int numberOfItemsInComboBox() const;
    QString objectValueForItemAtIndex(int index) const;
    QString completedString(const QString& typed) const;

signals:
    // The list took new entries.
    void entriesChanged();

private:
    void setUpComboBox(QComboBox* comboBox);
    void completeTypedText(QComboBox* comboBox, const QString& typed);

    QPlainTextEdit* myTextView;
    QComboBox* myBoxes[2];
    QStringList myAExtensionsList;
};

} // namespace velno
