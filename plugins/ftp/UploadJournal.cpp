#include "plugins/ftp/UploadJournal.h"

#include "platform/UserFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>

#include <unistd.h>

namespace zaltor::ftp {

namespace {

// How long a change waits for another run's.
constexpr int LockWait = 10000;

QString bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

// When a process started, in clock ticks since the boot: the 22nd field of its stat, counted after
// the command name, which may hold blanks and brackets. Empty when there is no such process.
QString processStart(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray stat = file.readAll();
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return QString();
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

// This run: the boot, the process and its start, which tell it from a later process of the same
// number.
const QString &ownWriter()
{
    static const QString writer = [] {
        const qint64 pid = ::getpid();
        return bootId() + u' ' + QString::number(pid) + u' ' + processStart(pid);
    }();
    return writer;
}

// Another run's writer is gone only when that is certain: a record from another boot, or one whose
// process has ended (or is a later one of the same number).
bool writerGone(const QString &writer)
{
    const QStringList parts = writer.split(u' ');
    const QString boot = bootId();
    if (parts.size() != 3 || parts[0].isEmpty() || parts[2].isEmpty() || boot.isEmpty())
        return false;
    if (parts[0] != boot)
        return true;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    return ok && processStart(pid) != parts[2];
}

// The uploads this run has under way, by server and path.
QSet<QString> &underWay()
{
    static QSet<QString> uploads;
    return uploads;
}

QString uploadKey(const QString &server, const QString &path)
{
    return server + u'\t' + path;
}

// An absolute server path without an empty, "." or ".." level, a "\" or a control character: the
// one spelling of its place that needs no server to resolve it.
bool plainPath(const QString &path)
{
    if (!path.startsWith(u'/'))
        return false;
    for (const QChar c : path) {
        if (c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    if (path.size() == 1)
        return true;
    for (const QStringView level : QStringView(path).sliced(1).split(u'/')) {
        if (level.isEmpty() || level == u"." || level == u"..")
            return false;
    }
    return true;
}

} // namespace

UploadJournal::UploadJournal()
    : UploadJournal(UserFolder::path() + QStringLiteral("/Cache/FTP uploads.journal"))
{}

UploadJournal::UploadJournal(QString filePath)
    : m_filePath(std::move(filePath))
{}

QList<UploadJournal::Entry> UploadJournal::read() const
{
    QList<Entry> entries;
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QByteArray text = file.readAll();
    // Only whole records: a line without its line break was cut, maybe inside its path.
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    for (const QByteArray &line : std::as_const(lines)) {
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        if ((fields.size() == 3 || fields.size() == 4) && !fields[1].isEmpty() && !fields[2].isEmpty())
            entries.append({fields[0], fields[1], fields[2], fields.value(3)});
    }
    return entries;
}

// Deleting the record's path could take a user's file unless the record says what this program
// made, for which file, and where: a temporary copy's (or aside) name is its file's path and the
// suffix, and it lies below the folder.
bool UploadJournal::actionable(const Entry &entry, const QString &folder)
{
    if (entry.path.size() < 2 ||
        (entry.temporary != temporaryPath(entry.path) && entry.temporary != asidePath(entry.path)) ||
        !plainPath(entry.path) || !plainPath(folder))
        return false;
    return folder == u"/" || entry.path.startsWith(folder + u'/');
}

bool UploadJournal::write(const QList<Entry> &entries, QString &error) const
{
    if (entries.isEmpty()) {
        if (QFile::remove(m_filePath) || !QFileInfo::exists(m_filePath))
            return true;
        error = QStringLiteral("The file '%1' could not be removed").arg(m_filePath);
        return false;
    }
    QByteArray text;
    for (const Entry &entry : entries) {
        QString line = entry.writer + u'\t' + entry.server + u'\t' + entry.temporary;
        if (!entry.path.isEmpty())
            line += u'\t' + entry.path;
        text += (line + u'\n').toUtf8();
    }
    // Committed only once it is on the disk.
    QSaveFile file(m_filePath);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    error = file.errorString();
    return false;
}

// Reads, changes and writes the journal under the lock that all runs take.
template <typename Change> bool UploadJournal::change(Change &&change, QString &error)
{
    QDir().mkpath(QFileInfo(m_filePath).path());
    QLockFile lock(m_filePath + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWait)) {
        error = QStringLiteral("The file '%1' is locked").arg(m_filePath);
        return false;
    }
    QList<Entry> entries = read();
    change(entries);
    return write(entries, error);
}

// The record of a name this run made for the file at path, in place of any record of that name.
bool UploadJournal::record(const QString &server, const QString &made, const QString &path, QString &error)
{
    return change(
        [&](QList<Entry> &entries) {
            entries.removeIf([&](const Entry &entry) { return entry.server == server && entry.temporary == made; });
            entries.append({ownWriter(), server, made, path});
        },
        error);
}

bool UploadJournal::begin(const QString &server, const QString &path, QString &error)
{
    const QString temporary = temporaryPath(path);
    underWay().insert(uploadKey(server, temporary));
    return record(server, temporary, path, error);
}

bool UploadJournal::leaveAside(const QString &server, const QString &path, QString &error)
{
    return record(server, asidePath(path), path, error);
}

void UploadJournal::end(const QString &server, const QString &path, bool removed)
{
    const QString temporary = temporaryPath(path);
    underWay().remove(uploadKey(server, temporary));
    if (removed)
        forget(server, temporary);
}

QStringList UploadJournal::leftovers(const QString &server, const QString &folder) const
{
    QStringList paths;
    for (const Entry &entry : read()) {
        if (entry.server != server || !actionable(entry, folder))
            continue;
        const bool gone = entry.writer == ownWriter() ? !underWay().contains(uploadKey(server, entry.temporary))
                                                      : writerGone(entry.writer);
        if (gone)
            paths.append(entry.temporary);
    }
    return paths;
}

void UploadJournal::forget(const QString &server, const QString &temporary)
{
    QString error;
    change(
        [&](QList<Entry> &entries) {
            entries.removeIf(
                [&](const Entry &entry) { return entry.server == server && entry.temporary == temporary; });
        },
        error);
}

} // namespace zaltor::ftp
