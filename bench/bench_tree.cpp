// Makes the trees the compare benchmarks run on: a source tree and two targets copied from it,
// "same" (identical) and "changed" (1% of the files with another size, 1% with another time only,
// 1% on the source only, and as many again on the target only). Folders are two levels deep with
// a fixed number of files each; sizes and times are spread. Everything follows from the seed.
//
// The files are sparse: a compare reads names, sizes and times, never content, so the trees cost
// no disk space and are quick to make. With --data the files hold real bytes (the same in both
// trees, sizes spread up to the given maximum) and only the source and "same" are made: the binary
// compare reads every byte of an identical pair.

#include "TreeCounts.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using zaltor::bench::TreeCounts;

namespace {

struct FileSpec
{
    uint32_t leaf;
    uint32_t number;
    int64_t size;
    int64_t time; // seconds since 1970, whole
    uint8_t extension;
};

enum class Change : uint8_t { None, Size, TargetOlder, TargetNewer, SourceOnly };

const char *const Extensions[] = {".txt", ".jpg", ".dat", ".cpp", ".pdf", ".doc", ".png", ""};

[[noreturn]] void die(const std::string &what)
{
    std::fprintf(stderr, "zaltor-bench-tree: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

std::string fileName(char prefix, const FileSpec &file)
{
    char name[32];
    std::snprintf(name, sizeof name, "%c%07u%s", prefix, file.number, Extensions[file.extension]);
    return name;
}

std::string leafPath(uint32_t leaf, uint32_t perTop)
{
    char path[32];
    std::snprintf(path, sizeof path, "d%03u/s%03u", leaf / perTop, leaf % perTop);
    return path;
}

void setTime(int dirFd, const char *name, int64_t time)
{
    const timespec times[2] = {{time_t(time), 0}, {time_t(time), 0}};
    if (::utimensat(dirFd, name, times, AT_SYMLINK_NOFOLLOW) != 0)
        die(std::string("utimensat ") + name);
}

// Real content when seed isn't zero: the same bytes for the same seed in every tree.
void writeContent(int fd, const std::string &name, int64_t size, uint64_t seed)
{
    static uint64_t block[8192];
    uint64_t state = seed;
    while (size > 0) {
        for (uint64_t &word : block) { // xorshift64: cheap, and no page of it is all zeros
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        const size_t part = size_t(std::min<int64_t>(size, int64_t(sizeof block)));
        if (::write(fd, block, part) != ssize_t(part))
            die("write " + name);
        size -= int64_t(part);
    }
}

void makeFile(int dirFd, const std::string &name, int64_t size, int64_t time, uint64_t contentSeed = 0)
{
    const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        die("create " + name);
    if (contentSeed)
        writeContent(fd, name, size, contentSeed);
    else if (size > 0 && ::ftruncate(fd, size) != 0)
        die("size " + name);
    const timespec times[2] = {{time_t(time), 0}, {time_t(time), 0}};
    if (::futimens(fd, times) != 0)
        die("time " + name);
    if (::close(fd) != 0)
        die("close " + name);
}

struct Layout
{
    uint32_t leaves;
    uint32_t perTop;
    int64_t folderTime;
    uint64_t contentSeed; // zero: sparse files
};

// One tree: the files of specs with their change applied for this tree, and the extra files.
void writeTree(const std::string &root, const Layout &layout, const std::vector<FileSpec> &files,
               const std::vector<Change> &changes, bool isTarget, const std::vector<FileSpec> &extra)
{
    if (::mkdir(root.c_str(), 0755) != 0)
        die("mkdir " + root);
    const uint32_t tops = (layout.leaves + layout.perTop - 1) / layout.perTop;
    for (uint32_t top = 0; top < tops; ++top) {
        char name[16];
        std::snprintf(name, sizeof name, "/d%03u", top);
        if (::mkdir((root + name).c_str(), 0755) != 0)
            die("mkdir " + root + name);
    }
    size_t next = 0;
    size_t nextExtra = 0;
    for (uint32_t leaf = 0; leaf < layout.leaves; ++leaf) {
        const std::string path = root + '/' + leafPath(leaf, layout.perTop);
        if (::mkdir(path.c_str(), 0755) != 0)
            die("mkdir " + path);
        const int dirFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            die("open " + path);
        for (; next < files.size() && files[next].leaf == leaf; ++next) {
            const FileSpec &file = files[next];
            int64_t size = file.size;
            int64_t time = file.time;
            if (isTarget) {
                switch (changes[next]) {
                case Change::None:
                    break;
                case Change::Size: // smaller or larger by 1 to 1000 bytes
                    size += size > 1000 ? -1 - int64_t(file.number % 1000) : 1 + int64_t(file.number % 1000);
                    break;
                case Change::TargetOlder:
                    time -= 60 + file.number % 86400;
                    break;
                case Change::TargetNewer:
                    time += 60 + file.number % 86400;
                    break;
                case Change::SourceOnly:
                    continue;
                }
            }
            makeFile(dirFd, fileName('f', file), size, time,
                     layout.contentSeed ? layout.contentSeed ^ (uint64_t(file.number + 1) << 20) : 0);
        }
        for (; nextExtra < extra.size() && extra[nextExtra].leaf == leaf; ++nextExtra)
            makeFile(dirFd, fileName('t', extra[nextExtra]), extra[nextExtra].size, extra[nextExtra].time);
        ::close(dirFd);
    }
    // Folder times last: making their contents changed them.
    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        die("open " + root);
    for (uint32_t leaf = 0; leaf < layout.leaves; ++leaf)
        setTime(rootFd, leafPath(leaf, layout.perTop).c_str(), layout.folderTime);
    for (uint32_t top = 0; top < tops; ++top) {
        char name[16];
        std::snprintf(name, sizeof name, "d%03u", top);
        setTime(rootFd, name, layout.folderTime);
    }
    ::close(rootFd);
    setTime(AT_FDCWD, root.c_str(), layout.folderTime);
}

void usage()
{
    std::fprintf(stderr, "usage: zaltor-bench-tree --out FOLDER --files N [--per-folder 100] [--seed 1]\n"
                         "                         [--data MAX-BYTES] [--recent]\n"
                         "Makes FOLDER/source, FOLDER/same and FOLDER/changed with the counts the compare\n"
                         "must find in FOLDER/same.counts and FOLDER/changed.counts. FOLDER must not hold\n"
                         "these already. --data writes real content, sizes up to MAX-BYTES, and makes\n"
                         "only FOLDER/source and FOLDER/same. --recent spreads the times over ten weeks\n"
                         "ending a month before now (so FTP's LIST shows their hour and minute) instead of\n"
                         "three years from 2021.\n");
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    std::string out;
    long long count = 0;
    long long perFolder = 100;
    unsigned long long seed = 1;
    long long maxData = 0;
    bool recent = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--recent") {
            recent = true;
            continue;
        }
        if (i + 1 >= argc)
            usage();
        const char *value = argv[++i];
        if (option == "--out")
            out = value;
        else if (option == "--files")
            count = std::atoll(value);
        else if (option == "--per-folder")
            perFolder = std::atoll(value);
        else if (option == "--seed")
            seed = std::strtoull(value, nullptr, 10);
        else if (option == "--data")
            maxData = std::atoll(value);
        else
            usage();
    }
    if (out.empty() || count < 100 || count > 9999999 || perFolder < 1 || maxData < 0 || maxData == 1)
        usage();

    std::mt19937_64 random(seed);
    Layout layout;
    layout.leaves = uint32_t((count + perFolder - 1) / perFolder);
    layout.perTop = std::max(1u, uint32_t(std::ceil(std::sqrt(double(layout.leaves)))));
    constexpr int64_t Day = 86400;
    const int64_t span = recent ? 70 * Day : 3 * 365 * Day;
    // 2021-01-01 UTC; recent: ten weeks ending a month ago, whatever the target's changes add.
    const int64_t start = recent ? int64_t(std::time(nullptr)) - 30 * Day - span : 1609459200;
    layout.folderTime = start + span;
    layout.contentSeed = maxData ? (seed << 1) | 1 : 0;

    // Sizes spread evenly over the orders of magnitude up to 64 MiB (or the --data maximum), a few
    // empty; times over three years.
    std::uniform_real_distribution<double> magnitude(0.0, std::log(maxData ? double(maxData)
                                                                           : 64.0 * 1024 * 1024));
    std::uniform_int_distribution<int64_t> when(0, span);
    std::uniform_int_distribution<int> extension(0, int(std::size(Extensions)) - 1);
    auto spec = [&](uint32_t leaf, uint32_t number) {
        FileSpec file;
        file.leaf = leaf;
        file.number = number;
        file.size = random() % 50 == 0 ? 0 : int64_t(std::exp(magnitude(random)));
        file.time = start + when(random);
        file.extension = uint8_t(extension(random));
        return file;
    };
    std::vector<FileSpec> files;
    files.reserve(size_t(count));
    for (uint32_t i = 0; i < uint32_t(count); ++i)
        files.push_back(spec(uint32_t(i / perFolder), i));

    // The changed target: disjoint sets of 1% each, picked by a partial shuffle.
    const int64_t changed = count / 100;
    std::vector<uint32_t> order(files.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (int64_t i = 0; i < 3 * changed; ++i)
        std::swap(order[size_t(i)], order[size_t(i + int64_t(random() % uint64_t(count - i)))]);
    std::vector<Change> changes(files.size(), Change::None);
    for (int64_t i = 0; i < changed; ++i) {
        changes[order[size_t(i)]] = Change::Size;
        changes[order[size_t(changed + i)]] = i % 2 ? Change::TargetNewer : Change::TargetOlder;
        changes[order[size_t(2 * changed + i)]] = Change::SourceOnly;
    }
    std::vector<FileSpec> extra;
    for (int64_t i = 0; i < changed; ++i)
        extra.push_back(spec(uint32_t(random() % layout.leaves), uint32_t(i)));
    std::sort(extra.begin(), extra.end(),
              [](const FileSpec &a, const FileSpec &b) { return a.leaf < b.leaf; });

    if (::mkdir(out.c_str(), 0755) != 0 && errno != EEXIST)
        die("mkdir " + out);
    writeTree(out + "/source", layout, files, changes, false, {});
    writeTree(out + "/same", layout, files, changes, false, {});
    if (!maxData)
        writeTree(out + "/changed", layout, files, changes, true, extra);

    TreeCounts same;
    same.merged = count;
    same.equal = count;
    TreeCounts different;
    different.merged = count + changed;
    different.equal = count - 3 * changed;
    different.sizeChanged = changed;
    different.sourceNewer = changed - changed / 2;
    different.targetNewer = changed / 2;
    different.sourceOnly = changed;
    different.targetOnly = changed;
    if (!same.write(out + "/same.counts") || (!maxData && !different.write(out + "/changed.counts")))
        die("write counts");
    std::printf("%lld files in %u folders below %s (seed %llu)\n", count, layout.leaves, out.c_str(), seed);
    return 0;
}
