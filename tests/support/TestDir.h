#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velno::test {

// The one disk fixture of the tests: a fresh temporary folder, removed with
// the object. Relative paths name items inside it; parent folders are made
// on demand. A path ending in "/" makes a folder.
class TestDir : public QTemporaryDir
{
public:
    TestDir();
    // Removes the folder with POSIX calls, so names that are not UTF-8 go too.
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    // Absolute path of a relative path inside the folder ("" gives the folder).
    QString absolute(const QString& relative = QString()) const;

    void createFile(const QString& relative, const QByteArray& bytes = QByteArray(),
        const QDateTime& mtime = QDateTime());
    void createFolder(const QString& relative);
    void createFiles(const QStringList& relatives);

    // Raw byte names, for names that are not UTF-8.
    void createFileBytes(const QByteArray& relative, const QByteArray& bytes = QByteArray());

    QByteArray readFile(const QString& relative) const;
    bool exists(const QString& relative) const;

    // Every entry below the folder, relative, sorted; folders end in "/".
    QStringList listing() const;
};

} // namespace velno::test
