/*
 * Opens a log file for appending, writes lines to it and deletes it on close if nothing was
 * written. Open creates the folder, may insert a date stamp before the extension, and when a name
 * fails but exists tries "name(2)", "name(3)" and so on; openOne takes only regular files and
 * records device and inode, which Close checks before deleting the empty file.
 */
#include "app/controls/LogFile.h"

#include "engine/storage/FileSystemEx.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zaltor {

namespace {

QString notRegular()
{
    return QStringLiteral("Not a regular file");
}

} // namespace

bool LogFile::Open(const QString &filePath, bool appendDate, DateTime today)
{
    // Closing first also deletes the previous file when it stayed empty.
    Close();
    m_error.clear();
    const qsizetype slash = filePath.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? filePath.left(slash) : QString();
    if (!folder.isEmpty())
        FileSystemEx().CreateFolder(folder);

    const QString fileName = filePath.mid(slash + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = dot >= 0 ? fileName.mid(dot) : QString();
    // Example: "logs/app.txt" with a date becomes "logs/app" plus the stamp plus ".txt"; without
    // one the base is "logs/app".
    const QString base = appendDate
                             ? filePath.left(slash + 1) + fileName.left(fileName.size() - extension.size()) +
                                   FileSystemEx::fileDateStamp(today, false)
                             : filePath.left(filePath.size() - extension.size());
    m_currentPath = base + extension;
    for (int counter = 2;; ++counter) {
        if (openOne(m_currentPath))
            return true;
        struct stat status;
        // A name that cannot be opened and does not exist ends the search, with m_error holding
        // the reason.
        if (::lstat(QFile::encodeName(m_currentPath).constData(), &status) != 0)
            return false;
        m_currentPath = base + u'(' + QString::number(counter) + u')' + extension;
    }
}

bool LogFile::openOne(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    // Opening is an act of its own on a FIFO or a device: look first, and check again once open.
    if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        m_error = S_ISDIR(status.st_mode) ? qt_error_string(EISDIR) : notRegular();
        return false;
    }
    const int handle =
        ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (handle < 0) {
        m_error = qt_error_string(errno);
        return false;
    }
    // The path may have changed between stat and open, so the opened handle is checked too.
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle);
        m_error = notRegular();
        return false;
    }
    m_handle = handle;
    m_device = status.st_dev;
    m_inode = status.st_ino;
    return true;
}

void LogFile::Write(const QString &line)
{
    if (m_handle < 0)
        return;
    // Each line is UTF-8 followed by CR LF.
    const QByteArray data = line.toUtf8() + "\r\n";
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t count = ::write(m_handle, data.constData() + written, size_t(data.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        // A write that makes no progress drops the rest of the line without reporting it.
        if (count <= 0)
            return;
        written += count;
    }
}

void LogFile::Close()
{
    if (m_handle < 0)
        return;
    struct stat opened;
    // Emptiness is read from the handle before it is closed.
    const bool empty = ::fstat(m_handle, &opened) == 0 && opened.st_size == 0;
    ::close(m_handle);
    m_handle = -1;
    if (!empty)
        return;
    const QByteArray name = QFile::encodeName(m_currentPath);
    struct stat now;
    // Deletes only when the path still names the same empty regular file that was opened.
    if (::lstat(name.constData(), &now) == 0 && S_ISREG(now.st_mode) && quint64(now.st_dev) == m_device &&
        quint64(now.st_ino) == m_inode && now.st_size == 0)
        ::unlink(name.constData());
}

void LogFile::Remove()
{
    const QByteArray name = QFile::encodeName(m_currentPath);
    struct stat status;
    // Only a regular file with the owner's write permission is deleted; an open handle is not
    // closed first.
    if (!m_currentPath.isEmpty() && ::lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_mode & S_IWUSR))
        ::unlink(name.constData());
}

} // namespace zaltor
