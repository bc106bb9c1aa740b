#pragma once

#include "contract/Dictionary.h"
#include "plugins/common/ConnectionBase.h"
#include "plugins/ftp/cEncoding.h"
#include "plugins/ftp/cqFTP.h"

namespace zaltor {
class IniFile;
class cInterface;
} // namespace zaltor

namespace zaltor::ftp {

class UploadJournal;

// A location on an FTP server: "ftp://host[:port]" and an optional path. A listing client serves
// listings (through the listing cache shared by all connections to the server) and changes; a
// transfer client, connected on the first file opened, carries file contents.
class Connection : public plugins::ConnectionBase
{
public:
    Connection();
    ~Connection() override;

    // The engine's front object, from the host's Core: the settings store and the cache pool.
    cInterface *Interface = nullptr;
    QString UserName;
    // In memory only; the settings file holds it encoded and nothing logs or shows it.
    QString Password;
    // Empty or numeric; empty is the standard port.
    QString Port;
    bool Anonymous = false;
    bool UseProxy = false;
    QString ProxyName;
    QString ProxyPort;
    bool ClearCacheOnConnect = false;
    // Extensions (without ".") transferred in ASCII mode when EnableAscii is set.
    Dictionary<QString> AsciiExtensions{KeyCompare::Text};
    bool EnableAscii = false;
    bool UseTempCopy = true;
    bool SkipServUNavigationFolders = false;
    // The key the stored passwords are encoded with, a plug-in-wide setting.
    QString EncodingKey = cEncoding::DefaultKey;

    QString LocationName() const override;
    bool Connected() const override { return m_ftp.Connected(); }

    void Init(cPluginInterface *pluginInterface, const QString &id, const QString &initialLocation) override;
    bool Connect(qint32 create = BoolNotSet) override;
    void Disconnect() override;

    cpFilesPtr GetFiles(const QString &folderPath) override;
    cpFilePtr GetFile(const QString &filePath) override;
    // The server asked for the one file, whatever the listing cache holds.
    cpFilePtr GetFileNow(const QString &filePath) override;
    // The folder listed by the server, whatever the listing cache holds: one listing in place of a
    // look at each file (MLST, or a LIST with a data connection of its own).
    bool GetFilesNow(const QString &folderPath, cpFilesPtr &files) override;
    cpFoldersPtr GetFolders(const QString &folderPath) override;
    cpFolderPtr GetFolder(const QString &folderPath) override;
    // Asks the listing client for the files' MDTM stamps, all at once where the server allows.
    void ExactTimes(const QList<cpFile *> &files) override;

    bool DeleteFile(cpFile &file, qint32 options) override;
    bool DeleteFolder(cpFolder &folder, qint32 options) override;
    // Asks the server before the host empties the folder: a link it shows as a folder goes.
    bool RemoveIfLink(cpFolder &folder) override;
    cpFilePtr RenameFile(cpFile &file, const QString &newName) override;
    cpFolderPtr RenameFolder(cpFolder &folder, const QString &newName) override;

    bool OpenFile(cFileStream &fileStream) override;
    bool WriteFile(cFileStream &fileStream, const char *buffer) override;
    bool ReadFile(cFileStream &fileStream, char *buffer) override;
    bool SeekFile(cFileStream &fileStream, qint64 position) override;
    bool CloseFile(cFileStream &fileStream) override;

    cpFolderPtr CreateFolder(const QString &folderPath) override;
    void ClearFolderCache(const QString &folderPath, bool recursive) override;

    // The fields from the settings store: with a location the server's keys, always the
    // plug-in-wide ones.
    void LoadSettings(const QString &location);
    // The fields into the settings store, which the engine writes to the settings file.
    void SaveSettings(const QString &location);

protected:
    QVariant showOptions(QWidget *owner) override;
    QVariant onOptionsChange() override;
    QVariant initNew(QWidget *owner) override;
    QVariant runCommand(qint32 id, const QVariant &options) override;

private:
    // What the server says of a file: its size (-1 where it gives none, as for a name that holds
    // no file) and its time stamp (zero where it gives none). Asked on the transfer's connection
    // (SIZE, MDTM); no listing is read for it where SIZE tells, so the cache and the time frame
    // stay as they are between two looks. Where SIZE tells nothing (m_sizeRefusals), MDTM tells
    // that no file is there where it gave stamps before (m_stampsGiven), and the file's entry past
    // the cache (MLST, else a listing) tells the rest; where the server gives none, the file is left
    // out.
    struct Look
    {
        qint64 size = -1;
        DateTime stamp;
        bool operator==(const Look &) const = default;
    };
    // The open file of the transfer client.
    struct Transfer
    {
        // Written to the temporary name, which this stream created.
        bool temporary = false;
        // A read found where the data ends.
        bool endChecked = false;
        // A read's file at opening: its size and, where the server gives one, its time stamp.
        qint64 openedSize = -1;
        DateTime openedStamp;
        // The file a temporary copy replaces, as the server told of it when the write began
        // (nothing for a new file); the copy takes its place only while it is so.
        Look replaced;
        // The bytes a binary write sent (-1 otherwise): what the server must hold of the copy.
        qint64 copySize = -1;
        // The copy as the server listed it once written, before it took the file's name (written
        // directly: before its time was set); none where the server gave no entry for it. The
        // file's record once the write is done, so that no file costs a second look.
        cpFilePtr listed;
        // The written file has the time of its record.
        bool timeSet = false;
        // The written file's path on the server while the upload journal holds its temporary
        // copy for this write.
        QString journalled;
    };

