#include "platform/FtpTimeFrame.h"
#include "plugins/ftp/cqFTP.h"
#include "tests/support/FtpServer.h"
#include "tests/support/SocksProxy.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QFile>
#include <QTcpServer>

#include <algorithm>
#include <ctime>

using namespace zaltor;
using zaltor::test::FtpServer;
using zaltor::test::pattern;
using zaltor::test::recentListingTime;
using zaltor::test::SocksProxy;
using zaltor::test::TreeFixture;
using zaltor::test::utcMinute;

namespace {

constexpr qint32 Block = 1024;

template <typename Items> QStringList sortedKeys(const Items &items)
{
    QStringList keys = items.keys();
    keys.sort();
    return keys;
}

// The names of the files (folders) listed as elements, or of those the listing marks left out.
template <typename Records> QStringList sortedNames(const Records &records, bool leftOut)
{
    QStringList names;
    for (const auto &record : records)
        if (record->LeftOut == leftOut)
            names.append(record->Name);
    names.sort();
    return names;
}

struct Refusal
{
    QString path;
    cqFTP::EntryRefusal reason;
    bool operator==(const Refusal &) const = default;
};

enum class Entry {
    Connect,
    List,
    GetFile,
    GetFolder,
    DeleteFile,
    DeletePath,
    DeleteDirectory,
    RenameFrom,
    RenameTo,
    RenameFolder,
    CreateFolder,
    OpenRead,
    OpenWrite
};

} // namespace

Q_DECLARE_METATYPE(Entry)

namespace QTest {
template <> char *toString(const Refusal &refusal)
{
    return qstrdup(qPrintable(QString("%1 (%2)").arg(refusal.path).arg(int(refusal.reason))));
}
} // namespace QTest

class TestCqFtp : public QObject
{
    Q_OBJECT

    TreeFixture m_home;
    TreeFixture m_public;
    TreeFixture m_faultHome;
    TreeFixture m_caches;
    int m_cacheCount = 0;
    FtpServer m_server;
    // The same home as m_server, without MLSD: listings go through LIST.
    FtpServer m_listServer;
    // Drops the connection on the second DELE of each connection, refuses RMD, answers MKD late.
    FtpServer m_faultyServer;
    // Drops the connection on every RNFR.
    FtpServer m_droppingServer;
    // The same home as m_server, knowing MLSD but not MLST.
    FtpServer m_noMlstServer;
    // The same home listed with LIST in local time, MDTM in UTC as the standard has it.
    FtpServer m_utcStampServer;
    // The same home without MLSD and MFMT, and without the two-word MDTM that sets a time.
    FtpServer m_noTimesServer;
    // The same, answering the two-word MDTM as if it had set the time.
    FtpServer m_ignoringTimesServer;

    bool connectTo(cqFTP &ftp, const FtpServer &server, const QString &folder, bool noCache = false)
    {
        const QString url = "ftp://" + server.host() + (folder.isEmpty() ? QString() : '/' + folder);
        if (ftp.Connect(url, "alice", "secret", QString::number(server.port()), QString(), noCache))
            return true;
        qWarning("%s", qPrintable(ftp.LastError()));
        return false;
    }

    cCachePtr newCache(const cqFTP &ftp)
    {
        auto cache = std::make_shared<cCache>();
        const QString file = m_caches.absolute(QString("cache%1.qmg").arg(++m_cacheCount));
        return cache->InitializeCache(file, ftp.BaseLocation()) ? cache : nullptr;
    }

    // A record as a listing of the location gives it.
    static cpFolderPtr folderRecord(const cqFTP &ftp, const QString &below)
    {
        auto folder = std::make_shared<cpFolder>();
        folder->Build(ftp.Location() + '\\' + below, below.section('\\', -1));
        return folder;
    }

    QByteArray download(cqFTP &ftp, const QString &path, qint64 size, qint32 mode = cqFTP::TransferBinary)
    {
        const qintptr handle = ftp.OpenFileStream(path, cqFTP::GenericRead, mode);
        if (!handle) {
            qWarning("%s", qPrintable(ftp.LastError()));
            return "<open failed>";
        }
        QByteArray data;
        char buffer[Block];
        // As the engine reads: blocks held to the listed size.
        for (qint64 at = 0; at < size; at += Block) {
            const qint32 wanted = qint32(qMin<qint64>(Block, size - at));
            qint32 count = -1;
            if (!ftp.ReadFileStream(handle, buffer, wanted, count) || count != wanted)
                return "<read failed>";
            data.append(buffer, count);
        }
        if (!ftp.CloseFileStream(handle)) {
            qWarning("%s", qPrintable(ftp.LastError()));
            return "<close failed>";
        }
        return data;
    }

    bool upload(cqFTP &ftp, const QString &path, const QByteArray &data, qint32 mode = cqFTP::TransferBinary)
    {
        const qintptr handle = ftp.OpenFileStream(path, cqFTP::GenericWrite, mode);
        if (!handle)
            return false;
        for (qint64 at = 0; at < data.size(); at += Block) {
            const qint32 size = qint32(qMin<qint64>(Block, data.size() - at));
            qint32 written = -1;
            if (!ftp.WriteFileStream(handle, data.constData() + at, size, written) || written != size)
                return false;
        }
        return ftp.CloseFileStream(handle);
    }

private slots:
    void initTestCase()
    {
        // The server keeps UTC; a local zone with daylight saving shows every conversion.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        m_server.allowAnonymous(m_public.path());
        QString error;
        QVERIFY2(FtpServer::startEach(
                     "alice", "secret",
                     {{m_server, m_home.path(), {}},
                      {m_listServer, m_home.path(), FtpServer::Faults::listOnly()},
                      {m_faultyServer, m_faultHome.path(), FtpServer::Faults::breaking("DELE")},
                      {m_droppingServer, m_faultHome.path(), FtpServer::Faults::dropping("RNFR")},
                      {m_noMlstServer, m_home.path(), FtpServer::Faults::withoutMlst()},
                      {m_utcStampServer, m_home.path(), {.noMlsd = true, .localTimes = true, .utcMdtm = true}},
                      {m_noTimesServer, m_home.path(), {.noMlsd = true, .noMfmt = true}},
                      {m_ignoringTimesServer, m_home.path(),
                       {.noMlsd = true, .noMfmt = true, .mdtmSet = true, .mdtmSetIgnored = true}}},
                     error),
                 qPrintable(error));
    }

