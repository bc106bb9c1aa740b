/*
 * Tests cInterface::GetPoolCache, which hands out one cache per connection and base name. The base
 * name matches regardless of case, the cache file's folder is created on first use, and pooled
 * caches are written to their files when the interface is destroyed. A cache whose file cannot be
 * used is still returned, with an error logged, but is not pooled, so the next request builds a
 * new one and logs again.
 */
#include "engine/model/cCache.h"
#include "engine/model/cInterface.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "tests/support/MemoryConnection.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestMain.h"

#include <QDir>

using namespace zaltor;

class TestPoolCache : public QObject
{
    Q_OBJECT

private slots:
    void pooledByBaseName()
    {
        test::RecordingHost host;
        test::MemoryConnection plugin(QStringLiteral("ftp://host"));
        QString cacheFile;
        {
            // The interface lives in this block so that its destruction runs before the file is
            // checked.
            cInterface front;
            front.Initialize(&host, QString(), std::make_shared<cLocalization>(), std::make_shared<cSettings>(),
                             std::make_shared<cProject>());
            auto cache = front.GetPoolCache(plugin, QStringLiteral("host.example"), QStringLiteral("ftp://host"));
            QVERIFY(cache);
            QCOMPARE(front.GetPoolCache(plugin, QStringLiteral("HOST.example"), QStringLiteral("ftp://host")), cache);
            // The path is built from the connection's name and the base name; its folder must
            // already exist, while the file itself appears only at teardown.
            cacheFile = cCache::CacheFilePath(plugin.Properties().Name, QStringLiteral("host.example"));
            QVERIFY(QDir().exists(QFileInfo(cacheFile).absolutePath()));
            QVERIFY(host.messages(LogErrors).isEmpty());
        } // the teardown saves the pooled caches
        QVERIFY(QFileInfo::exists(cacheFile));
    }

    void unusableCacheIsNotPooled()
    {
        test::RecordingHost host;
        test::MemoryConnection plugin(QStringLiteral("ftp://host"));
        cInterface front;
        front.Initialize(&host, QString(), std::make_shared<cLocalization>(), std::make_shared<cSettings>(),
                         std::make_shared<cProject>());
        // A folder where the cache file belongs can be neither read nor written.
        const QString blocked = cCache::CacheFilePath(plugin.Properties().Name, QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(blocked));
        auto first = front.GetPoolCache(plugin, QStringLiteral("blocked"), QStringLiteral("ftp://host"));
        QVERIFY(first);
        // One error for the first request; the second, not served from the pool, logs another.
        QCOMPARE(host.messages(LogErrors).size(), 1);
        auto second = front.GetPoolCache(plugin, QStringLiteral("blocked"), QStringLiteral("ftp://host"));
        QVERIFY(second != first); // tried again
        QCOMPARE(host.messages(LogErrors).size(), 2);
    }
};

ZALTOR_TEST_MAIN(TestPoolCache)
#include "tst_poolcache.moc"
