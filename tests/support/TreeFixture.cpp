/*
 * Builds and inspects test trees on disk through paths relative to the temporary folder; contents
 * renders a whole tree as one comparable line.
 */
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace zaltor::test {

QString TreeFixture::absolute(const QString &relativePath) const
{
    // An empty relative path stands for the folder itself.
    return relativePath.isEmpty() ? path() : path() + u'/' + relativePath;
}

bool TreeFixture::createFile(const QString &relativePath, const QByteArray &data, DateTime modified)
{
    const QString file = absolute(relativePath);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(data) != data.size())
        return false;
    out.close();
    // A zero time, the default, leaves the time the write gave the file.
    return modified.isZero() || setTime(relativePath, modified);
}

bool TreeFixture::createDir(const QString &relativePath)
{
    return QDir().mkpath(absolute(relativePath));
}

QByteArray TreeFixture::readFile(const QString &relativePath) const
{
    QFile in(absolute(relativePath));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool TreeFixture::exists(const QString &relativePath) const
{
    return QFileInfo::exists(absolute(relativePath));
}

bool TreeFixture::setTime(const QString &relativePath, DateTime modified)
{
    const QByteArray file = QFile::encodeName(absolute(relativePath));
    struct timespec times[2];
    times[0].tv_sec = time_t(modified.toUnixTime());
    times[0].tv_nsec = 0;
    // Access and modification times both get the whole seconds; with AT_SYMLINK_NOFOLLOW a
    // symbolic link's own times change, not its target's.
    times[1] = times[0];
    return utimensat(AT_FDCWD, file.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

QString TreeFixture::contents(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir()) {
            entries.append(relative + u'/');
        } else {
            QFile file(it.filePath());
            file.open(QIODevice::ReadOnly);
            // Latin-1 maps each byte to one character, so any content shows up.
            entries.append(relative + u'=' + QString::fromLatin1(file.readAll()));
        }
    }
    // Sorting makes the line independent of the walk's order: a folder d holding f.txt with "hi"
    // gives "d/ d/f.txt=hi".
    entries.sort();
    return entries.join(u' ');
}

} // namespace zaltor::test