    void connectToLocation_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("current");
        QTest::newRow("server only") << ""
                                     << "/";
        QTest::newRow("folder") << "loc/deep"
                                << "/loc/deep";
    }

    void connectToLocation()
    {
        QFETCH(QString, folder);
        QFETCH(QString, current);
        QVERIFY(m_home.createDir("loc/deep"));
        cqFTP ftp;
        QVERIFY(!ftp.Connected());
        QVERIFY(connectTo(ftp, m_server, folder));
        QVERIFY(ftp.Connected());
        QCOMPARE(ftp.BaseLocation(), "ftp://127.0.0.1");
        QCOMPARE(ftp.Server(), "127.0.0.1");
        QCOMPARE(ftp.Location(), folder.isEmpty() ? "ftp://127.0.0.1" : "ftp://127.0.0.1/" + folder);
        QCOMPARE(ftp.GetStatus(), "OK");
        QCOMPARE(ftp.GetCurrentDirectory(), "ftp://127.0.0.1" + current);

        const cpFolderPtr location = ftp.GetFolder(ftp.Location());
        QVERIFY(location);
        QVERIFY(!location->Deleted);
        QCOMPARE(location->Path, ftp.Location());
        QCOMPARE(location->Name, folder.isEmpty() ? "127.0.0.1" : "deep");

        ftp.Disconnect();
        QVERIFY(!ftp.Connected());
        // No operation after Disconnect connects again by itself.
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY(!ftp.ListDirectory(ftp.Location(), files, folders));
        QVERIFY(!ftp.Connected());
    }

    void logins_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("port"); // "*" stands for the server's port
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("error");
        // The server's port is a free one, which Linux takes above 32767.
        QTest::newRow("user") << "alice"
                              << "secret"
                              << "*" << QString() << QString();
        QTest::newRow("anonymous") << ""
                                   << ""
                                   << "*" << QString() << QString();
        QTest::newRow("wrong password") << "alice"
                                        << "wrong"
                                        << "*" << QString() << "The password was not allowed (12014)";
        QTest::newRow("port above 65535") << "alice"
                                          << "secret"
                                          << "70000" << QString() << "The parameter is incorrect. (87)";
        QTest::newRow("negative port") << "alice"
                                       << "secret"
                                       << "-21" << QString() << "The parameter is incorrect. (87)";
        // Never straight to the server instead.
        QTest::newRow("proxy without a name") << "alice"
                                              << "secret"
                                              << "*"
                                              << ":8080"
                                              << "The request to the proxy was invalid (12033)";
    }

    void logins()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, port);
        QFETCH(QString, proxy);
        QFETCH(QString, error);
        if (port == "*")
            port = QString::number(m_server.port());
        cqFTP ftp;
        QCOMPARE(ftp.Connect("ftp://127.0.0.1", user, password, port, proxy), error.isEmpty());
        QCOMPARE(ftp.LastError(), error);
        QCOMPARE(ftp.Connected(), error.isEmpty());
        QCOMPARE(ftp.UserName(), user);
        QCOMPARE(ftp.Port(), port);
        QCOMPARE(ftp.Proxy(), proxy);

        // A port text that is no number stands for the standard port and is not kept.
        QVERIFY(!ftp.Connect("ftp://127.0.0.1/x\ny", "alice", "secret", "ftp"));
        QCOMPARE(ftp.Port(), QString());
        QCOMPARE(ftp.LastError(), "The filename, directory name, or volume label syntax is incorrect. (123)");
    }

    void portInLocation_data()
    {
        QTest::addColumn<QString>("server"); // "*" stands for the server's port
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("connects");
        QTest::newRow("location's port") << "127.0.0.1:*"
                                         << "" << true;
        QTest::newRow("port text wins") << "127.0.0.1:1"
                                        << "*" << true;
        QTest::newRow("port text wins, wrong") << "127.0.0.1:*"
                                               << "1" << false;
        QTest::newRow("port above 65535") << "127.0.0.1:70000"
                                          << "" << false;
        QTest::newRow("no port after the colon") << "127.0.0.1:"
                                                 << "" << false;
    }

    // A location may name its port ("ftp://host:2121"); the server part keeps it.
    void portInLocation()
    {
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(bool, connects);
        const QString own = QString::number(m_server.port());
        server.replace(u'*', own);
        port.replace(u'*', own);
        QVERIFY(m_home.createDir("loc/deep"));
        cqFTP ftp;
        QCOMPARE(ftp.Connect("ftp://" + server + "/loc", "alice", "secret", port), connects);
        QCOMPARE(ftp.Server(), server);
        QCOMPARE(ftp.BaseLocation(), "ftp://" + server);
        if (connects)
            QCOMPARE(ftp.GetFolder(ftp.Location() + "\\deep")->Deleted, false);
    }

    void missingLocation()
    {
        cqFTP ftp;
        QVERIFY(!ftp.Connect("ftp://127.0.0.1/nowhere", "alice", "secret", QString::number(m_server.port())));
        QVERIFY(!ftp.Connected());
        QVERIFY(ftp.LastError().startsWith("550 "));
        QVERIFY(ftp.LastError().endsWith(" (12003)"));
    }

    void listing_data()
    {
        QTest::addColumn<bool>("mlsd");
        QTest::newRow("MLSD") << true;
        QTest::newRow("LIST") << false;
    }

    void leftOutLines_data()
    {
        QTest::addColumn<QStringList>("names");
        // The part of the LIST line before the name.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("leftOut");
        QTest::addColumn<int>("reason");
        const QString longest = QString(127, QChar(0xE4)) + 'a';
        const QString tooLong = QString(85, QChar(0x20AC)) + 'a';
        const QString line = QStringLiteral("-rw-r--r--   1 owner group %1Jan 01  2020 ");
        QTest::newRow("a name of 255 bytes, and a longer one")
            << QStringList{longest, tooLong} << line.arg("3 ") << QStringList{"plain.txt", longest} << tooLong
            << int(cqFTP::TooLongName);
        for (const char *size : {"-5", "-9223372036854775808", "99999999999999999999", "1e9", ""})
            QTest::addRow("size %s", *size ? size : "none")
                << QStringList{"odd.txt"} << line.arg(*size ? QString::fromLatin1(size) + ' ' : QString())
                << QStringList{"plain.txt"} << QStringLiteral("odd.txt") << int(cqFTP::UnresolvedEntry);
    }

    // A name no file here could take (over 255 bytes) is refused as too long; one of 255 bytes is
    // listed. A file LIST gives a size no file has, or none, is listed without a size: where the
    // server gives none either, it is left out and told, as an MLSD entry without one is.
    void leftOutLines()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, before);
        QFETCH(QString, leftOut);
        QFETCH(int, reason);
        FtpServer server;
        server.addUser("alice", "secret", m_home.path());
        FtpServer::Faults faults = FtpServer::Faults::listOnly();
        for (const QString &name : names)
            faults.extraListingLines.append(before + name);
        server.setFaults(faults);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QString folder = QStringLiteral("leftout");
        QVERIFY(m_home.createFile(folder + QStringLiteral("/plain.txt"), "x"));
        cqFTP ftp;
        QList<Refusal> refused;
        ftp.OnEntryRefused = [&refused](const QString &path, cqFTP::EntryRefusal why, qsizetype) {
            refused.append({path, why});
        };
        QVERIFY(connectTo(ftp, server, folder));
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY2(ftp.ListDirectory(ftp.Location(), files, folders), qPrintable(ftp.LastError()));
        QTEST(sortedNames(*files, false), "listed");
        QCOMPARE(sortedNames(*files, true), QStringList{leftOut});
        QCOMPARE(sortedNames(*folders, true), QStringList{leftOut});
        QCOMPARE(refused, (QList<Refusal>{{ftp.Location() + '\\' + leftOut, cqFTP::EntryRefusal(reason)}}));
    }

    void listing()
    {
        QFETCH(bool, mlsd);
        const DateTime time = test::recentListingTime();
        const QString unicode = QString::fromUtf8("ünï €.txt");
        QVERIFY(m_home.createFile("listing/a.txt", "12345", time));
        QVERIFY(m_home.createFile("listing/A.txt", "1", time));
        QVERIFY(m_home.createFile("listing/" + unicode, "12", time));
        QVERIFY(m_home.createDir("listing/sub"));
        QVERIFY(m_home.setTime("listing/sub", time));
        QVERIFY(m_home.createFile("listing/back\\slash.txt", "x"));
        QVERIFY(m_home.createFile("listing/tab\tname.txt", "x"));
        QFile::remove(m_home.absolute("listing/link"));
        QVERIFY(QFile::link("a.txt", m_home.absolute("listing/link")));
        QFile::remove(m_home.absolute("listing/folderlink"));
        QVERIFY(QFile::link("sub", m_home.absolute("listing/folderlink")));
        // Listed with its whole size (a sparse file takes no room).
        QFile big(m_home.absolute("listing/big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(qint64(5) << 30));
        big.close();

        cqFTP ftp;
        QList<Refusal> refused;
        ftp.OnEntryRefused = [&refused](const QString &path, cqFTP::EntryRefusal reason, qsizetype) {
            refused.append({path, reason});
        };
        QVERIFY(connectTo(ftp, mlsd ? m_server : m_listServer, "listing"));
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY2(ftp.ListDirectory(ftp.Location(), files, folders), qPrintable(ftp.LastError()));
        QVERIFY(files && folders);

        const QString at = ftp.Location() + '\\';
        // The server follows links in MLSD, so it names a link to a folder a folder; LIST shows
        // the link, which leads to no file and is marked left out.
        QStringList expectedFolders{"sub"};
        if (mlsd)
            expectedFolders.append("folderlink");
        expectedFolders.sort();
        QCOMPARE(sortedNames(*folders, false), expectedFolders);
        QStringList expectedFiles{"A.txt", "a.txt", "big.bin", "link", unicode};
        expectedFiles.sort();
        QCOMPARE(sortedNames(*files, false), expectedFiles);
        // The listing of the subfolders names what it leaves out as that of the files does.
        const QStringList leftOut = mlsd ? QStringList() : QStringList{"folderlink"};
        QCOMPARE(sortedNames(*files, true), leftOut);
        QCOMPARE(sortedNames(*folders, true), leftOut);

        const cpFilePtr a = files->item("a.txt");
        QCOMPARE(a->Path, at + "a.txt");
        QCOMPARE(a->Name, "a.txt");
        QCOMPARE(a->Size, 5);
        QCOMPARE(a->Attributes, 0);
        QVERIFY(!a->Deleted);
        // MLSD gives UTC to the second; LIST the server's own wall clock to the minute, here UTC,
        // which its MDTM stamps give as well: nothing tells that zone, and the listed time is taken
        // as local time until a stored file tells otherwise.
        QCOMPARE(a->DateModified, mlsd ? time : utcMinute(time));
        QCOMPARE(files->item("A.txt")->Size, 1);
        QCOMPARE(files->item(unicode)->Path, at + unicode);
        QCOMPARE(files->item("big.bin")->Size, qint64(5) << 30);
        // A link to a file is that file, with its size and time (MDTM's, to the second), in the
        // frame of the listing.
        QCOMPARE(files->item("link")->Size, 5);
        QCOMPARE(files->item("link")->DateModified, mlsd ? time : FtpTimeFrame::toUtc(time));
        // LIST shows it as a link, and the record says so; this server's MLSD describes the file.
        QCOMPARE(files->item("link")->Attributes, mlsd ? 0 : cqFTP::LinkAttribute);
        const cpFolderPtr sub = folders->item("sub");
        QCOMPARE(sub->Path, at + "sub");
        QCOMPARE(sub->DateModified, mlsd ? time : utcMinute(time));

        QList<Refusal> expectedRefused{{at + "back\\slash.txt", cqFTP::InvalidName},
                                       {at + "tab\tname.txt", cqFTP::InvalidName}};
        if (!mlsd)
            expectedRefused.append({at + "folderlink", cqFTP::UnresolvedEntry});
        const auto byPath = [](const Refusal &x, const Refusal &y) { return x.path < y.path; };
        std::sort(refused.begin(), refused.end(), byPath);
        std::sort(expectedRefused.begin(), expectedRefused.end(), byPath);
        QCOMPARE(refused, expectedRefused);

        // Records of single elements come from their parent's listing.
        const cpFilePtr file = ftp.GetFile(at + "a.txt");
        QVERIFY(file);
        QCOMPARE(file->Size, 5);
        QVERIFY(!file->Deleted);
        const cpFilePtr missing = ftp.GetFile(at + "missing.txt");
        QVERIFY(missing);
        QVERIFY(missing->Deleted);
        QCOMPARE(missing->Name, "missing.txt");
        QCOMPARE(missing->Path, at + "missing.txt");
        QCOMPARE(ftp.GetFolder(at + "sub")->DateModified, sub->DateModified);
        QVERIFY(ftp.GetFolder(at + "a.txt")->Deleted);
        // A parent that can't be listed is a failure, not a missing element.
        QVERIFY(!ftp.GetFile(at + "nowhere\\a.txt"));
        QVERIFY(ftp.LastError().endsWith(" (12003)"));
    }

    void cache()
    {
        QVERIFY(m_home.createFile("cached/one.txt", "1"));
        cqFTP ftp;
        cpFilesPtr files;
        cpFoldersPtr folders;
        // Without a cache the listing still works.
        QVERIFY(connectTo(ftp, m_server, "cached"));
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(files->keys(), QStringList{"one.txt"});

        ftp.Cache = newCache(ftp);
        QVERIFY(ftp.Cache);
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QVERIFY(m_home.createFile("cached/two.txt", "2"));
        QVERIFY(m_home.createDir("cached/sub"));
        // Answered from the cache: the server is not asked.
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(files->keys(), QStringList{"one.txt"});
        QVERIFY(folders->isEmpty());
        QCOMPARE(files->item("one.txt")->Path, ftp.Location() + "\\one.txt");

        // A client that doesn't read the cache asks the server, and refreshes the cache.
        cqFTP fresh;
        QVERIFY(connectTo(fresh, m_server, "cached", true));
        QVERIFY(fresh.NoCache);
        fresh.Cache = ftp.Cache;
        QVERIFY(fresh.ListDirectory(fresh.Location(), files, folders));
        QCOMPARE(sortedKeys(*files), QStringList({"one.txt", "two.txt"}));
        QCOMPARE(folders->keys(), QStringList{"sub"});
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(sortedKeys(*files), QStringList({"one.txt", "two.txt"}));
        QCOMPARE(folders->keys(), QStringList{"sub"});
    }

    // A name the listing leaves out is named by both lists, also where the cache answers: the
    // cache keeps it with the files, and the subfolders name it from there.
    void leftOutNamesCached()
    {
        QVERIFY(m_home.createFile("cachedleft/one.txt", "1"));
        QFile::remove(m_home.absolute("cachedleft/dangling"));
        QVERIFY(QFile::link("nothing", m_home.absolute("cachedleft/dangling")));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_listServer, "cachedleft"));
        ftp.Cache = newCache(ftp);
        QVERIFY(ftp.Cache);
        for (const char *answered : {"by the server", "by the cache"}) {
            cpFilesPtr files;
            cpFoldersPtr folders;
            QVERIFY2(ftp.ListDirectory(ftp.Location(), files, folders), answered);
            QCOMPARE(sortedNames(*files, true), QStringList{"dangling"});
            QCOMPARE(sortedNames(*folders, true), QStringList{"dangling"});
            QCOMPARE(sortedNames(*folders, false), QStringList());
        }
    }

    void freshRecords_data() { FtpServer::singleEntryKinds("single"); }

    // With the cache off a record comes from the server: the one file where the server can
    // describe it alone, else its folder's listing; either way as a listing gives it, and the
    // cache learns it.
    void freshRecords()
    {
        QFETCH(int, kind);
        QFETCH(bool, single);
        const FtpServer *servers[] = {&m_server, &m_listServer, &m_noMlstServer};
        const QString folder = QString("fresh%1").arg(kind);
        QVERIFY(m_home.createFile(folder + "/a.txt", "old"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, *servers[kind], folder));
        ftp.Cache = newCache(ftp);
        QVERIFY(ftp.Cache);
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        const QString a = ftp.Location() + "\\a.txt", b = ftp.Location() + "\\b.txt";

        // Changed behind the cache's back.
        QVERIFY(m_home.createFile(folder + "/a.txt", "changed text", recentListingTime()));
        QVERIFY(m_home.createFile(folder + "/b.txt", "b"));
        QCOMPARE(ftp.GetFile(a)->Size, qint64(3));
        ftp.NoCache = true;
        const cpFilePtr fresh = ftp.GetFile(a);
        QVERIFY2(fresh, qPrintable(ftp.LastError()));
        QVERIFY(!fresh->Deleted);
        QCOMPARE(fresh->Path, a);
        QCOMPARE(fresh->Name, "a.txt");
        QCOMPARE(fresh->Size, qint64(12));
        QCOMPARE(ftp.Cache->GetFile(a)->Size, qint64(12));
        // Only a listing of the folder tells the cache of the new file.
        QCOMPARE(ftp.Cache->GetFile(b)->Deleted, single);

        // Gone behind the cache's back: gone from the cache too.
        QVERIFY(QFile::remove(m_home.absolute(folder + "/a.txt")));
        const cpFilePtr gone = ftp.GetFile(a);
        QVERIFY(gone && gone->Deleted);
        QVERIFY(ftp.Cache->GetFile(a)->Deleted);

        // The record is what the folder's listing gives, time included.
        QVERIFY(m_home.createFile(folder + "/c.txt", "cc", recentListingTime()));
        const cpFilePtr c = ftp.GetFile(ftp.Location() + "\\c.txt");
        QVERIFY(c && !c->Deleted);
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(c->Size, files->item("c.txt")->Size);
        QCOMPARE(c->DateModified, files->item("c.txt")->DateModified);
        QVERIFY(!c->DateModified.isZero());
    }

    void oldFiles()
    {
        // LIST shows old files with their day alone; MDTM gives their time, asked once per file.
        const DateTime old = DateTime::fromParts(2020, 3, 4, 10, 20, 33);
        QVERIFY(m_home.createFile("oldfiles/a.txt", "a", old));
        QVERIFY(m_home.createFile("oldfiles/b.txt", "bb", old.addDays(-400)));
        QVERIFY(m_home.createFile("oldfiles/recent.txt", "r", recentListingTime()));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_utcStampServer, "oldfiles"));
        ftp.Cache = newCache(ftp);
        cpFilesPtr files;
        cpFoldersPtr folders;
        m_utcStampServer.clearCommands();
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(files->item("a.txt")->DateModified, old);
        QCOMPARE(files->item("b.txt")->DateModified, old.addDays(-400));
        // One for the frame, one per old file.
        QCOMPARE(m_utcStampServer.commands().filter("MDTM ").size(), 3);

        // Listed again, with the cache off and with the cache forgotten: nothing asked again.
        ftp.NoCache = true;
        m_utcStampServer.clearCommands();
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(files->item("a.txt")->DateModified, old);
        ftp.Cache->ClearFolder(ftp.Location(), true);
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(files->item("b.txt")->DateModified, old.addDays(-400));
        QCOMPARE(m_utcStampServer.commands().filter("MDTM "), QStringList());

        // A new connection takes the cached time, also with the cache off, while the day and the
        // size stay; a file changed on that day is asked again.
        cqFTP next;
        QVERIFY(connectTo(next, m_utcStampServer, "oldfiles", true));
        next.Cache = ftp.Cache;
        QVERIFY(m_home.createFile("oldfiles/b.txt", "bbb", old.addDays(-400).addSeconds(60)));
        m_utcStampServer.clearCommands();
        QVERIFY(next.ListDirectory(next.Location(), files, folders));
        QCOMPARE(files->item("a.txt")->DateModified, old);
        QCOMPARE(files->item("b.txt")->DateModified, old.addDays(-400).addSeconds(60));
        QCOMPARE(m_utcStampServer.commands().filter("MDTM "),
                 (QStringList{"MDTM /oldfiles/recent.txt", "MDTM /oldfiles/b.txt"}));
    }

    void stampFrameLearntLate()
    {
        // Until a listing shows a file with its time of day, stamps are taken in the listing's
        // frame. Here MDTM gives UTC: what was read so is asked again once that is known.
        const DateTime old = DateTime::fromParts(2020, 3, 4, 10, 20, 33);
        QVERIFY(m_home.createFile("late/old/a.txt", "a", old));
        QVERIFY(m_home.createFile("late/b.txt", "b", recentListingTime()));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_utcStampServer, "late"));
        ftp.Cache = newCache(ftp);
        const QString oldFolder = ftp.Location() + "\\old";
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY(ftp.ListDirectory(oldFolder, files, folders));
        QCOMPARE(files->item("a.txt")->DateModified, FtpTimeFrame::toUtc(old));
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QVERIFY(ftp.ListDirectory(oldFolder, files, folders));
        QCOMPARE(files->item("a.txt")->DateModified, old);
    }

    void frameLearntBelow_data()
    {
        // How far the server's listings lie ahead of UTC, in which its MDTM answers are.
        QTest::addColumn<qint64>("zone");
        QTest::newRow("listings 3 hours ahead") << qint64(3 * 3600);
        QTest::newRow("listings 2 hours behind") << qint64(-2 * 3600);
    }

    void frameLearntBelow()
    {
        // A LIST server in another zone, MDTM in UTC: the location's folder shows one file with its
        // time of day, its subfolder two. The first file's stamp tells a zone no second file
        // confirmed yet: its time is read as its stamp tells, also when it is asked for alone. The
        // subfolder's first file confirms the zone, and its files are read in it without a stamp
        // each; the one that confirmed it takes the seconds its stamp gave.
        QFETCH(qint64, zone);
        TreeFixture home;
        const DateTime time = recentListingTime();
        QVERIFY(home.createFile("top.txt", "t", time));
        QVERIFY(home.createFile("sub/x.txt", "x", time.addSeconds(-3600)));
        QVERIFY(home.createFile("sub/y.txt", "y", time.addSeconds(-7200)));
        FtpServer server;
        server.addUser("alice", "secret", home.path());
        server.setFaults({.noMlsd = true, .localTimes = true, .utcMdtm = true, .zoneOffset = zone});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, server, "", true));
        QList<int> news;
        ftp.OnListingFrame = [&](cqFTP::FrameNews told) { news.append(told); };
        const DateTime minute = FtpTimeFrame::minuteOf(time);
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(files->item("top.txt")->DateModified, minute);
        const cpFilePtr alone = ftp.GetFile(ftp.Location() + "\\top.txt");
        QVERIFY(alone && !alone->Deleted);
        QCOMPARE(alone->DateModified, minute);
        QCOMPARE(ftp.ListingFrame(), QString());
        QCOMPARE(news.last(), int(cqFTP::FramePending));
        QCOMPARE(ftp.ListingFrameTeller(), "/top.txt");

        news.clear();
        QVERIFY(ftp.ListDirectory(ftp.Location() + "\\sub", files, folders));
        QCOMPARE(files->item("x.txt")->DateModified, time.addSeconds(-3600));
        QVERIFY(!files->item("x.txt")->TimeToMinute);
        QCOMPARE(files->item("y.txt")->DateModified, minute.addSeconds(-7200));
        QVERIFY(files->item("y.txt")->TimeToMinute);
        QCOMPARE(news, QList<int>{int(cqFTP::FrameLearnt)});
        QCOMPARE(ftp.ListingFrame(), QString::number(zone));
        QCOMPARE(ftp.ListingFrameTeller(), "/top.txt");
        // One stamp per folder tells the frame; no file is asked for its own.
        QCOMPARE(server.commands().filter("MDTM "), (QStringList{"MDTM /top.txt", "MDTM /sub/x.txt"}));
    }

    void timesNotKept_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QStringList>("sent");
        // Sent in the listing's frame, local time until something tells otherwise.
        QTest::newRow("refused") << false << QStringList{"MDTM 20210715143005 /notimes/a.txt"};
        // The answer alone does not count: the time read back must be the one sent.
        QTest::newRow("answered, not kept")
            << true << QStringList{"MDTM 20210715143005 /notimes/a.txt", "MDTM /notimes/a.txt"};
    }

    void timesNotKept()
    {
        // Without MFMT and without a two-word MDTM that works, one try tells: the connection
        // stops asking.
        QFETCH(bool, answered);
        FtpServer &server = answered ? m_ignoringTimesServer : m_noTimesServer;
        QVERIFY(m_home.createFile("notimes/a.txt", "a"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, server, "notimes"));
        QVERIFY(ftp.KeepsTimes());
        const QString a = ftp.Location() + "\\a.txt";
        const DateTime time = DateTime::fromParts(2021, 7, 15, 14, 30, 5);
        server.clearCommands();
        QVERIFY(!ftp.SetFileTime(a, time));
        QVERIFY(!ftp.KeepsTimes());
        QVERIFY(!ftp.SetFileTime(a, time));
        QCOMPARE(ftp.LastError(), "The request is not supported. (50)");
        QTEST(server.commands().filter("MDTM "), "sent");

        // A time kept for a file holds while the server lists the file as it did.
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        ftp.KeepTime(*files->item("a.txt"), time);
        ftp.NoCache = true;
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(files->item("a.txt")->DateModified, time);
        QVERIFY(m_home.createFile("notimes/a.txt", "changed"));
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QVERIFY(files->item("a.txt")->DateModified != time);
    }

    void transfers_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("one block") << qint64(Block);
        QTest::newRow("exact blocks") << qint64(3 * Block);
        QTest::newRow("short last block") << qint64(2 * Block + 977);
    }

    void transfers()
    {
        QFETCH(qint64, size);
        const QByteArray data = pattern(size);
        QVERIFY(m_home.createDir("transfers"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_server, "transfers"));
        const QString path = ftp.Location() + QString("\\file%1.bin").arg(size);

        QVERIFY2(upload(ftp, path, data), qPrintable(ftp.LastError()));
        QCOMPARE(m_home.readFile(QString("transfers/file%1.bin").arg(size)), data);
        QCOMPARE(download(ftp, path, size), data);
        // Whole blocks up to the end, then nothing.
        const qintptr handle = ftp.OpenFileStream(path, cqFTP::GenericRead, cqFTP::TransferBinary);
        QVERIFY(handle);
        char buffer[Block];
        qint32 count = -1;
        qint64 total = 0;
        do {
            QVERIFY(ftp.ReadFileStream(handle, buffer, Block, count));
            total += count;
        } while (count == Block);
        QCOMPARE(total, size);
        QVERIFY(ftp.ReadFileStream(handle, buffer, Block, count));
        QCOMPARE(count, 0);
        QVERIFY(ftp.CloseFileStream(handle));
        // A handle is good for one stream only.
        QVERIFY(!ftp.ReadFileStream(handle, buffer, Block, count));
        QCOMPARE(ftp.LastError(), "The handle is invalid. (6)");
        QVERIFY(!ftp.CloseFileStream(handle));
    }

    void asciiAndRefusedTransfers()
    {
        QVERIFY(m_home.createFile("text/lines.txt", "one\r\ntwo\r\n"));
        QVERIFY(m_public.createFile("readme.txt", "public"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_server, "text"));
        QCOMPARE(download(ftp, ftp.Location() + "\\lines.txt", 8, cqFTP::TransferAscii), "one\ntwo\n");
        QVERIFY(upload(ftp, ftp.Location() + "\\up.txt", "a\nb", cqFTP::TransferAscii));
        // Sent as CR LF, stored with the server's own line end.
        QCOMPARE(m_home.readFile("text/up.txt"), "a\nb");
        QVERIFY(
            !ftp.OpenFileStream(ftp.Location() + "\\missing.txt", cqFTP::GenericRead, cqFTP::TransferBinary));
        QVERIFY(ftp.LastError().startsWith("550 "));
        QVERIFY(ftp.GetStatus().startsWith("12003 550 "));

        // Anonymous users may read but not write.
        cqFTP anonymous;
        QVERIFY(anonymous.Connect("ftp://127.0.0.1", "", "", QString::number(m_server.port())));
        QCOMPARE(download(anonymous, "ftp://127.0.0.1\\readme.txt", 6), "public");
        QVERIFY(!anonymous.OpenFileStream("ftp://127.0.0.1\\upload.txt", cqFTP::GenericWrite,
                                          cqFTP::TransferBinary));
        QVERIFY(anonymous.LastError().startsWith("550 "));
        QVERIFY(anonymous.LastError().endsWith(" (12003)"));
        QVERIFY(!m_public.exists("upload.txt"));
    }

    void earlyClose_data()
    {
        QTest::addColumn<qint64>("readBytes");
        QTest::newRow("canceled after one block") << qint64(Block);
        QTest::newRow("listed size reached before the end") << qint64(200 * Block);
    }

    void earlyClose()
    {
        QFETCH(qint64, readBytes);
        QVERIFY(m_home.createFile("early/big.bin", pattern(300 * Block)));
        QVERIFY(m_home.createFile("early/small.bin", "1234567"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_server, "early"));
        const qintptr handle =
            ftp.OpenFileStream(ftp.Location() + "\\big.bin", cqFTP::GenericRead, cqFTP::TransferBinary);
        QVERIFY(handle);
        char buffer[Block];
        for (qint64 at = 0; at < readBytes; at += Block) {
            qint32 count = 0;
            QVERIFY(ftp.ReadFileStream(handle, buffer, Block, count));
            QCOMPARE(count, Block);
        }
        QVERIFY2(ftp.CloseFileStream(handle), qPrintable(ftp.LastError()));
        // Still in step: each reply answers its own command.
        QCOMPARE(ftp.GetStatus(), "OK");
        QCOMPARE(ftp.GetCurrentDirectory(), ftp.BaseLocation() + "/early");
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(files->count(), 2);
        QCOMPARE(download(ftp, ftp.Location() + "\\small.bin", 7), "1234567");
    }

    void renames()
    {
        QVERIFY(m_home.createFile("renames/a.txt", "a"));
        QVERIFY(m_home.createFile("renames/folder/inner.txt", "i"));
        QVERIFY(m_home.createFile("renames/temp.zlt", "t"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_server, "renames"));
        ftp.Cache = newCache(ftp);
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));

        const cpFilePtr file = files->item("a.txt");
        QVERIFY(ftp.RenameFile(file.get(), "b.txt"));
        QVERIFY(file->Deleted);
        QCOMPARE(m_home.readFile("renames/b.txt"), "a");
        QVERIFY(!m_home.exists("renames/a.txt"));
        const cpFolderPtr folder = folders->item("folder");
        QVERIFY(ftp.RenameFolder(folder.get(), "moved"));
        QVERIFY(folder->Deleted);
        QCOMPARE(m_home.readFile("renames/moved/inner.txt"), "i");
        // By path, as a temporary copy is renamed.
        QVERIFY(ftp.RenameFile(nullptr, "final.txt", ftp.Location() + "\\temp.zlt"));
        QCOMPARE(m_home.readFile("renames/final.txt"), "t");

        // The cache followed the records it was given.
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(sortedKeys(*files), QStringList({"b.txt", "temp.zlt"}));
        QCOMPARE(files->item("b.txt")->Path, ftp.Location() + "\\b.txt");
        QCOMPARE(folders->keys(), QStringList{"moved"});
        QCOMPARE(folders->item("moved")->Path, ftp.Location() + "\\moved");

        QVERIFY(!ftp.RenameFile(nullptr, "c.txt", ftp.Location() + "\\missing.txt"));
        QVERIFY(ftp.LastError().startsWith("550 "));
    }

    void refusedNewNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "..";
        QTest::newRow("backslash path") << "..\\..\\escaped.txt";
        QTest::newRow("slash path") << "../escaped.txt";
        QTest::newRow("empty") << "";
        QTest::newRow("line break") << "x\r\nDELE keep.txt";
    }

    void refusedNewNames()
    {
        QFETCH(QString, name);
        QVERIFY(m_home.createFile("names/inner/keep.txt", "keep"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_server, "names/inner"));
        cpFile file;
        file.Build(ftp.Location() + "\\keep.txt", "keep.txt", 4);
        QVERIFY(!ftp.RenameFile(&file, name));
        QCOMPARE(ftp.LastError(), "The filename, directory name, or volume label syntax is incorrect. (123)");
        QVERIFY(!file.Deleted);
        QCOMPARE(m_home.readFile("names/inner/keep.txt"), "keep");
        QVERIFY(!m_home.exists("escaped.txt") && !m_home.exists("names/escaped.txt"));
    }

    void deletes()
    {
        QVERIFY(m_home.createFile("deletes/a.txt", "a"));
        QVERIFY(m_home.createFile("deletes/b.txt", "b"));
        QVERIFY(m_home.createDir("deletes/empty"));
        QVERIFY(m_home.createFile("deletes/tree/top.txt", "t"));
        QVERIFY(m_home.createFile("deletes/tree/one/deep/d.txt", "d"));
        QVERIFY(m_home.createDir("deletes/tree/two"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_server, "deletes"));
        ftp.Cache = newCache(ftp);
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        cpFilesPtr treeFiles;
        cpFoldersPtr treeFolders;
        QVERIFY(ftp.ListDirectory(ftp.Location() + "\\tree", treeFiles, treeFolders));
        // What the cache doesn't know yet must go too.
        QVERIFY(m_home.createFile("deletes/tree/late.txt", "l"));
        QVERIFY(m_home.createFile("deletes/tree/two/late.txt", "l"));

        const cpFilePtr a = files->item("a.txt");
        QVERIFY(ftp.DeleteFile(a.get()));
        QVERIFY(a->Deleted);
        QVERIFY(!m_home.exists("deletes/a.txt"));
        QVERIFY(ftp.DeleteFile(nullptr, ftp.Location() + "\\b.txt"));
        QVERIFY(!m_home.exists("deletes/b.txt"));
        QVERIFY(!ftp.DeleteFile(nullptr, ftp.Location() + "\\b.txt"));
        QVERIFY(ftp.LastError().startsWith("550 "));

        const cpFolderPtr empty = folders->item("empty");
        QVERIFY(ftp.DeleteDirectory(*empty));
        QVERIFY(empty->Deleted);
        QVERIFY(!m_home.exists("deletes/empty"));
        const cpFolderPtr tree = folders->item("tree");
        QVERIFY2(ftp.DeleteDirectory(*tree), qPrintable(ftp.LastError()));
        QVERIFY(tree->Deleted);
        QVERIFY(!m_home.exists("deletes/tree"));

        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(files->keys(), QStringList{"b.txt"}); // deleted by path: the cache wasn't told
        QVERIFY(folders->isEmpty());
        cpFolder missing;
        missing.Build(ftp.Location() + "\\missing", "missing");
        QVERIFY(!ftp.DeleteDirectory(missing));
        QVERIFY(ftp.LastError().startsWith("550 "));
        QVERIFY(!missing.Deleted);
    }

    void createFolders()
    {
        QVERIFY(m_home.createDir("create/exists"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_server, "create"));
        ftp.Cache = newCache(ftp);
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));

        cpFolder nested;
        nested.Build(ftp.Location() + "\\one\\two\\three", "three", DateTime(), 0, true);
        QVERIFY2(ftp.CreateFolder(nested), qPrintable(ftp.LastError()));
        QVERIFY(!nested.Deleted);
        QVERIFY(QFileInfo(m_home.absolute("create/one/two/three")).isDir());
        cpFolder existing;
        existing.Build(ftp.Location() + "\\exists", "exists", DateTime(), 0, true);
        QVERIFY(ftp.CreateFolder(existing));
        QVERIFY(!existing.Deleted);
        // The cache learnt of the new folder.
        QVERIFY(ftp.ListDirectory(ftp.Location(), files, folders));
        QCOMPARE(sortedKeys(*folders), QStringList({"exists", "one"}));

        // A server that refuses every folder: the attempt ends with its refusal.
        QVERIFY(m_public.createDir("pub"));
        cqFTP anonymous;
        QVERIFY(anonymous.Connect("ftp://127.0.0.1/pub", "", "", QString::number(m_server.port())));
        cpFolder refused;
        refused.Build(anonymous.Location() + "\\a\\b", "b", DateTime(), 0, true);
        QVERIFY(!anonymous.CreateFolder(refused));
        QVERIFY(refused.Deleted);
        QVERIFY(anonymous.LastError().startsWith("550 "));
        QVERIFY(!m_public.exists("pub/a"));
    }

    void refusedPaths_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("tail");
        const QString injected[] = {"x\r\nDELE victim.txt", "x\nDELE victim.txt",
                                    QString("victim.txt") + QChar(0) + "DELE victim.txt"};
        const char *kinds[] = {"CR LF", "LF", "NUL"};
        const std::pair<Entry, const char *> entries[] = {{Entry::Connect, "Connect"},
                                                          {Entry::List, "ListDirectory"},
                                                          {Entry::GetFile, "GetFile"},
                                                          {Entry::GetFolder, "GetFolder"},
                                                          {Entry::DeleteFile, "DeleteFile"},
                                                          {Entry::DeletePath, "DeleteFile by path"},
                                                          {Entry::DeleteDirectory, "DeleteDirectory"},
                                                          {Entry::RenameFrom, "RenameFile from"},
                                                          {Entry::RenameTo, "RenameFile to"},
                                                          {Entry::RenameFolder, "RenameFolder"},
                                                          {Entry::CreateFolder, "CreateFolder"},
                                                          {Entry::OpenRead, "OpenFileStream read"},
                                                          {Entry::OpenWrite, "OpenFileStream write"}};
        for (const auto &[entry, name] : entries) {
            for (int i = 0; i < 3; ++i)
                QTest::addRow("%s %s", name, kinds[i]) << entry << injected[i];
        }
    }

    void refusedPaths()
    {
        QFETCH(Entry, entry);
        QFETCH(QString, tail);
        QVERIFY(m_home.createFile("victim.txt", "keep"));
        QVERIFY(m_home.createDir("x"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_server, QString()));
        const QString path = ftp.Location() + '\\' + tail;
        cpFile file;
        file.Build(path, tail, 4);
        cpFolder folder;
        folder.Build(path, tail);
        cpFilesPtr files;
        cpFoldersPtr folders;
        bool done = true;
        switch (entry) {
        case Entry::Connect:
            done =
                ftp.Connect("ftp://127.0.0.1/" + tail, "alice", "secret", QString::number(m_server.port()));
            break;
        case Entry::List:
            done = ftp.ListDirectory(path, files, folders);
            break;
        case Entry::GetFile:
            done = ftp.GetFile(path) != nullptr;
            break;
        case Entry::GetFolder:
            done = ftp.GetFolder(path) != nullptr;
            break;
        case Entry::DeleteFile:
            done = ftp.DeleteFile(&file);
            break;
        case Entry::DeletePath:
            done = ftp.DeleteFile(nullptr, path);
            break;
        case Entry::DeleteDirectory:
            done = ftp.DeleteDirectory(folder);
            break;
        case Entry::RenameFrom:
            done = ftp.RenameFile(&file, "renamed.txt");
            break;
        case Entry::RenameTo:
            done = ftp.RenameFile(nullptr, tail, ftp.Location() + "\\victim.txt");
            break;
        case Entry::RenameFolder:
            done = ftp.RenameFolder(&folder, "renamed");
            break;
        case Entry::CreateFolder:
            done = ftp.CreateFolder(folder);
            break;
        case Entry::OpenRead:
            done = ftp.OpenFileStream(path, cqFTP::GenericRead, cqFTP::TransferBinary) != 0;
            break;
        case Entry::OpenWrite:
            done = ftp.OpenFileStream(path, cqFTP::GenericWrite, cqFTP::TransferBinary) != 0;
            break;
        }
        QVERIFY(!done);
        QCOMPARE(ftp.LastError(), "The filename, directory name, or volume label syntax is incorrect. (123)");
        QVERIFY(!file.Deleted && !folder.Deleted);
        QCOMPARE(m_home.readFile("victim.txt"), "keep");
        QVERIFY(!m_home.exists("renamed.txt") && !m_home.exists("renamed"));
    }

    void lostConnection()
    {
        QVERIFY(m_faultHome.createFile("lost/a.txt", "a"));
        QVERIFY(m_faultHome.createFile("lost/b.txt", "b"));
        QVERIFY(m_faultHome.createFile("lost/c.txt", "c"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_faultyServer, "lost", true));
        QVERIFY(ftp.DeleteFile(nullptr, ftp.Location() + "\\a.txt"));
        // The server drops the connection instead of deleting: made again, and deleted.
        QVERIFY2(ftp.DeleteFile(nullptr, ftp.Location() + "\\b.txt"), qPrintable(ftp.LastError()));
        QVERIFY(ftp.Connected());
        QVERIFY(!m_faultHome.exists("lost/a.txt"));
        QVERIFY(!m_faultHome.exists("lost/b.txt"));
        QCOMPARE(ftp.GetCurrentDirectory(), ftp.BaseLocation() + "/lost");
        QCOMPARE(ftp.Port(), QString::number(m_faultyServer.port()));
        // The connection made again keeps the choice not to read the cache.
        QVERIFY(ftp.NoCache);
    }

    void retriedOnce()
    {
        QVERIFY(m_faultHome.createFile("once/a.txt", "a"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_droppingServer, "once"));
        // The server drops every attempt: one more, then the failure stands.
        QVERIFY(!ftp.RenameFile(nullptr, "b.txt", ftp.Location() + "\\a.txt"));
        QCOMPARE(ftp.LastError(), "The connection with the server was terminated abnormally (12030)");
        QVERIFY(m_faultHome.exists("once/a.txt"));
        // The next operation makes the connection again.
        QVERIFY(ftp.Connected());
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY2(ftp.ListDirectory(ftp.Location(), files, folders), qPrintable(ftp.LastError()));
        QCOMPARE(files->keys(), QStringList{"a.txt"});
    }

    void serverGone()
    {
        TreeFixture home;
        QVERIFY(home.createFile("a.txt", "a"));
        FtpServer server;
        server.addUser("alice", "secret", home.path());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, server, QString()));
        server.stop();
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY(!ftp.ListDirectory(ftp.Location(), files, folders));
        QVERIFY2(ftp.LastError().startsWith("Unable to reconnect to the server: "),
                 qPrintable(ftp.LastError()));
        QVERIFY(!ftp.Connected());
        QVERIFY(!files && !folders);
        // Every later operation tries once more.
        QVERIFY(!ftp.DeleteFile(nullptr, ftp.Location() + "\\a.txt"));
        QCOMPARE(ftp.LastError(),
                 "Unable to reconnect to the server: The FTP session was terminated (12111)");
        QVERIFY(home.exists("a.txt"));
    }

    void refusedRemoval()
    {
        QVERIFY(m_faultHome.createFile("rm/tree/own.txt", "o"));
        QVERIFY(m_faultHome.createFile("rm/tree/one/1.txt", "1"));
        QVERIFY(m_faultHome.createFile("rm/tree/one/2.txt", "2"));
        QVERIFY(m_faultHome.createFile("rm/tree/two/3.txt", "3"));
        cqFTP ftp;
        QVERIFY(connectTo(ftp, m_faultyServer, "rm"));
        cpFolderPtr tree = ftp.GetFolder(ftp.Location() + "\\tree");
        QVERIFY(tree && !tree->Deleted);
        // Files go (the server drops every second DELE; each is made again), no folder does.
        QVERIFY(!ftp.DeleteDirectory(*tree));
        QCOMPARE(ftp.LastError(), "550 Directory not removed. (12003)");
        QVERIFY(!tree->Deleted);
        // The first sub-folder was emptied, then refused: the rest stays.
        const bool oneEmptied = !m_faultHome.exists("rm/tree/one/1.txt");
        QCOMPARE(m_faultHome.exists("rm/tree/one/2.txt"), !oneEmptied);
        QCOMPARE(m_faultHome.exists("rm/tree/two/3.txt"), oneEmptied);
        QVERIFY(m_faultHome.exists("rm/tree/one") && m_faultHome.exists("rm/tree/two"));
        QVERIFY(m_faultHome.exists("rm/tree/own.txt"));
    }

    void stalledReply()
    {
        QVERIFY(m_faultHome.createDir("stall"));
        cqFTP ftp;
        ftp.setTimeouts(5000, 300, 5000);
        QVERIFY(connectTo(ftp, m_faultyServer, "stall"));
        cpFolder late;
        late.Build(ftp.Location() + "\\late", "late", DateTime(), 0, true);
        QVERIFY(!ftp.CreateFolder(late));
        QCOMPARE(ftp.LastError(), "The operation timed out: the server's reply did not end within 0.3 s (12002)");
        QVERIFY(late.Deleted);
        // The connection was given up; the next operation makes it again.
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY2(ftp.ListDirectory(ftp.Location(), files, folders), qPrintable(ftp.LastError()));
        QCOMPARE(ftp.GetStatus(), "OK");
    }

    // The connection made again goes through the proxy as well, and fails when the proxy is gone
    // (while the server is still there).
    void proxyReconnect()
    {
        QVERIFY(m_home.createFile("proxied/a.txt", "a"));
        SocksProxy proxy;
        QVERIFY2(proxy.start(), qPrintable(proxy.errorString()));
        cqFTP ftp;
        const QString proxyText = QString("%1:%2").arg(proxy.host()).arg(proxy.port());
        QVERIFY2(ftp.Connect("ftp://127.0.0.1/proxied", "alice", "secret", QString::number(m_server.port()),
                             proxyText, true),
                 qPrintable(ftp.LastError()));
        QCOMPARE(ftp.Proxy(), proxyText);
        cpFilesPtr files;
        cpFoldersPtr folders;
        QVERIFY2(ftp.ListDirectory(ftp.Location(), files, folders), qPrintable(ftp.LastError()));
        QCOMPARE(files->keys(), QStringList{"a.txt"});
        QCOMPARE(proxy.requests().size(), 2); // control and listing

        proxy.stop();
        QVERIFY(!ftp.ListDirectory(ftp.Location(), files, folders));
        QVERIFY2(ftp.LastError().startsWith("Unable to reconnect to the server: "),
                 qPrintable(ftp.LastError()));
        QVERIFY(!ftp.Connected());
        QVERIFY(!ftp.DeleteFile(nullptr, ftp.Location() + "\\a.txt"));
        QVERIFY(m_home.exists("proxied/a.txt"));
    }

    // A proxy text without a port names SOCKS's standard port.
    void proxyStandardPort()
    {
        QTcpServer standard;
        if (!standard.listen(QHostAddress::LocalHost, 1080))
            QSKIP("port 1080 is taken");
        cqFTP ftp;
        ftp.setTimeouts(300, 300, 300);
        // The listener never answers the proxy greeting: the connection waits and fails.
        QVERIFY(!ftp.Connect("ftp://127.0.0.1", "alice", "secret", QString::number(m_server.port()),
                             "127.0.0.1"));
        QVERIFY(standard.waitForNewConnection(5000));
    }
};

ZALTOR_TEST_MAIN(TestCqFtp)
#include "tst_cqftp.moc"
