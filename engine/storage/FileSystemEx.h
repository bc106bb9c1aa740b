#pragma once

#include "contract/DateTime.h"
#include "contract/ElementIdentity.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

class QWidget;
struct stat;

namespace zaltor {

// Access wanted on a stream; a bit set with the Windows file API's values.
enum FileAccessMode : qint32 {
    GENERIC_WRITE = 1073741824,
    GENERIC_READ = qint32(0x80000000),
    GENERIC_EXECUTE = 536870912,
    GENERIC_ALL = 268435456,
};

enum FileCreationDisposition : qint32 {
    CREATE_NEW = 1,
    CREATE_ALWAYS = 2,
    OPEN_EXISTING = 3,
    OPEN_ALWAYS = 4,
    TRUNCATE_EXISTING = 5,
};

// Callers pass it as on Windows; Linux has no share modes, so it has no effect here.
enum FileAccessShareMode : qint32 {
    FILE_SHARE_READ = 1,
    FILE_SHARE_WRITE = 2,
    FILE_SHARE_DELETE = 4,
};

enum FilePointerMoveMethod : qint32 {
    FILE_BEGIN = 0,
    FILE_CURRENT = 1,
    FILE_END = 2,
};

enum ShellActionResult : qint32 {
    ShellError = 0,
    ShellCompleted = 1,
    ShellAborted = 2,
};

enum FileSizeFormat : qint32 {
    SizeWindows = 0,
    SizeOptimized = 1,
    SizeBytes = 2,
};

// File utilities over POSIX calls: whole files, streams on file descriptors, times and attributes,
// folders, deletion (also to the trash) and copying on exact paths, path and size texts.
//
// Paths may use "\" or "/" as separator: "\" is the engine's separator and never part of a name
// here. No path ever goes through pattern expansion or a shell.
//
// Failures return false (-1 for a handle, ShellError for the shell members) and leave
// "Member: cause (path or handle)" in LastError, which success never clears. A buffer smaller
// than the size asked for is a programming error and throws Error 9.
class FileSystemEx
{
public:
    // Windows attribute bits as they map to Linux.
    static constexpr qint32 AttributeReadOnly = 1; // no owner write bit
    static constexpr qint32 AttributeHidden = 2;   // name begins with "."
    static constexpr qint32 AttributeDirectory = 16;
    // A file listed through a symbolic link in its own place (Windows' reparse point): the link is
    // the user's, and reading the file goes through it; a file listed without it never does.
    static constexpr qint32 AttributeReparsePoint = 0x400;

    const QString &LastError() const { return m_lastError; }

    // The whole file in a text format of TextFile; the text holding one NUL character on failure.
    QString ReadTextFile(const QString &FilePath, int Format = 0);
    bool WriteTextFile(const QString &FilePath, const QString &Text, int Format = 0);

    // The whole file into Data. An empty file gives an empty Data and false without touching
    // LastError. A file that turns out shorter than its size fails and leaves Data empty.
    bool ReadBinaryFile(const QString &FilePath, QByteArray &Data);
    // Creates or replaces the file with Data; an existing file is replaced only once Data is safe.
    bool WriteBinaryFile(const QString &FilePath, const QByteArray &Data);

    // Opens a regular file (non-blocking, so a FIFO or device never hangs the caller, and
    // refused; CREATE_NEW makes a new one, which needs no check); -1 on failure. AccessMode is a
    // bit set of FileAccessMode.
    qint32 OpenFileStream(const QString &Path, qint32 AccessMode, FileCreationDisposition CreateDisposition,
                          qint32 ShareMode = FILE_SHARE_READ);
    // What opening found of a file it checked: size, permission bits and identity.
    struct OpenedFile
    {
        qint64 size = 0;
        quint32 mode = 0;
        ElementIdentity identity;
        // Modification and change times in nanoseconds: a write in place, or a copy over the file,
        // changes them even where the size stays.
        qint64 modified = 0;
        qint64 changed = 0;

        // Whether the file open at handle is still as it was when this was taken; false also when
        // it can't be examined.
        bool unchanged(qint32 handle) const;
        // The modification time in whole seconds, as a listing gives it.
        DateTime modifiedDate() const;
    };
    // What a file is, from its status.
    static OpenedFile openedFile(const struct stat &status);
    // The same, handing back what the file was when it was checked at opening, so the caller need
    // not ask the system again (nothing for a file made by CREATE_NEW).
    qint32 OpenFileStream(const QString &Path, qint32 AccessMode, FileCreationDisposition CreateDisposition,
                          qint32 ShareMode, OpenedFile &Opened);
    // A file the caller opened itself (fd, or -1 with the error of the open) taken as
    // OpenFileStream takes an existing file: only a regular file is kept, and what it was goes to
    // Opened. The handle, or -1 (the file closed) with LastError.
    qint32 AdoptFileStream(qint32 fd, int error, const QString &Path, OpenedFile &Opened);
    // Up to BufferSize bytes into Buffer from its start; fewer only at the end of the file
    // (BytesRead 0 there, which is success). Buffer must hold BufferSize bytes; it is never resized.
    bool ReadFileStream(qint32 hFile, QByteArray &Buffer, qint32 BufferSize, qint32 &BytesRead);
    // The same into memory the caller owns, which must hold BufferSize bytes.
    bool ReadFileStream(qint32 hFile, char *Buffer, qint32 BufferSize, qint32 &BytesRead);
    // All of BufferSize bytes from the start of Buffer, or a failure.
    bool WriteFileStream(qint32 hFile, const QByteArray &Buffer, qint32 BufferSize, qint32 &BytesWritten);
    // Moves the position by Position from MoveMethod's origin; the new position from the start
    // goes to SetPosition.
    bool SeekFile(qint32 hFile, qint64 Position, qint64 &SetPosition, FilePointerMoveMethod MoveMethod);
    bool CloseFileStream(qint32 hFile);
    // Reads until size bytes or the end of the file, again where a signal interrupts. With
    // askOneMore it asks for one byte beyond size: a file that grew since its size was taken hands
    // that byte out, so the read itself tells whether the file ends where it should (an empty block
    // takes one read for it). The count read (size + 1 for a file that grew), or -1 with errno.
    static qint64 readBlock(int fd, char *data, qint64 size, bool askOneMore = false);

