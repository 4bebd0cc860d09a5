/*
 * Builds a scratch folder tree on disk, reads it back for assertions and tears it down at the end.
 * Methods taking a QString go through absolute(), while createFileBytes joins raw bytes to the
 * root itself. Creation problems are recorded as non-fatal GoogleTest failures, so the test body
 * runs on.
 */
#include "tests/support/TestDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

namespace velno::test {

TestDir::TestDir()
{
    if (!isValid()) {
        ADD_FAILURE() << "cannot create a temporary folder";
    }
    // Qt's removal decodes names and cannot find those that are not UTF-8.
    setAutoRemove(false);
}

TestDir::~TestDir()
{
    // Automatic removal is off, so the two walks below do all the cleanup: rights first, then
    // deletion. FTW_PHYS keeps both from following symbolic links, so a link is unlinked and its
    // target stays.
    if (!isValid()) {
        return;
    }
    // A test may have taken the rights of a folder away; give them back first.
    const auto removeEntry = [](const char* entry, const struct stat*, int type, struct FTW*) {
        // FTW_DEPTH reports a folder after its contents, as FTW_DP, so it is empty by the time
        // rmdir runs.
        if (type == FTW_DP || type == FTW_D) {
            ::rmdir(entry);
        } else {
            ::unlink(entry);
        }
        return 0;
    };
    const auto restoreRights = [](const char* entry, const struct stat*, int type, struct FTW*) {
        // FTW_DNR marks a folder that could not be read.
        if (type == FTW_D || type == FTW_DNR) {
            ::chmod(entry, 0700);
        }
        return 0;
    };
    const QByteArray root = QFile::encodeName(path());
    ::nftw(root.constData(), restoreRights, 16, FTW_PHYS);
    ::nftw(root.constData(), removeEntry, 16, FTW_PHYS | FTW_DEPTH);
}

QString TestDir::absolute(const QString& relative) const
{
    return relative.isEmpty() ? path() : path() + QLatin1Char('/') + relative;
}

void TestDir::createFile(const QString& relative, const QByteArray& bytes, const QDateTime& mtime)
{
    // The folder branch ignores bytes and mtime.
    if (relative.endsWith(QLatin1Char('/'))) {
        createFolder(relative);
        return;
    }
    const QString full = absolute(relative);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << full.toStdString();
        return;
    }
    // The bytes must reach the file first: a later write would reset the time.
    file.flush();
    if (mtime.isValid()) {
        file.setFileTime(mtime, QFileDevice::FileModificationTime);
    }
}

void TestDir::createFolder(const QString& relative)
{
    if (!QDir().mkpath(absolute(relative))) {
        ADD_FAILURE() << "cannot make folder " << relative.toStdString();
    }
}

void TestDir::createFiles(const QStringList& relatives)
{
    for (const QString& relative : relatives) {
        createFile(relative);
    }
}

void TestDir::createFileBytes(const QByteArray& relative, const QByteArray& bytes)
{
    const QByteArray full = QFile::encodeName(path()) + '/' + relative;
    // O_EXCL makes an existing name a failure, whereas createFile overwrites. Parent folders must
    // already exist here.
    const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        ADD_FAILURE() << "cannot create " << full.constData();
        return;
    }
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << full.constData();
    }
    ::close(fd);
}

QByteArray TestDir::readFile(const QString& relative) const
{
    QFile file(absolute(relative));
    // A file that cannot be opened gives the same result as an empty one; exists() tells a missing
    // file apart.
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

bool TestDir::exists(const QString& relative) const
{
    // QFileInfo::exists() follows links, so a dangling link counts only through isSymLink().
    return QFileInfo(absolute(relative)).exists() || QFileInfo(absolute(relative)).isSymLink();
}

QStringList TestDir::listing() const
{
    QStringList result;
    QDirIterator it(path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    const QDir base(path());
    while (it.hasNext()) {
        it.next();
        QString entry = base.relativeFilePath(it.filePath());
        // isDir() also follows links, so a link to a folder is listed without the slash.
        if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) {
            entry += QLatin1Char('/');
        }
        result << entry;
    }
    // Iteration order is unspecified. Sorting compares the finished strings, so "a-b" comes before
    // "a/".
    result.sort();
    return result;
}

} // namespace velno::test
