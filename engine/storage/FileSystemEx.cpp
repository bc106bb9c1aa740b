/*
 * Implements the engine's file-system layer on POSIX calls: text and binary files, numbered file
 * streams that are plain descriptors, dates and attributes, folder creation, deletion to the trash
 * or for good, copies and moves, and path and size texts. Failures are mostly recorded through
 * fail, which keeps the member name, the cause and the path as a person reads it in m_lastError
 * and returns false. Engine paths may use "\" between names; systemPath and localPath turn them
 * into "/" paths before any system call. ShellCopy and ShellDelete take several paths separated by
 * NUL characters and stop at the first failing one.
 */
#include "engine/storage/FileSystemEx.h"

#include "contract/EnginePath.h"
#include "contract/Error.h"
#include "contract/ShownPath.h"
#include "engine/storage/Descriptor.h"
#include "engine/storage/TextFile.h"
#include "engine/storage/qeltString.h"
#include "engine/windows/qeltBrowseForFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace zaltor {

namespace {

// Writes all size bytes; false with errno on failure, written telling how far it got.
bool writeBlock(int fd, const char *data, qint64 size, qint64 &written)
{
    written = 0;
    // written counts the bytes already accepted, so a short write resumes at the next byte; an
    // interrupted call (EINTR) is repeated instead of failing.
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size_t(size - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += n;
    }
    return true;
}

// Creates the folder and its missing parents; 0 or the errno of the failing step.
int makePath(const QByteArray &path)
{
    // An empty path names no folder, so it fails with ENOENT as mkdir would.
    if (path.isEmpty())
        return ENOENT;
    struct stat st;
    // An existing folder is success; an existing entry of that name that is not a folder gives
    // EEXIST.
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : EEXIST;
    if (::mkdir(path.constData(), 0777) == 0)
        return 0;
    // Walks the path one element at a time after the leading "/", creating each prefix that isn't
    // a folder yet. Example: "a/b/c" tries "a", then "a/b", then "a/b/c".
    qsizetype pos = path.startsWith('/') ? 1 : 0;
    while (pos < path.size()) {
        qsizetype next = path.indexOf('/', pos);
        if (next < 0)
            next = path.size();
        // next == pos means a doubled "/", whose empty element is skipped.
        if (next > pos) {
            const QByteArray running = path.left(next);
            // EEXIST is accepted, as the folder may have appeared between stat and mkdir; a file
            // in the way fails a later mkdir or the final check instead.
            if ((::stat(running.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) &&
                ::mkdir(running.constData(), 0777) != 0 && errno != EEXIST)
                return errno;
        }
        pos = next + 1;
    }
    // The final check turns a last element that exists but is not a folder into ENOTDIR.
    if (::stat(path.constData(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Calls visit(name) for each entry of the open folder but "." and ".." until one answers an error
// number; that error, readdir's, or 0.
template <typename Visit> int eachEntry(DIR *dir, Visit &&visit)
{
    int error = 0;
    // readdir returns null both at the end and on failure; only errno, cleared before each call,
    // tells them apart.
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Skips "." and ".." by their bytes, so a walk never revisits the folder or its parent.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        error = visit(name);
        if (error)
            return error;
        errno = 0;
    }
    return errno;
}

// Copies one file through a temporary file beside the target that is renamed over it at the end,
// so an existing target stays whole until the copy is complete.
int copyFile(const QByteArray &source, const QByteArray &target, bool confirmOverwrite, bool &skipped)
{
    struct stat targetStat;
    // lstat looks at the entry itself, so a link at the target is replaced by the rename rather
    // than followed.
    const bool replacing = ::lstat(target.constData(), &targetStat) == 0;
    if (replacing) {
        if (S_ISDIR(targetStat.st_mode))
            return EISDIR;
        // With confirmOverwrite an existing target is kept and reported through skipped, not as an
        // error.
        if (confirmOverwrite) {
            skipped = true;
            return 0;
        }
    }
    // O_NONBLOCK keeps the open from hanging on a FIFO; the fstat check below refuses anything but
    // a regular file before a byte is read.
    Descriptor in(::open(source.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0)
        return errno;
    struct stat sourceStat;
    if (::fstat(in.get(), &sourceStat) != 0)
        return errno;
    if (!S_ISREG(sourceStat.st_mode))
        return S_ISDIR(sourceStat.st_mode) ? EISDIR : EINVAL;

    QByteArray temporary;
    int fd = -1;
    // Up to 100 random names are tried. O_EXCL makes an existing name fail with EEXIST, which only
    // moves on to the next name; any other error ends the copy. suffixedPath keeps each name
    // within the name length limit.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = FileSystemEx::suffixedPath(
            target, ".zlt-" + QByteArray::number(QRandomGenerator::global()->generate(), 16));
        // A new file gets the source's permissions within the umask.
        fd =
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, sourceStat.st_mode & 0777);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    // All 100 names were taken: reported as EEXIST.
    if (fd < 0)
        return EEXIST;
    Descriptor out(fd);
    int error = 0;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        // readBlock fills the buffer unless the file ends, so a short count marks the last block.
        // A file whose size is a multiple of 64 KiB ends with one more read of 0 bytes, whose
        // write of 0 bytes does nothing.
        const qint64 n = FileSystemEx::readBlock(in.get(), buffer.data(), buffer.size());
        qint64 written = 0;
        if (n < 0 || !writeBlock(out.get(), buffer.constData(), n, written)) {
            // errno is taken at once, before any other call can change it.
            error = errno;
            break;
        }
        if (n < buffer.size())
            break;
    }
    // The source's access and modification times, given to the copy below.
    const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    // A replaced regular file keeps its own permission bits, special bits included, rather than
    // getting the source's.
    if (!error && replacing && S_ISREG(targetStat.st_mode) &&
        ::fchmod(out.get(), targetStat.st_mode & 07777) != 0)
        error = errno;
    if (!error && ::futimens(out.get(), times) != 0)
        error = errno;
    // close is checked, as a failed close may mean lost data. Only a complete copy is renamed over
    // the target, in one step.
    if (!error && !out.close())
        error = errno;
    if (!error && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    // On any failure the temporary file is removed, and the target stays as it was.
    if (error)
        ::unlink(temporary.constData());
    return error;
}

// Copies a file or a folder tree; links to folders are copied as links, so a tree with a link
// loop ends.
int copyTree(const QByteArray &source, const QByteArray &target, bool confirmOverwrite, bool &skipped)
{
    struct stat st;
    // lstat looks at the entry itself, so a link is seen as a link.
    if (::lstat(source.constData(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode)) {
        struct stat followed;
        // A link to anything but a folder goes to copyFile, which opens and follows it: the target
        // gets the file's content, and a dangling link fails there.
        if (::stat(source.constData(), &followed) != 0 || !S_ISDIR(followed.st_mode))
            return copyFile(source, target, confirmOverwrite, skipped);
        char link[PATH_MAX];
        // A link to a folder is recreated with the same text; readlink adds no terminating NUL, so
        // length bounds the text.
        const ssize_t length = ::readlink(source.constData(), link, sizeof link);
        if (length < 0)
            return errno;
        struct stat existing;
        // An existing target entry is kept under confirmOverwrite, otherwise unlinked; unlink
        // refuses a real folder, so no folder is replaced by the link.
        if (::lstat(target.constData(), &existing) == 0) {
            if (confirmOverwrite) {
                skipped = true;
                return 0;
            }
            if (::unlink(target.constData()) != 0)
                return errno;
        }
        return ::symlink(QByteArray(link, length).constData(), target.constData()) == 0 ? 0 : errno;
    }
    if (!S_ISDIR(st.st_mode))
        return copyFile(source, target, confirmOverwrite, skipped);
    // An existing folder is merged into; any other entry at the target, or another mkdir error,
    // ends the copy.
    if (::mkdir(target.constData(), st.st_mode & 0777) != 0) {
        const int error = errno;
        struct stat existing;
        if (error != EEXIST || ::stat(target.constData(), &existing) != 0 || !S_ISDIR(existing.st_mode))
            return error;
    }
    DIR *dir = ::opendir(source.constData());
    if (!dir)
        return errno;
    // Recurses for each entry with the same skipped flag; the first entry error stops the walk and
    // is returned after the folder is closed.
    const int error = eachEntry(dir, [&](const char *name) {
        return copyTree(source + '/' + name, target + '/' + name, confirmOverwrite, skipped);
    });
    ::closedir(dir);
    return error;
}

// The last element of a "/" path.
QString lastElement(QString path)
{
    // Trailing "/" are dropped first, so "a/b/" gives "b"; a path without "/" is returned whole.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Makes sure the home trash folder exists before anything is trashed. Qt 6.4's moveToTrash, when
// it can't establish a trash folder, moves the element into "files" below the current folder
// and reports success.
int prepareHomeTrash()
{
    // The trash folder is "Trash" below the generic data location; without that location there is
    // nothing to prepare, and ENOENT is returned.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return ENOENT;
    const QByteArray trash = QFile::encodeName(data + QStringLiteral("/Trash"));
    struct stat st;
    if (::stat(trash.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (const int error = makePath(trash))
        return error;
    // A newly made trash folder is closed to other users.
    return ::chmod(trash.constData(), 0700) == 0 ? 0 : errno;
}

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    // C0 controls (below 0x20), DEL and the C1 controls up to 0x9F.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// A path's parts at "\" or "/", without the empty parts of doubled or trailing separators; a
// leading empty part stands for the root.
QStringList pathParts(const QString &path)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != u'/' && path[i] != u'\\')
            continue;
        // start == 0 keeps the first part even when it is empty, which is how a leading separator
        // marks the root. Example: "\a\\b\" gives "", "a", "b"; an empty path gives one empty
        // part.
        if (i > start || start == 0)
            parts.append(path.mid(start, i - start));
        start = i + 1;
    }
    return parts;
}

} // namespace

bool FileSystemEx::fail(const char *member, const QString &cause, const QString &where)
{
    // The path as a person reads it.
    m_lastError = QLatin1String(member) + QStringLiteral(": ") + cause + QStringLiteral(" (") +
                  ShownPath::of(where) + u')';
    // Always false, so callers can end with "return ok || fail(...)".
    return false;
}

bool FileSystemEx::fail(const char *member, int error, const QString &where)
{
    return fail(member, errorText(error), where);
}

bool FileSystemEx::failHandle(const char *member, int error, qint32 hFile)
{
    // A stream failure names the handle number where a path would go.
    return fail(member, errorText(error), QString::number(hFile));
}

QString FileSystemEx::ReadTextFile(const QString &FilePath, int Format)
{
    QString text, error;
    if (TextFile::read(localPath(FilePath), Format, text, error))
        return text;
    fail("ReadTextFile", error, FilePath);
    // A failed read returns a text of one NUL character, not an empty text.
    return QString(QChar(0));
}

bool FileSystemEx::WriteTextFile(const QString &FilePath, const QString &Text, int Format)
{
    QString error;
    return TextFile::write(localPath(FilePath), Text, Format, error) ||
           fail("WriteTextFile", error, FilePath);
}

bool FileSystemEx::ReadBinaryFile(const QString &FilePath, QByteArray &Data)
{
    Data.clear();
    struct stat st;
    if (::stat(systemPath(FilePath).constData(), &st) != 0)
        return fail("ReadBinaryFile", errno, FilePath);
    if (S_ISDIR(st.st_mode))
        return fail("ReadBinaryFile", EISDIR, FilePath);
    if (!S_ISREG(st.st_mode)) // a FIFO reports size 0 but isn't an empty file
        return fail("ReadBinaryFile", QStringLiteral("Not a regular file"), FilePath);
    // An empty file returns false with Data empty and without recording a message.
    if (st.st_size == 0)
        return false;
    const qint32 handle = OpenFileStream(FilePath, GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    // OpenFileStream has already recorded why the open failed.
    if (handle == -1)
        return false;
    // From here the handle is closed on every return.
    Descriptor file(handle);
    Data.resize(st.st_size);
    // readBlock stops early only at the end of the file or on an error, so a count below the size
    // means the file shrank or the read failed.
    const qint64 count = readBlock(file.get(), Data.data(), Data.size());
    if (count == Data.size())
        return true;
    const int error = errno;
    Data.clear();
    if (count < 0)
        return fail("ReadBinaryFile", error, FilePath);
    // The file shrank after its size was taken: padding it would hand out data that isn't there.
    return fail("ReadBinaryFile",
                QStringLiteral("Only %1 of %2 bytes could be read").arg(count).arg(qint64(st.st_size)),
                FilePath);
}

bool FileSystemEx::WriteBinaryFile(const QString &FilePath, const QByteArray &Data)
{
    // QSaveFile writes to a temporary file that commit puts in place, so a failed write leaves an
    // existing file as it was.
    QSaveFile file(localPath(FilePath));
    if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size() || !file.commit())
        return fail("WriteBinaryFile", file.errorString(), FilePath);
    return true;
}

qint32 FileSystemEx::OpenFileStream(const QString &Path, qint32 AccessMode,
                                    FileCreationDisposition CreateDisposition, qint32 ShareMode)
{
    OpenedFile opened;
    return OpenFileStream(Path, AccessMode, CreateDisposition, ShareMode, opened);
}

qint32 FileSystemEx::OpenFileStream(const QString &Path, qint32 AccessMode,
                                    FileCreationDisposition CreateDisposition, qint32 ShareMode,
                                    OpenedFile &Opened)
{
    // The share mode has no effect here.
    Q_UNUSED(ShareMode)
    Opened = OpenedFile();
    // GENERIC_ALL, or read or execute together with write, opens for reading and writing; write
    // alone opens write-only; anything else, 0 included, read-only.
    const bool all = (AccessMode & GENERIC_ALL) != 0;
    const bool read = all || (AccessMode & (GENERIC_READ | GENERIC_EXECUTE)) != 0;
    const bool write = all || (AccessMode & GENERIC_WRITE) != 0;
    // O_NONBLOCK keeps the open from hanging on a FIFO; AdoptFileStream then refuses anything but
    // a regular file.
    int flags = O_CLOEXEC | O_NONBLOCK | (write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY);
    // CREATE_NEW fails on an existing name, CREATE_ALWAYS creates or empties, OPEN_ALWAYS creates
    // only a missing file, and TRUNCATE_EXISTING empties an existing file and needs write access.
    switch (CreateDisposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        if (!write) {
            fail("OpenFileStream", EINVAL, Path);
            return -1;
        }
        flags |= O_TRUNC;
        break;
    default:
        fail("OpenFileStream", EINVAL, Path);
        return -1;
    }
    // A new file gets mode 0666 within the umask.
    const int fd = ::open(systemPath(Path).constData(), flags, 0666);
    // Created exclusively, it is a new and empty regular file of ours (a link in the way fails the
    // open): nothing to check.
    if (fd >= 0 && CreateDisposition == CREATE_NEW)
        return fd;
    return AdoptFileStream(fd, fd < 0 ? errno : 0, Path, Opened);
}

// Takes over a descriptor; error is the errno of a failed open, used when fd < 0. Anything but a
// regular file is closed and refused with -1; on success Opened holds the file's size, mode,
// identity and times for a later unchanged check.
qint32 FileSystemEx::AdoptFileStream(qint32 fd, int error, const QString &Path, OpenedFile &Opened)
{
    Opened = OpenedFile();
    if (fd < 0) {
        fail("OpenFileStream", error, Path);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // errno is saved before close can change it.
        const int examined = errno;
        ::close(fd);
        fail("OpenFileStream", examined, Path);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode))
            fail("OpenFileStream", EISDIR, Path);
        else
            fail("OpenFileStream", QStringLiteral("Not a regular file"), Path);
        return -1;
    }
    Opened = openedFile(st);
    return fd;
}

FileSystemEx::OpenedFile FileSystemEx::openedFile(const struct stat &st)
{
    OpenedFile opened;
    // Times are nanoseconds since 1970, tv_sec × 1000000000 + tv_nsec; 1.5 seconds is 1500000000.
    opened.size = st.st_size;
    opened.mode = st.st_mode & 07777;
    // The device and inode pair tells whether two handles name the same file.
    opened.identity = {quint64(st.st_dev), quint64(st.st_ino)};
    opened.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    opened.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return opened;
}

// Compares the size and the modification and change times of a fresh fstat with the recorded ones;
// a failed fstat counts as changed. Identity and mode are not compared.
bool FileSystemEx::OpenedFile::unchanged(qint32 handle) const
{
    struct stat st;
    if (::fstat(handle, &st) != 0)
        return false;
    const OpenedFile now = openedFile(st);
    return now.size == size && now.modified == modified && now.changed == changed;
}

DateTime FileSystemEx::OpenedFile::modifiedDate() const
{
    constexpr qint64 second = 1000000000;
    // Rounded down, as the seconds of a status are, also before 1970.
    return DateTime::fromUnixTime(modified / second - (modified % second < 0 ? 1 : 0));
}

bool FileSystemEx::ReadFileStream(qint32 hFile, QByteArray &Buffer, qint32 BufferSize, qint32 &BytesRead)
{
    BytesRead = 0;
    // A negative size or one larger than the buffer throws error 9 instead of reading past the
    // buffer.
    if (BufferSize < 0 || Buffer.size() < BufferSize)
        throw Error(9, QStringLiteral("Subscript out of range"));
    return ReadFileStream(hFile, Buffer.data(), BufferSize, BytesRead);
}

bool FileSystemEx::ReadFileStream(qint32 hFile, char *Buffer, qint32 BufferSize, qint32 &BytesRead)
{
    BytesRead = 0;
    if (BufferSize < 0)
        throw Error(9, QStringLiteral("Subscript out of range"));
    // readBlock reads until BufferSize bytes or the end of the file, so BytesRead below BufferSize
    // means the end; the count never exceeds BufferSize and fits a qint32.
    const qint64 count = readBlock(hFile, Buffer, BufferSize);
    if (count < 0)
        return failHandle("ReadFileStream", errno, hFile);
    BytesRead = qint32(count);
    return true;
}

bool FileSystemEx::WriteFileStream(qint32 hFile, const QByteArray &Buffer, qint32 BufferSize,
                                   qint32 &BytesWritten)
{
    BytesWritten = 0;
    if (BufferSize < 0 || Buffer.size() < BufferSize)
        throw Error(9, QStringLiteral("Subscript out of range"));
    qint64 written = 0;
    // On a failed write BytesWritten still tells how many bytes went out; errno is kept before
    // anything else can change it.
    const bool done = writeBlock(hFile, Buffer.constData(), BufferSize, written);
    const int error = errno;
    BytesWritten = qint32(written);
    return done || failHandle("WriteFileStream", error, hFile);
}

bool FileSystemEx::SeekFile(qint32 hFile, qint64 Position, qint64 &SetPosition,
                            FilePointerMoveMethod MoveMethod)
{
    int whence;
    switch (MoveMethod) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        // An unknown move method is refused as EINVAL without touching the file position.
        return failHandle("SeekFile", EINVAL, hFile);
    }
    const off_t position = ::lseek(hFile, off_t(Position), whence);
    if (position < 0)
        return failHandle("SeekFile", errno, hFile);
    // SetPosition changes only on success.
    SetPosition = position;
    return true;
}

bool FileSystemEx::CloseFileStream(qint32 hFile)
{
    // A failed close is reported, as it may mean lost data.
    return ::close(hFile) == 0 || failHandle("CloseFileStream", errno, hFile);
}

qint64 FileSystemEx::readBlock(int fd, char *data, qint64 size, bool askOneMore)
{
    char extra;
    qint64 done = 0;
    // With askOneMore and size 0 the loop still runs once, to probe for a single byte.
    while (done < size || (askOneMore && size == 0)) {
        ssize_t n;
        if (askOneMore) {
            // One byte more than asked for goes into a local: a result of size + 1 tells that the
            // file goes on past size bytes, and that byte is read and dropped.
            struct iovec parts[2] = {{data + done, size_t(size - done)}, {&extra, 1}};
            const bool rest = done < size;
            // With size 0 only the extra byte is asked for.
            n = ::readv(fd, rest ? parts : parts + 1, rest ? 2 : 1);
        } else {
            n = ::read(fd, data + done, size_t(size - done));
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // A read of 0 bytes is the end of the file.
        if (n == 0)
            break;
        done += n;
        // A regular file reads short only at its end, so a read that brought all the bytes
        // expected and no more needs no further call.
        if (done >= size)
            break;
    }
    return done;
}

bool FileSystemEx::SetFileDate(const QString &Path, DateTime FileDate)
{
    // Access and modification time both get the date's whole seconds; a link at the path is
    // followed.
    const struct timespec time = {time_t(FileDate.toUnixTime()), 0};
    const struct timespec times[2] = {time, time};
    return ::utimensat(AT_FDCWD, systemPath(Path).constData(), times, 0) == 0 ||
           fail("SetFileDate", errno, Path);
}

bool FileSystemEx::SetOpenFileDate(qint32 hFile, DateTime FileDate)
{
    const struct timespec time = {time_t(FileDate.toUnixTime()), 0};
    const struct timespec times[2] = {time, time};
    return ::futimens(hFile, times) == 0 || failHandle("SetOpenFileDate", errno, hFile);
}

bool FileSystemEx::SetFileAttributes(const QString &Path, qint32 Attributes)
{
    const QByteArray path = systemPath(Path);
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return fail("SetFileAttributes", errno, Path);
    const mode_t mode = st.st_mode & 07777;
    const mode_t wanted = attributeMode(mode, Attributes);
    // chmod runs only when the mode would change.
    return wanted == mode || ::chmod(path.constData(), wanted) == 0 || fail("SetFileAttributes", errno, Path);
}

quint32 FileSystemEx::attributeMode(quint32 mode, qint32 attributes)
{
    // ReadOnly clears the write bits of owner, group and others; otherwise only the owner's write
    // bit is set. Example: 0644 with ReadOnly gives 0444, and 0444 without it gives 0644.
    return (attributes & AttributeReadOnly) ? mode & ~quint32(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
}

qint32 FileSystemEx::fileAttributes(const QString &name, quint32 mode)
{
    qint32 attributes = 0;
    // ReadOnly when the owner can't write, Hidden for names that begin with ".", Directory from
    // the mode.
    if (!(mode & S_IWUSR))
        attributes |= AttributeReadOnly;
    if (name.startsWith(u'.'))
        attributes |= AttributeHidden;
    if (S_ISDIR(mode))
        attributes |= AttributeDirectory;
    return attributes;
}

// Deletes name in the open folder, and for a folder everything below it, depth first. Links are
// removed, not followed. Each level works relative to the descriptor of the folder above, so no
// long path is ever built.
int FileSystemEx::removeTreeAt(int folder, const char *name)
{
    struct stat st;
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(folder, name, 0) == 0 ? 0 : errno;
    const int fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // fdopendir takes over fd on success and closedir closes it; only a failed fdopendir leaves fd
    // to be closed by hand.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    const int error = eachEntry(dir, [dir](const char *entry) { return removeTreeAt(::dirfd(dir), entry); });
    ::closedir(dir);
    // A folder whose contents could not all be removed is left in place.
    if (error)
        return error;
    return ::unlinkat(folder, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

int FileSystemEx::renameExclusive(int fromFolder, const char *from, int toFolder, const char *to)
{
    // Never replaces an existing to: that gives EEXIST. Where exclusive renames are refused
    // (EINVAL or ENOSYS), a check is followed by a plain rename.
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without exclusive renames: looked at first, then renamed.
    struct stat status;
    if (::fstatat(toFolder, to, &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromFolder, from, toFolder, to) == 0 ? 0 : errno;
}

bool FileSystemEx::CreateFolder(const QString &Path)
{
    const int error = makePath(systemPath(Path));
    return error == 0 || fail("CreateFolder", error, Path);
}

ShellActionResult FileSystemEx::ShellDelete(const QString &Path, bool AllowUnDo)
{
    // The paths are joined by NUL characters; empty parts are dropped, and the message shows them
    // joined by spaces.
    const QStringList items = Path.split(QChar(0), Qt::SkipEmptyParts);
    const QString shown = QString(Path).replace(QChar(0), u' ');
    if (items.isEmpty()) {
        fail("ShellDelete", ENOENT, shown);
        return ShellError;
    }
    for (const QString &item : items) {
        const QString path = localPath(item);
        if (AllowUnDo) {
            // Trash or keep: an element that cannot be trashed is never deleted for good.
            if (const int error = prepareHomeTrash()) {
                fail("ShellDelete", QStringLiteral("The trash folder is not usable: ") + errorText(error),
                     shown);
                return ShellError;
            }
            QFile file(path);
            if (!file.moveToTrash()) {
                fail("ShellDelete", file.errorString(), shown);
                return ShellError;
            }
        } else if (const int error = removeTreeAt(AT_FDCWD, QFile::encodeName(path).constData())) {
            fail("ShellDelete", error, shown);
            return ShellError;
        }
    }
    return ShellCompleted;
}

ShellActionResult FileSystemEx::copyItem(const QByteArray &source, const QByteArray &target, bool move,
                                         bool confirmOverwrite, int &error)
{
    // A folder copied into itself would grow while it is walked.
    const QString from = QFileInfo(QFile::decodeName(source)).canonicalFilePath();
    const QFileInfo to(QFile::decodeName(target));
    // Canonical paths resolve links, so a target reached through a link into the source is caught.
    // A target not yet there is compared through its canonical parent. Example: source "/a" and
    // target "/a/b/c" give EINVAL.
    const QString toFolder = QFileInfo(to.absolutePath()).canonicalFilePath();
    const QString toPath = toFolder.isEmpty() ? to.absoluteFilePath() : toFolder + u'/' + to.fileName();
    if (!from.isEmpty() && (toPath == from || toPath.startsWith(from + u'/'))) {
        error = EINVAL;
        return ShellError;
    }
    struct stat st;
    const bool targetExists = ::lstat(target.constData(), &st) == 0;
    // A move renames first, unless the target exists and must be kept; within one file system that
    // moves the whole tree in one step.
    if (move && !(targetExists && confirmOverwrite)) {
        if (::rename(source.constData(), target.constData()) == 0)
            return ShellCompleted;
        // Another file system, or a folder to merge into: copy, then delete the source.
        if (errno != EXDEV && errno != ENOTEMPTY && errno != EEXIST) {
            error = errno;
            return ShellError;
        }
    }
    bool skipped = false;
    error = copyTree(source, target, confirmOverwrite, skipped);
    if (error)
        return ShellError;
    if (skipped)
        return ShellAborted; // a move keeps its whole source then
    // The source is removed only after its whole tree was copied without error or kept file.
    if (move)
        error = removeTreeAt(AT_FDCWD, source.constData());
    return error ? ShellError : ShellCompleted;
}

ShellActionResult FileSystemEx::ShellCopy(const QString &SourcePath, const QString &TargetPath, bool Move,
                                          bool ConfirmOverwrite)
{
    const char *member = "ShellCopy";
    const QStringList items = SourcePath.split(QChar(0), Qt::SkipEmptyParts);
    const QString shown = QString(SourcePath).replace(QChar(0), u' ');
    const QString target = localPath(TargetPath);
    if (items.isEmpty() || target.isEmpty()) {
        fail(member, ENOENT, shown);
        return ShellError;
    }
    struct stat st;
    const QByteArray targetName = QFile::encodeName(target);
    // Copies into a folder when there are several sources, the target ends in "/", or it is an
    // existing folder; otherwise the one source takes the target's name. Example: "a\x.txt" to
    // "b\" lands at "b/x.txt".
    const bool intoFolder = items.size() > 1 || target.endsWith(u'/') ||
                            (::stat(targetName.constData(), &st) == 0 && S_ISDIR(st.st_mode));
    // Creates the target folder, or the parent of a target file, before the first item.
    const int error = makePath(intoFolder ? targetName : QFile::encodeName(QFileInfo(target).absolutePath()));
    if (error) {
        fail(member, error, shown);
        return ShellError;
    }
    const QString folder = target.endsWith(u'/') ? target : target + u'/';
    bool aborted = false;
    for (const QString &item : items) {
        const QString source = localPath(item);
        const QString destination = intoFolder ? folder + lastElement(source) : target;
        int itemError = 0;
        const ShellActionResult result = copyItem(QFile::encodeName(source), QFile::encodeName(destination),
                                                  Move, ConfirmOverwrite, itemError);
        // The first failing item ends the run; items before it stay copied or moved.
        if (result == ShellError) {
            fail(member, itemError, shown);
            return ShellError;
        }
        // A kept file doesn't stop the others; it is reported once at the end, as ShellAborted.
        aborted = aborted || result == ShellAborted;
    }
    if (aborted) {
        fail(member, QStringLiteral("An existing file was kept"), shown);
        return ShellAborted;
    }
    return ShellCompleted;
}

QString FileSystemEx::localPath(const QString &path)
{
    QString local = path;
    // Only "\" becomes "/"; nothing else is normalised.
    local.replace(u'\\', u'/');
    return local;
}

QByteArray FileSystemEx::systemPath(const QString &path)
{
    // Nearly every path is ASCII: its bytes are its characters, without a converted copy between.
    if (!QtPrivate::isAscii(QStringView(path)))
        return QFile::encodeName(localPath(path));
    // For ASCII the Latin-1 bytes are the characters themselves.
    QByteArray bytes = path.toLatin1();
    char *const end = bytes.data() + bytes.size();
    // memchr finds each "\" in turn, and the search resumes just after it.
    for (char *at = bytes.data(); (at = static_cast<char *>(std::memchr(at, '\\', size_t(end - at))));)
        *at++ = '/';
    return bytes;
}

QString FileSystemEx::elementName(const QString &path)
{
    QString local = localPath(path);
    // Trailing "/" are dropped, but the root stays "/".
    while (local.size() > 1 && local.endsWith(u'/'))
        local.chop(1);
    if (local == u"/")
        return local;
    return EnginePath::lastName(local);
}

QString FileSystemEx::errorText(int error)
{
    return qt_error_string(error);
}

QByteArray FileSystemEx::suffixedPath(const QByteArray &path, QByteArrayView suffix)
{
    constexpr qsizetype NameLimit = 255;
    QByteArray suffixed = path;
    const qsizetype nameStart = suffixed.lastIndexOf('/') + 1;
    // Appends suffix to the last name, keeping that name within 255 bytes. A longer name is cut
    // and followed by "~", 16 hex digits of its SHA-256 and the suffix. Example: a 300-byte name
    // with an 8-byte suffix keeps 255 - 8 - 16 - 1 = 230 bytes, 255 in all.
    if (suffixed.size() - nameStart + suffix.size() <= NameLimit)
        return suffixed.append(suffix);
    const QByteArrayView name = QByteArrayView(suffixed).sliced(nameStart);
    const QByteArray hash = QCryptographicHash::hash(name, QCryptographicHash::Sha256).left(8).toHex();
    qsizetype keep = NameLimit - suffix.size() - hash.size() - 1;
    // Never cut inside a character: continuation bytes of UTF-8 are 10xxxxxx.
    while (keep > 0 && (uchar(name[keep]) & 0xC0) == 0x80)
        --keep;
    suffixed.truncate(nameStart + keep);
    return suffixed.append('~').append(hash).append(suffix);
}

QString FileSystemEx::GetLongPath(const QString &ShortPath)
{
    struct stat st;
    // The path is returned unchanged when an entry exists there, a link itself included; otherwise
    // an empty text with a message.
    if (!ShortPath.isEmpty() && ::lstat(systemPath(ShortPath).constData(), &st) == 0)
        return ShortPath;
    const int error = ShortPath.isEmpty() ? ENOENT : errno;
    m_lastError =
        QStringLiteral("GetLongPath: '") + ShownPath::of(ShortPath) + QStringLiteral("' ") + errorText(error);
    return QString();
}

QString FileSystemEx::BrowseForFolder(const QString &DialogTitle, const QString &StartFolder,
                                      qint32 RootFolder, bool ShowEditBox, bool IncludeFiles, QWidget *hWnd)
{
    return qeltBrowseForFolder::BrowseForFolder(DialogTitle, StartFolder, RootFolder, ShowEditBox,
                                                IncludeFiles, hWnd);
}

QString FileSystemEx::GetRelativePath(const QString &ParentFolder, const QString &ItemPath, bool AsURL)
{
    if (ParentFolder.isEmpty() || ItemPath.isEmpty())
        return QString();
    const QStringList parent = pathParts(ParentFolder);
    const QStringList item = pathParts(ItemPath);
    qsizetype index = 0;
    bool related = false;
    // Counts the leading parts both share; the comparison is case-sensitive.
    for (; index < parent.size() && index < item.size(); ++index) {
        if (parent[index] != item[index])
            break;
        related = related || !parent[index].isEmpty(); // a shared root alone relates nothing
    }
    // Example: "/a" and "/b" share only the empty root part, so they are unrelated and give an
    // empty text.
    if (!related)
        return QString();
    QString result;
    // Each parent part past the shared ones adds "..", then the item's remaining parts follow.
    // Example: "C:\a\b" and "C:\a\c\d.txt" share 2 parts, giving "..\c\d.txt".
    for (qsizetype i = index; i < parent.size(); ++i)
        result += QStringLiteral("/..");
    for (qsizetype i = index; i < item.size(); ++i)
        result += u'/' + item[i];
    if (result.startsWith(u'/'))
        result.remove(0, 1);
    if (!AsURL)
        result.replace(u'/', u'\\');
    return result;
}

QString FileSystemEx::GetAbsolutePath(const QString &ParentFolder, const QString &ItemRelPath, bool AsURL)
{
    QString parent = ParentFolder;
    parent.replace(u'/', u'\\');
    QString relative = ItemRelPath;
    relative.replace(u'/', u'\\');
    if (parent.size() > 1 && parent.endsWith(u'\\'))
        parent.chop(1);
    // Each leading "..\" drops one name from the parent; a parent with no "\" left stays as it is.
    // Example: "C:\a\b" with "..\c" gives "C:\a\c".
    while (relative.startsWith(u"..\\")) {
        relative.remove(0, 3);
        const qsizetype cut = parent.lastIndexOf(u'\\');
        if (cut >= 0)
            parent.truncate(cut);
    }
    QString result = parent + u'\\' + relative;
    if (AsURL)
        result.replace(u'\\', u'/');
    return result;
}

QString FileSystemEx::GetDisplaySize(double Size, FileSizeFormat SizeFormat) const
{
    return displaySize(Size, SizeFormat, QLocale::system());
}

QString FileSystemEx::displaySize(double size, FileSizeFormat format, const QLocale &locale)
{
    // -1 stands for no size and shows as a single space.
    if (size == -1)
        return QStringLiteral(" ");
    const auto grouped = [&locale](double value, int decimals) {
        // Always groups digits, even under a locale that omits group separators.
        if (!(locale.numberOptions() & QLocale::OmitGroupSeparator))
            return locale.toString(value, 'f', decimals);
        QLocale grouping(locale);
        grouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        return grouping.toString(value, 'f', decimals);
    };
    // The shortest text, without grouping, with the regional decimal separator.
    const auto plain = [&locale](double value) {
        return QString::number(value, 'f', QLocale::FloatingPointShortest)
            .replace(u'.', locale.decimalPoint());
    };
    // The limits are strict, so exactly 1024 shows in bytes. Example: 3000 gives "2.93 KB" when
    // optimised, "3 KB" by default and "3,000 B" as bytes in an English locale.
    switch (format) {
    case SizeOptimized:
        if (size > 1048576)
            return grouped(size / 1048576, 2) + QStringLiteral(" MB");
        if (size > 1024)
            return grouped(size / 1024, 2) + QStringLiteral(" KB");
        return plain(size) + QStringLiteral(" B");
    case SizeBytes:
        return grouped(size, 0) + QStringLiteral(" B");
    default:
        if (size > 1024)
            return grouped(size / 1024, 0) + QStringLiteral(" KB");
        return plain(size) + QStringLiteral(" B");
    }
}

QString FileSystemEx::GetFileDateStamp(bool IncludeTime) const
{
    // One reading of the clock, so a stamp taken at midnight can't mix two days.
    return fileDateStamp(DateTime::currentDateTime(), IncludeTime);
}

QString FileSystemEx::fileDateStamp(DateTime now, bool includeTime)
{
    const auto twoDigits = [](int value) {
        return qeltString::PadLeft(QString::number(value), 2, QStringLiteral("0"));
    };
    // Year, then month and day, and hour and minute when asked, joined by "-", each part after the
    // year padded to two digits.
    QString stamp = QString::number(now.year()) + u'-' + twoDigits(now.month()) + u'-' + twoDigits(now.day());
    if (includeTime)
        stamp += u'-' + twoDigits(now.hour()) + u'-' + twoDigits(now.minute());
    return stamp;
}

bool FileSystemEx::IsValidFileName(const QString &Name)
{
    // Refuses empty names, "." and "..", "/" and "\" and control characters.
    if (Name.isEmpty() || Name == u"." || Name == u"..")
        return false;
    for (QChar c : Name) {
        if (c == u'/' || c == u'\\' || isControl(c))
            return false;
    }
    return true;
}

QString FileSystemEx::ClearFileName(const QString &Name)
{
    QString cleared = Name;
    // The result may still be empty or "..", which IsValidFileName refuses.
    cleared.removeIf([](QChar c) { return c == u'/' || c == u'\\' || isControl(c); });
    return cleared;
}

bool FileSystemEx::IsValidPathName(const QString &Path)
{
    // Only control characters are refused; separators are part of a path.
    return !Path.isEmpty() && std::none_of(Path.begin(), Path.end(), isControl);
}

QString FileSystemEx::ClearPathName(const QString &Path)
{
    QString cleared = Path;
    cleared.removeIf(isControl);
    return cleared;
}

} // namespace zaltor
