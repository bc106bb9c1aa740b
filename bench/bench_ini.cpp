// Removes the entries of one INI-tree folder one by one, as the listing cache does for every file
// deleted or renamed on a server: N values of one folder, each found by its name and deleted; N
// subfolders of one folder, the same; and N files of one cached remote folder, each recorded as
// deleted through the listing cache. Each in a shuffled order. Prints the time of each and fails
// unless the entries left keep their order and, at the end, none is left.

#include "BenchHost.h"

#include "engine/model/cCache.h"
#include "engine/storage/cIniFile2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace zaltor;

namespace {

QString nameOf(int number)
{
    return QStringLiteral("f%1.txt").arg(number, 7, 10, QLatin1Char('0'));
}

// The numbers 0..count-1 in a shuffled order that follows from the seed.
std::vector<int> shuffled(int count, unsigned seed)
{
    std::vector<int> order(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    std::mt19937 random(seed);
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

// Whether the names left are those not removed yet, in the order they were added.
template <typename Collection, typename NameOf>
bool keepsOrder(const Collection &items, const std::vector<bool> &removed, NameOf name)
{
    qsizetype position = 0;
    for (int number = 0; number < int(removed.size()); ++number) {
        if (removed[size_t(number)])
            continue;
        if (++position > items.count() || name(items.item(position)) != nameOf(number))
            return false;
    }
    return position == items.count();
}

// Removes every entry in the order given, by its name; checks the order of the rest halfway
// (untimed). The seconds the removals took, -1 when a check fails.
template <typename Remove, typename Check>
double removeAll(const std::vector<int> &order, Remove remove, Check check)
{
    std::vector<bool> removed(order.size(), false);
    const size_t half = order.size() / 2;
    QElapsedTimer clock;
    clock.start();
    for (size_t i = 0; i < half; ++i)
        remove(nameOf(order[i]));
    qint64 elapsed = clock.nsecsElapsed();
    for (size_t i = 0; i < half; ++i)
        removed[size_t(order[i])] = true;
    if (!check(removed))
        return -1;
    clock.restart();
    for (size_t i = half; i < order.size(); ++i)
        remove(nameOf(order[i]));
    elapsed += clock.nsecsElapsed();
    std::fill(removed.begin(), removed.end(), true);
    return check(removed) ? double(elapsed) / 1e9 : -1;
}

int usage()
{
    std::fprintf(stderr, "usage: zaltor-bench-ini [--count N] [--seed S] [--times FILE]\n"
                         "--times appends the seconds of the removals of values, folders and cached\n"
                         "files to FILE, one line a run.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = zaltor::bench::readOptions({"--count", "--seed", "--times"});
    if (!options)
        return usage();
    bool ok = false;
    const int count = options->value(QStringLiteral("--count"), QStringLiteral("100000")).toInt(&ok);
    const unsigned seed = options->value(QStringLiteral("--seed"), QStringLiteral("1")).toUInt();
    const QString times = options->value(QStringLiteral("--times"));
    if (!ok || count < 2)
        return usage();
    const std::vector<int> order = shuffled(count, seed);

    // Values of one folder, found by name and deleted.
    cIniFile2 document(KeyCompare::Exact);
    const cIniFolderPtr values = document.Folder(QStringLiteral("values"));
    for (int number = 0; number < count; ++number)
        values->AddValue(nameOf(number), QStringLiteral("1|0|0"));
    const double valueTime = removeAll(
        order, [&](const QString &name) { (*values->Values().find(name))->Delete(); },
        [&](const std::vector<bool> &removed) {
            return keepsOrder(values->Values(), removed, [](const cIniValuePtr &v) { return v->Name(); });
        });

    // Subfolders of one folder, the same way.
    const cIniFolderPtr folders = document.Folder(QStringLiteral("folders"));
    for (int number = 0; number < count; ++number)
        folders->AddSubFolder(nameOf(number));
    const double folderTime = removeAll(
        order, [&](const QString &name) { (*folders->Folders().find(name))->Delete(); },
        [&](const std::vector<bool> &removed) {
            return keepsOrder(folders->Folders(), removed, [](const cIniFolderPtr &f) { return f->Name(); });
        });

    // Files of one cached remote folder, each deleted on the server.
    QTemporaryDir scratch;
    cCache cache;
    const QString base = QStringLiteral("ftp://127.0.0.1");
    if (!scratch.isValid() || !cache.InitializeCache(scratch.filePath(QStringLiteral("bench.qmg")), base)) {
        std::fprintf(stderr, "The cache could not be made\n");
        return 1;
    }
    const QString folder = base + QStringLiteral("\\remote");
    cpFiles listed(KeyCompare::Exact);
    listed.reserve(count);
    for (int number = 0; number < count; ++number) {
        auto file = std::make_shared<cpFile>();
        file->Build(folder + u'\\' + nameOf(number), nameOf(number), 100, DateTime::fromParts(2024, 1, 1));
        listed.add(file->Name, file);
    }
    cache.SetFiles(folder, listed);
    cpFile gone;
    const double cacheTime = removeAll(
        order,
        [&](const QString &name) {
            gone.Build(folder + u'\\' + name, name, 0, DateTime(), 0, true);
            cache.UpdateFile(gone);
        },
        [&](const std::vector<bool> &removed) {
            cpFilesPtr files;
            if (!cache.GetFiles(folder, files))
                return false;
            return keepsOrder(*files, removed, [](const cpFilePtr &f) { return f->Name; });
        });

    std::printf("%d removals: values %.3f s, folders %.3f s, cached files %.3f s\n", count, valueTime,
                folderTime, cacheTime);
    if (valueTime < 0 || folderTime < 0 || cacheTime < 0) {
        std::fprintf(stderr, "FAILED: the entries left lost their order, or some were not removed\n");
        return 1;
    }
    if (!times.isEmpty() &&
        !zaltor::bench::appendTimes(
            times, {qint64(valueTime * 1e9), qint64(folderTime * 1e9), qint64(cacheTime * 1e9)}))
        return 1;
    return 0;
}
