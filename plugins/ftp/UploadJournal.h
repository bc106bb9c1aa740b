#pragma once

#include <QString>
#include <QStringList>

namespace zaltor::ftp {

// The temporary copies this user's runs began to upload and have not yet renamed or removed. A
// server keeps no mark of whose a file is: the journal is what proves a leftover ours, once the
// run that wrote it is gone (it ended, or this run gave the upload up).
//
// One line per upload: the writer (the boot, the process and its start), the server (its account
// and host) and the temporary file's path on the server. Only whole lines that name a temporary
// copy count: anything else in the file is damage, and never acted on. Every change reaches the disk before the
// call returns, under a lock that several runs share.
class UploadJournal
{
public:
    // A temporary copy is its file's path followed by this.
    static constexpr QLatin1StringView TemporarySuffix{".zlt"};
    // Whether the path names a temporary copy of a file: the only thing a record may name.
    static bool isTemporaryCopy(const QString &path);

    // The journal in the user folder's Cache.
    UploadJournal();
    explicit UploadJournal(QString filePath);

    // Records that this run begins to write the temporary file. False, with the reason in error,
    // when the record could not be written.
    bool begin(const QString &server, const QString &path, QString &error);
    // The write has ended. With removed (renamed or deleted), the record goes; otherwise the file
    // is a leftover from now on.
    void end(const QString &server, const QString &path, bool removed);
    // The temporary files recorded for the server whose writers are gone.
    QStringList leftovers(const QString &server) const;
    // Drops the record of a leftover that is gone.
    void forget(const QString &server, const QString &path);

private:
    struct Entry
    {
        QString writer, server, path;
    };
    QList<Entry> read() const;
    bool write(const QList<Entry> &entries, QString &error) const;
    template <typename Change> bool change(Change &&change, QString &error);

    QString m_filePath;
};

} // namespace zaltor::ftp
