#pragma once

#include "contract/ElementIdentity.h"
#include "contract/iPC.h"
#include "engine/storage/Descriptor.h"
#include "plugins/filesystem/ListedDevices.h"
#include "plugins/filesystem/Listing.h"
#include "plugins/filesystem/LocationFolder.h"
#include "plugins/filesystem/MountTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

struct stat;

namespace zaltor::fs {

// Reads the file-system location: listings, single records and identities. Links are not followed
// below the location, neither in an element's place nor on its way (see LocationFolder), and a
// location whose disk was unmounted is never taken for an emptied folder. Failures throw Error
// with the cause; an element that a link on its way leaves out fails with Error::LeftOut.
class FolderReader
{
public:
    // A text for the user in the user's language, with its values filled in.
    using Localize = std::function<QString(const QString &text, const QVariantList &values)>;
    // A log line that is no failure, with its log type.
    using Log = std::function<void(const QString &message, qint32 logType)>;

    FolderReader(Localize localize, Log log);

    // The location folder, as the connection was made for it.
    void setLocation(const QString &location);
    // The location's device and file-system type at connecting, or with listing at a listing of
    // the whole location anew, with the mount points the system's table names for it (see
    // LocationFolder::connected).
    void connected(quint64 device, long fileSystemType, bool listing = false, FileSystemTable disks = {});
    // While held, a listing of a folder that lies on another device than when it was listed fails
    // left out (see iPC::HoldPlaces).
    void holdPlaces(bool hold) { m_placesHeld = hold; }
    // The location's folder, through which the connection reaches every element below it.
    const LocationFolder &place() const { return m_place; }

    // The folder's files and subfolders, each listing's records in one shared block; empty for a
    // folder that does not exist.
    cpFilesPtr files(const QString &folderPath);
    cpFoldersPtr folders(const QString &folderPath);
    // The same readings with what they log and their failure kept in the listing. They touch
    // nothing but the system and the reader's settings, so any thread may make them while the
    // connection is not made again; a set stop flag ends a reading early, failed.
    //
    // The listing of the subfolders names the entries it leaves out (links, neither files nor
    // folders) as that of the files does. Given filesLeftOut, the names a listing of the files
    // just made left out, a folder that the file system says has no subfolders is not read again.
    FileListing listFiles(const QString &folderPath, const std::atomic<bool> *stop = nullptr) const;
    FolderListing listFolders(const QString &folderPath, const std::atomic<bool> *stop = nullptr,
                              const QStringList *filesLeftOut = nullptr) const;
    // The names a listing of files left out.
    static QStringList leftOutNames(const FileListing &listing);
    // Whether the location folder is still where it was connected (always, before connecting).
    bool locationInPlace() const;
    // Logs a listing's lines and gives its records, or fails with its failure, in the user's
    // language; the folder lies on the listing's device from now on.
    cpFilesPtr deliver(const QString &folderPath, FileListing &&listing);
    cpFoldersPtr deliver(const QString &folderPath, FolderListing &&listing);
    // The devices the location's folders lay on when they were listed.
    const ListedDevices &devices() const { return m_devices; }
    // The element's record, marked deleted when there is none.
    cpFilePtr fileRecord(const QString &filePath);
    cpFolderPtr folderRecord(const QString &folderPath);
    // The folders from this one up to the root of the file system, as the file system links them;
    // a folder that a bind mount shows elsewhere is held by the folders above either place.
    QList<ElementIdentity> identities(const QString &folderPath);
    // For each mount below the folder, the identities of the folder it shows and of the folders
    // that hold it, as identities() gives them; a mount that can't be examined is passed over.
    QList<QList<ElementIdentity>> mountIdentities(const QString &folderPath);

private:
    using Lines = std::vector<std::pair<ListingText, qint32>>;

    // Fails when the location folder has gone or now lies on another device than at connecting.
    void checkLocation() const;
    // The text in the user's language.
    QString made(const ListingText &text) const;
    template <typename Records> Records deliverListing(const QString &folderPath, Listing<Records> &&listing);
    // The folder opened for listing, with its status; none (and a status of zeros) when it does
    // not exist.
    Descriptor openFolder(const QString &folderPath, struct stat &status) const;
    // The folder's records, and the device it lies on (0 where it does not exist).
    cpFilesPtr readFiles(const QString &folderPath, const std::atomic<bool> *stop, Lines &lines,
                         quint64 &device) const;
    cpFoldersPtr readFolders(const QString &folderPath, const std::atomic<bool> *stop,
                             const QStringList *filesLeftOut, Lines &lines, quint64 &device) const;
    // The entry's name, or false (with a line to log) when it can't be a name on a location.
    bool acceptName(const char *name, const QString &folderPath, QString &decoded, Lines &lines) const;
    void leaveOut(const QString &reason, const QString &folderPath, const char *name, qint32 logType,
                  Lines &lines) const;
    // The element's own status, or with followLink that of what a link in its place leads to;
    // false when it does not exist.
    bool lookUp(const QString &path, struct stat &status, bool followLink);
    // Adds the identities of folder and of the folders that hold it that chain lacks; the mount
    // table is taken at the first bind mount met.
    static void holders(Descriptor folder, QList<ElementIdentity> &chain, std::shared_ptr<const MountTable> &mounts);

    const Localize m_localize;
    const Log m_log;
    QString m_location;
    LocationFolder m_place;
    ListedDevices m_devices;
    // The location's file system counts subfolders in a folder's links.
    bool m_linksCountFolders = false;
    bool m_placesHeld = false;
};

} // namespace zaltor::fs
