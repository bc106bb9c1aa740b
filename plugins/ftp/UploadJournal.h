#pragma once

#include <QString>
#include <QStringList>

namespace zaltor::ftp {

// The temporary copies this user's runs began to upload and have not yet renamed or removed. A
// server keeps no mark of whose a file is: the journal is what proves a leftover ours, once the
// run that wrote it is gone (it ended, or this run gave the upload up).
//
// One line per upload: the writer (the boot, the process and its start), the server (its account
// and host), the temporary copy's path on the server and the path of the file it was made for.
// A previous file left under its aside name once its new copy took its place has a line of the
// same form, with the aside name for the copy's. Only a whole line of that form is acted on, and
// only where both paths are absolute and plain (no empty, "." or ".." level, no "\") and the
// copy's path is exactly a name made for its file: anything else in the file is damage, or a
// record of an older version that did not say what it made, and never acted on. Every change
// reaches the disk before the call returns, under a lock that several runs share.
class UploadJournal
{
public:
    // A temporary copy is its file's path followed by this.
    static constexpr QLatin1StringView TemporarySuffix{".zlt"};
    // The temporary copy's path made for a file's path.
    static QString temporaryPath(const QString &path) { return path + TemporarySuffix; }
    // The previous file's name while its new copy takes its place, on servers that won't rename
    // onto a file.
    static constexpr QLatin1StringView AsideSuffix{".zlt-old"};
    static QString asidePath(const QString &path) { return path + AsideSuffix; }

    // The journal in the user folder's Cache.
    UploadJournal();
    explicit UploadJournal(QString filePath);

    // Records that this run begins to write the temporary copy of the file at path. False, with
    // the reason in error, when the record could not be written.
    bool begin(const QString &server, const QString &path, QString &error);
    // The write of the file's temporary copy has ended. With removed (renamed or deleted), the
    // record goes; otherwise the copy is a leftover from now on.
    void end(const QString &server, const QString &path, bool removed);
    // Records that the previous file of path stays under its aside name although its new copy
    // took its place: a leftover from now on. False, with the reason in error, when the record
    // could not be written.
    bool leaveAside(const QString &server, const QString &path, QString &error);
    // The temporary copies (and aside names) recorded for the server below its folder whose
    // writers are gone.
    QStringList leftovers(const QString &server, const QString &folder) const;
    // Drops the record of a leftover (a temporary copy's path) that is gone.
    void forget(const QString &server, const QString &temporary);

private:
    struct Entry
    {
        QString writer, server, temporary;
        // Empty in the records of older versions, which named the temporary copy alone.
        QString path;
    };
    static bool actionable(const Entry &entry, const QString &folder);
    QList<Entry> read() const;
    bool write(const QList<Entry> &entries, QString &error) const;
    template <typename Change> bool change(Change &&change, QString &error);
    bool record(const QString &server, const QString &made, const QString &path, QString &error);

    QString m_filePath;
};

} // namespace zaltor::ftp
