// The memory a listing of one large folder costs: the real engine and the plug-ins of the program
// folder make a root over the location (an FTP folder, logged in anonymously, or a local folder for
// comparison) and an empty local folder, and list the location's files once: through the engine,
// which merges the records into its tree, or with --plugin the plug-in's records alone. It prints
// the growth of the resident set at the listing's peak and after it, and what the allocations hold
// after it (with --plugin, also once the records are let go: the listing cache). It fails unless
// every file was listed.

#include "BenchHost.h"

#include "engine/model/cFolder.h"
#include "engine/model/cRoot.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

#include <malloc.h>

using namespace zaltor;
using zaltor::bench::BenchHost;

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: zaltor-bench-listing --location LOCATION --files N [--plugin] [--plugins FOLDER]\n"
                 "Lists the N files of the location (ftp://HOST:PORT/FOLDER or a local folder) once\n"
                 "and prints the growth of the resident set in MiB at the peak and after the\n"
                 "listing, and what the allocations hold after it. --plugin: the plug-in's records\n"
                 "alone, without the engine's tree.\n");
    return 2;
}

double mebibytes(long long kibibytes)
{
    return double(kibibytes) / 1024.0;
}

// What the program's allocations hold now, in KiB: freed memory the allocator keeps is not counted.
long long allocated()
{
    const struct mallinfo2 info = mallinfo2();
    return (long long)((info.uordblks + info.hblkhd) / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = zaltor::bench::readOptions({"--location", "--files", "--plugins"}, {"--plugin"});
    if (!options || !options->contains(QStringLiteral("--location")) || !options->contains(QStringLiteral("--files")))
        return usage();
    const QString location = options->value(QStringLiteral("--location"));
    const long long expected = options->value(QStringLiteral("--files")).toLongLong();
    const bool pluginAlone = options->contains(QStringLiteral("--plugin"));
    QTemporaryDir empty;
    if (!empty.isValid())
        return 1;

    BenchHost host;
    const std::unique_ptr<cInterface> front = zaltor::bench::startEngine(host, zaltor::bench::pluginsFolder(*options));
    if (!front)
        return 1;
    if (location.startsWith(QStringLiteral("ftp://")))
        zaltor::bench::useAnonymousLogin(*front, location);
    const cRootPtr root = front->GetNewRoot(location, empty.path(), true, RootDisplay);
    if (!root->Connected()) {
        std::fprintf(stderr, "The root did not connect\n");
        return 1;
    }
    long long before = 0, peak = 0, after = 0, unused = 0;
    zaltor::bench::memory(before, unused);
    const long long heldBefore = allocated();
    // The peak from here on.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1) {
        std::fprintf(stderr, "Can't reset the peak of the resident set\n");
        return 1;
    }
    reset.close();
    long long files = 0, cache = 0;
    if (pluginAlone) {
        cpFilesPtr records = root->SourcePlugin->GetFiles(root->SourcePlugin->Location());
        files = records ? records->count() : 0;
        zaltor::bench::memory(after, peak);
        const long long held = allocated() - heldBefore;
        records.reset();
        cache = allocated() - heldBefore;
        std::printf("%lld records: peak %+.1f MiB, after %+.1f MiB, held %+.1f MiB, the cache %+.1f MiB\n", files,
                    mebibytes(peak - before), mebibytes(after - before), mebibytes(held), mebibytes(cache));
    } else {
        root->RootFolder->GetFiles();
        zaltor::bench::memory(after, peak);
        files = root->RootFolder->CountFiles();
        std::printf("%lld files: peak %+.1f MiB, after %+.1f MiB, held %+.1f MiB\n", files, mebibytes(peak - before),
                    mebibytes(after - before), mebibytes(allocated() - heldBefore));
    }
    front->Dispose();
    if (files != expected || host.problems != 0) {
        std::fprintf(stderr, "Listed %lld files, not %lld, or with problems\nFAILED\n", files, expected);
        return 1;
    }
    return 0;
}
