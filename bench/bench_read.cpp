// The floor for a binary compare: reads every file below the given folders (or the given files)
// once, start to end, and does nothing with the bytes. Folders are walked with getdents through
// opendir/readdir, files read with read() into one buffer that lives for the whole run.
//
// cat would do the same, but it maps and unmaps a buffer for every file, and unmapping costs a
// third of a millisecond on this virtual machine: more than reading a small file.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t BlockSize = 128 * 1024; // what cat and cp read at a time
alignas(4096) char buffer[BlockSize];
long long files = 0;
long long bytes = 0;

[[noreturn]] void die(const std::string &what)
{
    std::fprintf(stderr, "zaltor-bench-read: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

void readFile(int dirFd, const char *name, const std::string &path)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        die("open " + path);
    for (;;) {
        const ssize_t got = ::read(fd, buffer, BlockSize);
        if (got < 0)
            die("read " + path);
        if (got == 0)
            break;
        bytes += got;
    }
    ::close(fd);
    ++files;
}

void walk(int fd, const std::string &path)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir)
        die("opendir " + path);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' &&
            (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0)))
            continue;
        const std::string child = path + '/' + entry->d_name;
        if (entry->d_type == DT_DIR) {
            const int childFd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (childFd < 0)
                die("open " + child);
            walk(childFd, child);
        } else if (entry->d_type == DT_REG) {
            readFile(::dirfd(dir), entry->d_name, child);
        }
    }
    ::closedir(dir);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zaltor-bench-read PATH...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        struct stat status;
        if (::stat(argv[i], &status) != 0)
            die(argv[i]);
        if (S_ISDIR(status.st_mode)) {
            const int fd = ::open(argv[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                die(std::string("open ") + argv[i]);
            walk(fd, argv[i]);
        } else {
            readFile(AT_FDCWD, argv[i], argv[i]);
        }
    }
    std::printf("read %lld files, %lld bytes\n", files, bytes);
    return 0;
}
