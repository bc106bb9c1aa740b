#pragma once

#include "contract/DateTime.h"

#include <QString>

namespace zaltor {

// The log pane's file: lines of UTF-8 text ending CR LF, appended to. Only a regular file is
// opened, without blocking; anything else standing at a name (a folder, a FIFO, a device) is
// never opened and is passed over like a file that can't be opened.
class LogFile
{
public:
    LogFile() = default;
    ~LogFile() { Close(); }
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    // Closes an open file and opens filePath for appending, creating it and its missing folders.
    // With appendDate the name takes today's stamp ("2024-06-01") after its base name. When a
    // name that exists can't be opened, the same name with "(2)", "(3)" … before the extension
    // is tried, up to the first that opens or does not exist. False when none opened, with
    // ErrorText.
    bool Open(const QString &filePath, bool appendDate, DateTime today);
    bool IsOpen() const { return m_handle >= 0; }
    // The name last tried: the open file's, or the one that failed.
    const QString &CurrentFilePath() const { return m_currentPath; }
    // Why the last Open failed.
    const QString &ErrorText() const { return m_error; }

    // Appends the line and CR LF; a failed write is ignored.
    void Write(const QString &line);
    // Closes the file and deletes it when it received nothing (never another file put in its
    // place, nor a link).
    void Close();
    // Deletes the current file when it is a regular file with the owner's write bit: a read-only
    // one stays.
    void Remove();

private:
    bool openOne(const QString &path);

    int m_handle = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    QString m_currentPath;
    QString m_error;
};

} // namespace zaltor