    IniFile *settingsStore();
    QString settingsFolder() const;
    // Whether someone can answer a window: not unattended, and a widget application runs.
    bool canAsk() const;
    // Shows the properties dialog; the location confirmed, empty when cancelled.
    QString showProperties(QWidget *owner);
    QString connectFailure(const QString &reason) const;
    QString cacheName() const;
    // The server's path of an engine path on this connection's server.
    QString serverPath(const QString &path) const;
    // The location's path on the server, "/" for the server's root.
    QString locationFolder() const;
    void removeLeftovers();
    bool removeLeftover(UploadJournal &journal, const QString &path);
    cpFilePtr listedAsCopy(const QString &file);
    void journalBegin(const QString &path);
    void journalEnd(bool removed);
    QString refusal(const QString &path, cqFTP::EntryRefusal reason, qsizetype count = 1) const;
    void logRefused(const QString &path, cqFTP::EntryRefusal reason, qsizetype count);
    [[noreturn]] void failDelete(const QString &path) const;
    // Lists the folder; a failure throws, one that leaves the folder out as Error::LeftOut.
    void listFolder(const QString &folderPath, cpFilesPtr &files, cpFoldersPtr &folders);

    // Records looked up again where the parent folder's listing fails: a refusal there means
    // "missing" only when the parent itself is missing.
    bool folderMissing(const QString &folderPath);
    cpFilePtr fileRecord(const QString &filePath);
    cpFolderPtr folderRecord(const QString &folderPath);
    // The record as the server lists it now, past the cache.
    cpFilePtr listedFile(const QString &filePath);
    void refuseExisting(const QString &folderPath, const QString &name);
    void requireRenamed(const QString &from, const QString &to, bool folder);

    qint32 transferMode(const QString &path) const;
    void connectTransfer();
    bool refreshSize(cpFile &file, qint32 mode);
    // The file's size as SIZE tells it on the transfer's connection; false where the server gave
    // none (a refusal, or an answer that is no size), which m_sizeRefusals tells the meaning of.
    bool sizeOf(const QString &path, qint64 &size);
    void checkEnd(cFileStream &stream);
    // The file's MDTM stamp; zero where the server gives none.
    DateTime fileStamp(const QString &path);
    void closeRead(cFileStream &stream);
    void closeWrite(cFileStream &stream);
    // Puts the temporary copy in the target's place, unless the target changed since the write
    // began (then the copy goes, and the target is left out).
    void replaceTarget(const QString &target, const QString &temporary);
    Look lookAt(const QString &path);
    // Leaves the target out unless the server tells of it as the write found it: a file that
    // took a new file's name since the listing, or one changed since, is someone else's.
    void requireAsFound(const QString &target, const Look &found);
    void replaceAside(const QString &target, const QString &temporary);
    // Whether a file as the server tells of it now is the copy just written: one of the copy's size
    // (where it is known) that is no longer the file the copy replaces. The copy's own time is not
    // asked, which would cost every upload a request.
    bool isCopy(const Look &now) const;
    // Whether it is the file the copy replaces, as the write found it.
    bool isReplaced(const Look &now) const;
    // Renames the file from to name within its folder; false with the reason. Where the server may
    // have renamed all the same, its reply lost with the connection, what the name holds now tells:
    // the rename is done where arrived says it is what from held.
    bool renameServerFile(const QString &from, const QString &name, bool (Connection::*arrived)(const Look &) const,
                          QString &reason);
    void removeLink(const QString &path);
    void discardTemporary(const QString &temporary);
    void removeIncomplete(const QString &target);
    // The written copy as the server lists it now (m_transfer.listed), and what the server holds of
    // a binary copy where that is not the bytes sent: the size SIZE told (told, -1 where it was not
    // asked), else the listed one; -1 where it holds them all or gives no size.
    qint64 checkCopy(const QString &path, qint64 told);
    void setTargetTime(const cpFile &file);
    QString listingFrameKey() const;
    void learnListingFrame(const QString &stored);
    // Shares the frame the connection knows now; before: the frame it knew before it learnt it.
    void keepListingFrame(const QString &before);
    void listingFrameNews(cqFTP::FrameNews news);
    void refusedStamp(const QString &remote, bool ahead);
    // The other connections of this run to the same server.
    QList<Connection *> serverPeers() const;
    // Whether this connection or another of the run to the server told it already; from now on,
    // this one has.
    bool toldOfServer(bool Connection::*told);
    void keepListedRecord(cFileStream &stream, bool written);

    cqFTP m_ftp;
    cqFTP m_transferFtp;
    Transfer m_transfer;
    // What it means that the server gives no size for a name: nothing is there, as this server
    // gave sizes for files; or nothing, as it does not know SIZE, answers it with no size, or
    // refused a file that is there; unknown until one of them was seen.
    enum class SizeRefusals { Unknown, NoFile, NoSize };
    SizeRefusals m_sizeRefusals = SizeRefusals::Unknown;
    // MDTM gave the transfer's connection a file's stamp: its refusal then says that nothing is
    // there. Asked once of a file surely there, where SIZE tells nothing.
    bool m_stampsGiven = false;
    bool m_stampsAsked = false;
    // The location named a user (and a password), which is never used nor kept.
    bool m_credentialsRefused = false;
    // The log has said that the server can't set file times.
    bool m_timesNotKeptTold = false;
    // The log has said that the listings' time zone could not be learnt.
    bool m_frameUnknownTold = false;
    // The log has said that one file's time stamp tells the listings' time zone, not confirmed yet.
    bool m_framePendingTold = false;
    // The log has said that the server gives time stamps ahead of its listings or of the clock.
    bool m_futureStampTold = false;
    // The log has said that the server gives time stamps before its listings.
    bool m_pastStampTold = false;
    // The log has said what moves the server's listed times off this machine's local time.
    bool m_frameLearntTold = false;
};

} // namespace zaltor::ftp