    // Access and modification time, the date taken at its own UTC offset. Links are followed.
    bool SetFileDate(const QString &Path, DateTime FileDate);
    bool SetOpenFileDate(qint32 hFile, DateTime FileDate);
    // Only the read-only bit acts: set, it clears every write bit; clear, it gives the owner the
    // write bit. The other bits follow from the name and the file type.
    bool SetFileAttributes(const QString &Path, qint32 Attributes);
    // The permission bits that SetFileAttributes makes of mode.
    static quint32 attributeMode(quint32 mode, qint32 attributes);
    // The attribute bits of an element of that name and stat mode.
    static qint32 fileAttributes(const QString &name, quint32 mode);

    // Deletes the element of that name in the open folder (AT_FDCWD: a path as openat takes it): a
    // file, a link (never what it leads to) or a folder with its contents, each reached through
    // the open folder that holds it, so that no link is followed below it. Stops at the first
    // failure; 0 or the error.
    static int removeTreeAt(int folder, const char *name);
    // Renames from (in the open folder fromFolder, or relative as openat takes it) to to, without
    // replacing what holds the new name; 0 or the error (EEXIST when a name is taken).
    static int renameExclusive(int fromFolder, const char *from, int toFolder, const char *to);

    // Creates the folder with every missing parent; true when it exists afterwards.
    bool CreateFolder(const QString &Path);

    // Deletes the files and folders (with their contents) named in Path, several separated by
    // NUL; with AllowUnDo they go to the trash. Stops at the first failure; an element that cannot
    // be trashed is kept, never deleted for good instead.
    ShellActionResult ShellDelete(const QString &Path, bool AllowUnDo = false);
    // Copies, or with Move moves, the files and folders of SourcePath (several separated by NUL)
    // into TargetPath when that is a folder or several are given (the folder is created), else to
    // TargetPath itself. Folders merge; files are replaced unless ConfirmOverwrite, with which an
    // existing file is kept (nobody can be asked) and the result is ShellAborted. A copied file
    // keeps its modification time; a new one gets the source's permissions within the umask, a
    // replaced one keeps its own.
    ShellActionResult ShellCopy(const QString &SourcePath, const QString &TargetPath, bool Move = false,
                                bool ConfirmOverwrite = false);

    // The folder picker of qeltBrowseForFolder with the same arguments: the chosen path, "" when
    // cancelled (RootFolder 17 is the file-system root).
    static QString BrowseForFolder(const QString &DialogTitle = QString(),
                                   const QString &StartFolder = QString(), qint32 RootFolder = 17,
                                   bool ShowEditBox = false, bool IncludeFiles = false,
                                   QWidget *hWnd = nullptr);

    // ItemPath relative to ParentFolder ("/" separated with AsURL, else "\"); "" when they share no
    // named part. Parts compare exactly, as element paths do on Linux.
    static QString GetRelativePath(const QString &ParentFolder, const QString &ItemPath, bool AsURL = true);
    // ItemRelPath resolved against ParentFolder; only leading "..\" groups are resolved.
    static QString GetAbsolutePath(const QString &ParentFolder, const QString &ItemRelPath,
                                   bool AsURL = true);

    // Linux names have no short form, so an existing path is its own long form; "" with LastError
    // for a path that does not exist.
    QString GetLongPath(const QString &ShortPath);

    // Linux takes every name in Unicode, as the NT family does: always true.
    bool WindowsIsNT() const { return true; }

    // path with suffix added to its last name, kept within the 255-byte name limit: a name too long
    // for the suffix keeps as much of itself as fits (never cut inside a character) beside a hash
    // of the whole name, so a name always gets the same short form and two never share one.
    static QByteArray suffixedPath(const QByteArray &path, QByteArrayView suffix);

    // An element path as the system takes it: "\" (the engine's separator) as "/", and as bytes.
    static QString localPath(const QString &path);
    static QByteArray systemPath(const QString &path);
    // The last element of a path, "/" for the root.
    static QString elementName(const QString &path);
    // The system's text for an error number.
    static QString errorText(int error);

    // A size for display in the user's number format.
    QString GetDisplaySize(double Size, FileSizeFormat SizeFormat) const;
    static QString displaySize(double size, FileSizeFormat format, const QLocale &locale);

    // Today as "yyyy-mm-dd", with IncludeTime "yyyy-mm-dd-hh-nn", for file names.
    QString GetFileDateStamp(bool IncludeTime = false) const;
    static QString fileDateStamp(DateTime now, bool includeTime);

    // Linux name rule: not empty, ".", "..", and without "/", "\", NUL or other control characters.
    static bool IsValidFileName(const QString &Name);
    static QString ClearFileName(const QString &Name);
    // Paths may hold separators and dot parts; not empty and without NUL or control characters.
    static bool IsValidPathName(const QString &Path);
    static QString ClearPathName(const QString &Path);

private:
    bool fail(const char *member, int error, const QString &where);
    bool fail(const char *member, const QString &cause, const QString &where);
    bool failHandle(const char *member, int error, qint32 hFile);
    ShellActionResult copyItem(const QByteArray &source, const QByteArray &target, bool move,
                               bool confirmOverwrite, int &error);

    QString m_lastError;
};

} // namespace zaltor
