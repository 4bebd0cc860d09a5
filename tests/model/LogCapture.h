/*
 * Swaps Qt's process-wide message handler for one that stores the text of each message. The list
 * is static because the handler is a plain function with no object to reach, so a second instance
 * empties what the first collected.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velno::test {

// Collects the diagnostic lines written while it lives instead of printing them.
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        myPrevious = qInstallMessageHandler(&LogCapture::collect);
    }
    ~LogCapture() { qInstallMessageHandler(myPrevious); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        lines().append(message);
    }

    QtMessageHandler myPrevious = nullptr;
};

} // namespace velno::test
