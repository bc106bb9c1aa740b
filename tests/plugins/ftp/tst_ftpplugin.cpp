#include "contract/cFileStream.h"
#include "engine/model/cRoot.h"
#include "plugins/ftp/cEncoding.h"
#include "tests/plugins/ftp/FtpEngine.h"
#include "tests/support/FtpServer.h"
#include "tests/support/SocksProxy.h"
#include "tests/support/StreamCopy.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>

#include <ctime>

using namespace zaltor;
using zaltor::test::DialogDriver;
using zaltor::test::FtpEngine;
using zaltor::test::FtpServer;
using zaltor::test::pattern;
using zaltor::test::SocksProxy;
using zaltor::test::TreeFixture;

namespace {

// Quotes, "=" and characters beyond ASCII, in the settings file and on the wire.
const QString Password = QStringLiteral("p\"\u00e4'ss= w\u20acrd=");
const QString User = QStringLiteral("alice");
const DateTime Modified = DateTime::fromParts(2021, 3, 4, 5, 6, 7);
const DateTime Older = DateTime::fromParts(2019, 11, 30, 22, 1, 0);
constexpr qint32 Block = 1024;

QString below(const iPCPtr &plugin, const QString &relative)
{
    return plugin->Location() + u'\\' + QString(relative).replace(u'/', u'\\');
}

DateTime fileTime(const QString &path)
{
    return DateTime::fromUnixTime(QFileInfo(path).lastModified().toSecsSinceEpoch());
}

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
}

struct Copy
{
    bool done = false;
    cpFilePtr written; // the target's record after closing
};

// Moves a file between two connections as the engine's copy does, with the target's record after
// closing.
Copy copy(const iPCPtr &from, const QString &sourcePath, const iPCPtr &to, const QString &targetPath,
          int cancelAfter = -1, bool newFile = false)
{
    cFileStream source, target;
    Copy result;
    result.done =
        test::copyBetween(from, sourcePath, to, targetPath, Block, source, target, cancelAfter, false, newFile);
    result.written = target.File;
    return result;
}

} // namespace

class TestFtpPlugin : public QObject
{
    Q_OBJECT

    enum ServerKind {
        Standard,
        NoRenameOver,
        NoRename,
        RefusingUploads,
        DroppingListings,
        ListOnly,
        NoMlst,
        // Goes away in the middle of the first upload that brings 64 KiB, and stays away then
        // while the file m_away exists.
        CuttingUploads,
        // Lists one file's line four times after each folder's own, and a folder's twice.
        RepeatingNames,
        // Sends every listing without end.
        EndlessListings,
        ServerKinds
    };

    TreeFixture m_home;
    TreeFixture m_marks;
    const QString m_away = m_marks.absolute(QStringLiteral("away"));
    // Homes of two accounts whose names differ only in case.
    TreeFixture m_caseHomes[2];
    FtpServer m_servers[ServerKinds];
    std::unique_ptr<FtpEngine> m_engine;

    FtpServer &server(ServerKind kind) { return m_servers[kind]; }

    QString url(const QString &folder, ServerKind kind = Standard)
    {
        return QStringLiteral("ftp://%1:%2/%3").arg(server(kind).host()).arg(server(kind).port()).arg(folder);
    }

    void storeLogin(ServerKind kind = Standard, bool tempCopy = true)
    {
        m_engine->storeServer(url(QString(), kind), [tempCopy](ftp::Connection &connection) {
            connection.UserName = User;
            connection.Password = Password;
            connection.UseTempCopy = tempCopy;
        });
    }

    iPCPtr connectTo(const QString &folder, ServerKind kind = Standard, const QString &id = "t1000")
    {
        if (!m_home.createDir(folder))
            return nullptr;
        return m_engine->connected(url(folder, kind), id);
    }

    // The error lines the host was told.
    QStringList errors() const { return m_engine->host.messages(LogErrors); }

    // Starts a server of the test's own on the home, with those faults, and stores the login to it.
    bool startOwn(FtpServer &own, const FtpServer::Faults &faults,
                  const QString &permissions = QString::fromLatin1(FtpServer::FullPermissions))
    {
        own.addUser(User, Password, m_home.path(), permissions);
        own.setFaults(faults);
        if (!own.start())
            return false;
        m_engine->storeServer(ownUrl(own, QString()), [](ftp::Connection &connection) {
            connection.UserName = User;
            connection.Password = Password;
        });
        return true;
    }

    static QString ownUrl(const FtpServer &own, const QString &folder)
    {
        return QStringLiteral("ftp://%1:%2/%3").arg(own.host()).arg(own.port()).arg(folder);
    }

    // The folder of the current row, below base.
    static QString rowFolder(const QString &base)
    {
        return base + u'/' +
               QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    }

private slots:
    void initTestCase()
    {
        // The server keeps UTC; a local zone with daylight saving shows every conversion.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        const QString full = QString::fromLatin1(FtpServer::FullPermissions);
        server(NoRenameOver).setFaults({.noRenameOver = true});
        server(RefusingUploads).setFaults({.refuseUploads = true});
        server(DroppingListings).setFaults(FtpServer::Faults::dropping(QStringLiteral("MLSD")));
        server(Standard).addUser(QStringLiteral("Case"), Password, m_caseHomes[0].path(), full);
        server(Standard).addUser(QStringLiteral("case"), Password, m_caseHomes[1].path(), full);
        // Listing in the local time of this machine's zone, MDTM in UTC.
        server(ListOnly).setFaults({.noMlsd = true, .localTimes = true, .utcMdtm = true});
        server(NoMlst).setFaults(FtpServer::Faults::withoutMlst());
        server(CuttingUploads).setFaults({.dropUploadAfter = 64 * Block, .awayWhile = m_away});
        FtpServer::Faults repeating = {.noMlsd = true};
        for (int i = 0; i < 4; ++i)
            repeating.extraListingLines.append(QStringLiteral("-rw-r--r--   1 owner group 3 Jan 01  2020 four.txt"));
        for (int i = 0; i < 2; ++i)
            repeating.extraListingLines.append(QStringLiteral("drwxr-xr-x   2 owner group 4096 Jan 01  2020 two"));
        server(RepeatingNames).setFaults(repeating);
        server(EndlessListings).setFaults({.endlessListing = FtpServer::Faults::EndlessListing::Entries});
        for (FtpServer &each : m_servers) {
            const QString permissions = &each == &server(NoRename) ? QString(full).remove(u'f') : full;
            each.addUser(User, Password, m_home.path(), permissions);
            QVERIFY2(each.start(), qPrintable(each.errorString()));
        }
    }

    void init()
    {
        test::removeListingCaches();
        m_engine = std::make_unique<FtpEngine>();
        QVERIFY(m_engine->loaded);
        storeLogin();
    }

    void cleanup()
    {
        // Whatever happened, the password was never told to anyone.
        for (const QString &line : m_engine->host.messages())
            QVERIFY2(!line.contains(Password) && !line.contains(QStringLiteral("s3cret")), qPrintable(line));
        for (const auto &question : std::as_const(m_engine->host.questions))
            QVERIFY(!question.message.contains(Password));
        m_engine.reset();
    }

    void descriptor()
    {
        const iPCPtr plugin = m_engine->plugin(url(QStringLiteral("loc/deep")));
        cPluginProperties &properties = plugin->Properties();
        QCOMPARE(properties.Name, QStringLiteral("File Transfer Protocol"));
        QCOMPARE(properties.Compatible, QStringLiteral("FTP"));
        QCOMPARE(properties.BufferSize, 1024);
        QVERIFY(properties.HasOptions && properties.HasDirectoryCache);
        QCOMPARE(plugin->Settings(), 141);
        QCOMPARE(properties.Commands->Count(), qsizetype(1));
        QCOMPARE(properties.Commands->Item(1)->CommandType, 272);
        QCOMPARE(plugin->LocationName(), QStringLiteral("deep"));
        QCOMPARE(m_engine->plugin(url(QString()))->LocationName(),
                 QStringLiteral("127.0.0.1:%1").arg(server(Standard).port()));

        // Backslashes become slashes; the location loses every trailing one.
        const iPCPtr slashed = m_engine->plugin(QStringLiteral("ftp:\\\\host\\dir\\\\"));
        QCOMPARE(slashed->InitialLocation(), QStringLiteral("ftp://host/dir//"));
        QCOMPARE(slashed->Location(), QStringLiteral("ftp://host/dir"));
        // Only the scheme: nothing to connect to, and nothing said about it.
        QVERIFY(!m_engine->plugin(QStringLiteral("ftp://"))->Connect(BoolTrue));
        QVERIFY(m_engine->host.log.isEmpty());
    }

    // Two connections to one server share its listing cache; one that doesn't use the cache lists
    // the server and refreshes the cache for the others.
    void sharedListingCache()
    {
        QVERIFY(m_home.createFile(QStringLiteral("shared/a.txt"), "a"));
        const iPCPtr first = connectTo(QStringLiteral("shared"), Standard, QStringLiteral("s1000"));
        const iPCPtr second = connectTo(QStringLiteral("shared"), Standard, QStringLiteral("t1000"));
        QVERIFY(first && second);
        QCOMPARE(first->GetFiles(first->Location())->keys(), QStringList{"a.txt"});
        QVERIFY(m_home.createFile(QStringLiteral("shared/b.txt"), "b"));
        QCOMPARE(second->GetFiles(second->Location())->keys(), QStringList{"a.txt"});

        m_engine->storeServer(url(QString()),
                              [](ftp::Connection &connection) { connection.ClearCacheOnConnect = true; });
        const iPCPtr uncached = connectTo(QStringLiteral("shared"), Standard, QStringLiteral("s1001"));
        QVERIFY(uncached);
        QStringList listed = uncached->GetFiles(uncached->Location())->keys();
        listed.sort();
        QCOMPARE(listed, (QStringList{"a.txt", "b.txt"}));
        listed = first->GetFiles(first->Location())->keys();
        listed.sort();
        QCOMPARE(listed, (QStringList{"a.txt", "b.txt"}));

        // Cleared, a folder is listed again.
        QVERIFY(m_home.createFile(QStringLiteral("shared/c.txt"), "c"));
        second->ClearFolderCache(second->Location(), false);
        QCOMPARE(second->GetFiles(second->Location())->count(), 3);
    }

    // Two accounts whose names differ only in case see other folders: each has its own cache.
    void accountsDifferingInCase()
    {
        const QString users[] = {QStringLiteral("Case"), QStringLiteral("case")};
        for (int i = 0; i < 2; ++i) {
            QVERIFY(m_caseHomes[i].createFile(users[i] + QStringLiteral(".txt"), "x"));
            m_engine->storeServer(url(QString()), [&](ftp::Connection &connection) {
                connection.UserName = users[i];
                connection.Password = Password;
            });
            const iPCPtr plugin = m_engine->connected(url(QString()), QStringLiteral("s100%1").arg(i));
            QVERIFY(plugin);
            QCOMPARE(plugin->GetFiles(plugin->Location())->keys(), QStringList{users[i] + QStringLiteral(".txt")});
        }
    }

    void settingsRoundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("quotes and =") << Password;
        QTest::newRow("empty") << QString();
        QTest::newRow("section and comment") << QStringLiteral("[x]\n;y=\"z\"");
        QTest::newRow("beyond the BMP") << QStringLiteral("\U0001F511 key");
    }

    // Per-server keys with the password encoded, through the settings file and back.
    void settingsRoundTrip()
    {
        QFETCH(QString, password);
        const QString location = QStringLiteral("ftp://Files.Example.org:2121/a/b");
        m_engine->storeServer(location, [&password](ftp::Connection &connection) {
            connection.UserName = QStringLiteral("bob=\"x\"");
            connection.Password = password;
            connection.Port = QStringLiteral("2121");
            connection.Anonymous = true;
            connection.UseProxy = true;
            connection.ProxyName = QStringLiteral("proxy");
            connection.ProxyPort = QStringLiteral("8080");
            connection.ClearCacheOnConnect = true;
            connection.EnableAscii = true;
            connection.SkipServUNavigationFolders = true;
            connection.AsciiExtensions.removeAll();
            connection.AsciiExtensions.setItem(QStringLiteral("md"), QString());
            connection.AsciiExtensions.setItem(QStringLiteral(" txt "), QString());
            connection.UseTempCopy = false;
        });
        TreeFixture folder;
        IniFile &saved = m_engine->settings();
        saved.File = folder.absolute(QStringLiteral("Zaltor.ini"));
        QVERIFY2(saved.Save(), qPrintable(saved.LastError()));

        const QString server =
            QStringLiteral("Plugins\\File Transfer Protocol\\ftp://Files.Example.org:2121\\");
        const QString stored = saved.Item(server + QStringLiteral("Password"));
        QVERIFY(!stored.isEmpty());
        if (!password.isEmpty())
            QVERIFY(!stored.contains(password));
        const QByteArray file = folder.readFile(QStringLiteral("Zaltor.ini"));
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(file.constData()), file.size() / 2);
        QVERIFY(text.contains(QStringLiteral("Password=")));
        QVERIFY(password.isEmpty() || !text.contains(password));
        QCOMPARE(saved.Item(server + QStringLiteral("AsciiEnabled")), QStringLiteral("1"));
        QCOMPARE(saved.Item(QStringLiteral("Plugins\\File Transfer Protocol\\AsciiExtensions")),
                 QStringLiteral("md| txt "));

        auto loaded = std::make_shared<IniFile>();
        QVERIFY(loaded->Load(saved.File));
        m_engine->front.Settings->INI = loaded;
        // Server parts compare without regard to case; the path plays no part.
        ftp::Connection connection;
        connection.Properties().IniFolderGeneral = QStringLiteral("Plugins\\File Transfer Protocol");
        connection.Init(m_engine->front.PluginInterface.get(), QStringLiteral("t1000"),
                        QStringLiteral("FTP://files.example.ORG:2121/other"));
        QCOMPARE(connection.Password, password);
        QCOMPARE(connection.UserName, QStringLiteral("bob=\"x\""));
        QCOMPARE(connection.Port, QStringLiteral("2121"));
        QVERIFY(connection.Anonymous && connection.UseProxy && connection.ClearCacheOnConnect &&
                connection.EnableAscii && connection.SkipServUNavigationFolders);
        QCOMPARE(connection.ProxyName, QStringLiteral("proxy"));
        QCOMPARE(connection.ProxyPort, QStringLiteral("8080"));
        // Entries keep their blanks, so " txt " matches no extension.
        QCOMPARE(connection.AsciiExtensions.keys(), (QStringList{"md", " txt "}));
        QVERIFY(!connection.UseTempCopy);
    }

    void settingsDefaults()
    {
        IniFile &ini = m_engine->settings();
        const QString general = QStringLiteral("Plugins\\File Transfer Protocol\\");
        ini.RemoveFolder(QStringLiteral("Plugins"));
        ftp::Connection fresh;
        fresh.Properties().IniFolderGeneral = QStringLiteral("Plugins\\File Transfer Protocol");
        fresh.Init(m_engine->front.PluginInterface.get(), QStringLiteral("t1000"),
                   QStringLiteral("ftp://new.example.org:21/x"));
        QVERIFY(!fresh.Anonymous && !fresh.UseProxy && !fresh.ClearCacheOnConnect && !fresh.EnableAscii &&
                !fresh.SkipServUNavigationFolders);
        QVERIFY(fresh.UserName.isEmpty() && fresh.Password.isEmpty() && fresh.Port.isEmpty());
        QCOMPARE(fresh.AsciiExtensions.keys(), (QStringList{"pl", "c", "cpp", "h", "txt", "cgi"}));
        // The plug-in-wide switch is created on the first load.
        QCOMPARE(ini.Item(general + QStringLiteral("UseTempCopy")), QStringLiteral("1"));
        QVERIFY(fresh.UseTempCopy);
        // Another port is another server.
        QVERIFY(!ini.Exists(general + QStringLiteral("ftp://new.example.org:21\\UserName")));

        ini.setItem(general + QStringLiteral("AsciiExtensions"), QStringLiteral("|"));
        fresh.LoadSettings(QString());
        QVERIFY(fresh.AsciiExtensions.isEmpty());
        // Emptied in the options, the list comes back with the defaults.
        fresh.SaveSettings(QString());
        QCOMPARE(ini.Item(general + QStringLiteral("AsciiExtensions")), QString());
        fresh.LoadSettings(QString());
        QCOMPARE(fresh.AsciiExtensions.count(), 6);
        // Saving without a location writes only the plug-in-wide keys.
        QCOMPARE(ini.Keys(general.chopped(1)), (QStringList{"UseTempCopy", "AsciiExtensions"}));
        QVERIFY(ini.SubFolders(general.chopped(1)).isEmpty());

        // The key of the password encoding is a setting of the plug-in.
        ini.setItem(general + QStringLiteral("EncodingKey"), QStringLiteral("another key"));
        fresh.LoadSettings(QString());
        fresh.Password = Password;
        fresh.SaveSettings(fresh.Location());
        const QString stored = ini.Item(general + QStringLiteral("ftp://new.example.org:21\\Password"));
        cEncoding encoder;
        QCOMPARE(encoder.Decode(stored, QStringLiteral("another key")), Password);
        QCOMPARE(encoder.Decode(stored, cEncoding::DefaultKey), QString());
    }

    void unattendedConnect_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<qint32>("create");
        QTest::addColumn<bool>("withLogin");
        QTest::addColumn<QString>("reason");
        QTest::newRow("hidden, no user") << true << qint32(BoolNotSet) << false << "No user name is set";
        QTest::newRow("create, no user") << false << qint32(BoolTrue) << false << "No user name is set";
        QTest::newRow("don't create, no user")
            << false << qint32(BoolFalse) << false << "No user name is set";
        QTest::newRow("hidden, wrong password") << true << qint32(BoolNotSet) << true << "(12014)";
        QTest::newRow("create, wrong password") << false << qint32(BoolTrue) << true << "(12014)";
    }

    // No one is asked: the connect fails at once with its reason in the log.
    void unattendedConnect()
    {
        QFETCH(bool, hidden);
        QFETCH(qint32, create);
        QFETCH(bool, withLogin);
        QFETCH(QString, reason);
        m_engine->storeServer(url(QString()), [withLogin](ftp::Connection &connection) {
            connection.UserName = withLogin ? User : QString();
            connection.Password = QStringLiteral("wrong");
        });
        m_engine->front.Settings->StartupHidden = hidden;
        QVERIFY(m_home.createDir(QStringLiteral("unattended")));
        const iPCPtr plugin = m_engine->plugin(url(QStringLiteral("unattended")));
        DialogDriver driver([](QWidget *dialog, int) { dialog->close(); });
        QVERIFY(!m_engine->front.ConnectPlugin(plugin, create));
        QCOMPARE(driver.count(), 0);
        QVERIFY(m_engine->host.questions.isEmpty());
        const QString expected =
            QStringLiteral("FTP(t1000) Connection to %1 failed: ").arg(url(QStringLiteral("unattended")));
        QVERIFY2(errors().size() >= 1 && errors().first().startsWith(expected) &&
                     errors().first().contains(reason),
                 qPrintable(errors().join(u'\n')));
        QVERIFY(plugin->Properties().LastErrorMessage.startsWith(QStringLiteral("Connection to ")));
    }

    void connectFailureWords_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a port nothing listens on")
            << QStringLiteral("127.0.0.1") << QStringLiteral("Connection refused");
        QTest::newRow("a name no host has") << QStringLiteral("nowhere.invalid") << QStringLiteral("Host not found");
    }

    // A server that can't be reached is named with the port that was tried (here the one of the
    // connection properties) and the system's reason, in the log and in the box a user is shown,
    // without an error number that means nothing here.
    void connectFailureWords()
    {
        QFETCH(QString, host);
        QFETCH(QString, reason);
        int freePort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            freePort = probe.serverPort();
        }
        const QString server = QStringLiteral("ftp://") + host;
        m_engine->storeServer(server, [freePort](ftp::Connection &connection) {
            connection.UserName = User;
            connection.Password = Password;
            connection.Port = QString::number(freePort);
        });
        const QString location = server + QStringLiteral("/x");
        const QString said =
            QStringLiteral("Connection to %1 failed: A connection with %2:%3 could not be established: %4")
                .arg(location, host)
                .arg(freePort)
                .arg(reason);
        m_engine->front.Settings->StartupHidden = true;
        QVERIFY(!m_engine->front.ConnectPlugin(m_engine->plugin(location), BoolNotSet));
        QVERIFY2(errors().contains(QStringLiteral("FTP(t1000) ") + said), qPrintable(errors().join(u'\n')));
        m_engine->front.Settings->StartupHidden = false;
        DialogDriver cancelling([](QWidget *dialog, int) {
            dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        });
        QVERIFY(!m_engine->front.ConnectPlugin(m_engine->plugin(location, QStringLiteral("t1001")), BoolNotSet));
        QCOMPARE(m_engine->host.questions.size(), 1);
        QCOMPARE(m_engine->host.questions.first().message, said);
    }

    // Asked, the user fills the properties and the connection is made with them.
    void interactiveConnect()
    {
        m_engine->storeServer(url(QString()), [](ftp::Connection &connection) {
            connection.UserName = User;
            connection.Password = QStringLiteral("wrong");
        });
        QVERIFY(m_home.createDir(QStringLiteral("interactive")));
        const iPCPtr plugin = m_engine->plugin(url(QStringLiteral("interactive")));
        {
            QString shown;
            DialogDriver driver([&shown](QWidget *dialog, int) {
                shown = dialog->objectName();
                dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(Password);
                dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            });
            QVERIFY(m_engine->front.ConnectPlugin(plugin, BoolNotSet));
            QCOMPARE(driver.count(), 1);
            QCOMPARE(shown, QStringLiteral("frmProperties"));
        }
        // The failed attempt was shown before the dialog opened.
        QCOMPARE(m_engine->host.questions.size(), 1);
        QCOMPARE(m_engine->host.questions.first().style, qint32(MessageBoxCritical));
        QVERIFY(m_engine->host.questions.first().message.contains(QStringLiteral("(12014)")));
        // The values confirmed are the server's now.
        const QString stored = m_engine->settings().Item(
            QStringLiteral("Plugins\\File Transfer Protocol\\%1\\Password").arg(url(QString()).chopped(1)));
        QCOMPARE(cEncoding().Decode(stored), Password);

        // Cancelled, the failure stands and is logged.
        m_engine->storeServer(url(QString()), [](ftp::Connection &connection) {
            connection.Password = QStringLiteral("wrong");
        });
        const iPCPtr other = m_engine->plugin(url(QStringLiteral("interactive")), QStringLiteral("t1001"));
        DialogDriver cancelling([](QWidget *dialog, int) {
            dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        });
        QVERIFY(!m_engine->front.ConnectPlugin(other, BoolNotSet));
        QCOMPARE(cancelling.count(), 1);
        QVERIFY(errors().last().startsWith(QStringLiteral("FTP(t1001) Connection to ")));
    }

    // A password in the location would spread into the log, the history and the project file.
    void credentialsInLocation()
    {
        m_engine->front.Settings->HistoryMaxLocations = 10;
        const QString location =
            QStringLiteral("ftp://alice:s3cret@127.0.0.1:%1/x").arg(server(Standard).port());
        const iPCPtr plugin = m_engine->plugin(location);
        QCOMPARE(plugin->InitialLocation(), url(QStringLiteral("x")));
        QCOMPARE(plugin->Location(), url(QStringLiteral("x")));
        QVERIFY(!m_engine->front.ConnectPlugin(plugin, BoolTrue));
        QVERIFY(errors().last().contains(QStringLiteral("user or a password")));
        QVERIFY(m_engine->front.Settings->HistoryLocations.isEmpty());
    }

    void copiesBothWays()
    {
        // Up: new files (one empty, one of several blocks), a changed one, one in a new folder.
        TreeFixture local;
        QVERIFY(local.createFile(QStringLiteral("new.txt"), "new", Modified));
        QVERIFY(local.createFile(QStringLiteral("empty.txt"), QByteArray(), Modified));
        QVERIFY(local.createFile(QStringLiteral("big.bin"), pattern(3 * Block + 17), Modified));
        QVERIFY(local.createFile(QStringLiteral("changed.txt"), "the new text", Modified));
        QVERIFY(local.createFile(QStringLiteral("sub/deep.txt"), "deep", Modified));
        QVERIFY(m_home.createFile(QStringLiteral("up/changed.txt"), "old", Older));
        const iPCPtr source = m_engine->local(local.path());
        const iPCPtr target = connectTo(QStringLiteral("up"));
        QVERIFY(source && target);
        QVERIFY(target->GetFiles(target->Location()));
        const cpFolderPtr made = target->CreateFolder(below(target, QStringLiteral("sub")));
        QVERIFY(made && !made->Deleted);
        for (const QString name : {"new.txt", "empty.txt", "big.bin", "changed.txt", "sub/deep.txt"}) {
            const Copy done = copy(source, below(source, name), target, below(target, name));
            QVERIFY2(done.done, qPrintable(name + ": " + target->Properties().LastErrorMessage));
            QCOMPARE(m_home.readFile("up/" + name), local.readFile(name));
            // The source's time, so the copy doesn't look newer than its source.
            QCOMPARE(fileTime(m_home.absolute("up/" + name)), Modified);
            QVERIFY(!done.written->Deleted);
            QCOMPARE(done.written->DateModified, Modified);
            QCOMPARE(done.written->Size, qint64(local.readFile(name).size()));
        }
        QCOMPARE(entries(m_home.absolute(QStringLiteral("up"))),
                 (QStringList{"big.bin", "changed.txt", "empty.txt", "new.txt", "sub"}));
        // The cache learnt what the server lists.
        const cpFilePtr listed = target->GetFile(below(target, QStringLiteral("changed.txt")));
        QCOMPARE(listed->Size, qint64(12));
        QCOMPARE(listed->DateModified, Modified);

        // Down: into a local folder, with the server's times.
        QVERIFY(m_home.createFile(QStringLiteral("down/remote.bin"), pattern(2 * Block, 3), Older));
        QVERIFY(m_home.createFile(QStringLiteral("down/changed.txt"), "remote text", Modified));
        QVERIFY(local.createFile(QStringLiteral("changed.txt"), "stale", Older));
        const iPCPtr remote = connectTo(QStringLiteral("down"), Standard, QStringLiteral("s1001"));
        QVERIFY(remote);
        for (const QString name : {"remote.bin", "changed.txt"}) {
            const Copy done = copy(remote, below(remote, name), source, below(source, name));
            QVERIFY2(done.done, qPrintable(name + ": " + source->Properties().LastErrorMessage));
            QCOMPARE(local.readFile(name), m_home.readFile("down/" + name));
            QCOMPARE(fileTime(local.absolute(name)), fileTime(m_home.absolute("down/" + name)));
        }
        QVERIFY(errors().isEmpty());
    }

    // Listings, uploads and downloads go through the proxy the settings name, the transfer
    // client's too; without the proxy nothing connects.
    void throughProxy()
    {
        SocksProxy proxy;
        QVERIFY2(proxy.start(), qPrintable(proxy.errorString()));
        const auto useProxy = [&proxy](const QString &name) {
            return [&proxy, name](ftp::Connection &connection) {
                connection.UseProxy = true;
                connection.ProxyName = name;
                connection.ProxyPort = QString::number(proxy.port());
            };
        };
        m_engine->storeServer(url(QString()), useProxy(proxy.host()));
        QVERIFY(m_home.createFile(QStringLiteral("proxied/down.bin"), pattern(Block + 3), Older));
        TreeFixture local;
        QVERIFY(local.createFile(QStringLiteral("up.txt"), "up", Modified));
        const iPCPtr source = m_engine->local(local.path());
        const iPCPtr target = connectTo(QStringLiteral("proxied"));
        QVERIFY(source && target);
        const cpFilesPtr listed = target->GetFiles(target->Location());
        QVERIFY(listed && listed->contains(QStringLiteral("down.bin")));
        const Copy up = copy(source, below(source, QStringLiteral("up.txt")), target,
                             below(target, QStringLiteral("up.txt")));
        QVERIFY2(up.done, qPrintable(target->Properties().LastErrorMessage));
        QCOMPARE(m_home.readFile(QStringLiteral("proxied/up.txt")), QByteArray("up"));
        const Copy down = copy(target, below(target, QStringLiteral("down.bin")), source,
                               below(source, QStringLiteral("down.bin")));
        QVERIFY2(down.done, qPrintable(source->Properties().LastErrorMessage));
        QCOMPARE(local.readFile(QStringLiteral("down.bin")), pattern(Block + 3));

        const QStringList requests = proxy.requests();
        const QString control = QStringLiteral("127.0.0.1 %1").arg(server(Standard).port());
        QCOMPARE(requests.count(control), 2); // the listing and the transfer client
        QVERIFY2(requests.size() >= 5, qPrintable(requests.join(u','))); // a listing, an upload, a download
        for (const QString &request : requests)
            QVERIFY2(request.startsWith(QStringLiteral("127.0.0.1 ")), qPrintable(request));
        QVERIFY(errors().isEmpty());

        proxy.stop();
        QVERIFY(!connectTo(QStringLiteral("proxied"), Standard, QStringLiteral("t1001")));
        QVERIFY2(
            errors().last().contains(QStringLiteral("The designated proxy server cannot be reached (12165)")),
            qPrintable(errors().last()));

        // A proxy without a name is no reason to go straight to the server.
        m_engine->storeServer(url(QString()), useProxy(QString()));
        QVERIFY(!connectTo(QStringLiteral("proxied"), Standard, QStringLiteral("t1002")));
        QVERIFY2(errors().last().contains(QStringLiteral("no proxy is named")), qPrintable(errors().last()));
    }

    void uploadReadBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("single");
        QTest::newRow("MLST") << int(Standard) << true;
        QTest::newRow("LIST of the path") << int(ListOnly) << true;
        QTest::newRow("MLSD without MLST") << int(NoMlst) << false;
    }

    // A written file's record is read back alone where the server can describe one file, so an
    // upload costs the same in a full folder; the record handed back and the one the cache keeps
    // are what the server lists.
    void uploadReadBack()
    {
        QFETCH(int, kind);
        QFETCH(bool, single);
        const ServerKind serverKind = ServerKind(kind);
        storeLogin(serverKind);
        const QString folder =
            QStringLiteral("readback/") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        QVERIFY(m_home.createFile(folder + QStringLiteral("/old.txt"), "old"));
        TreeFixture local;
        QVERIFY(local.createFile(QStringLiteral("f.txt"), pattern(Block + 5), Modified));
        const iPCPtr source = m_engine->local(local.path());
        const iPCPtr target = connectTo(folder, serverKind);
        QVERIFY(source && target);
        QVERIFY(target->GetFiles(target->Location()));
        QVERIFY(m_home.createFile(folder + QStringLiteral("/sneaked.txt"), "behind the cache's back"));

        const Copy done = copy(source, below(source, QStringLiteral("f.txt")), target,
                               below(target, QStringLiteral("f.txt")), -1, true);
        QVERIFY2(done.done, qPrintable(target->Properties().LastErrorMessage));
        QVERIFY(!done.written->Deleted);
        QCOMPARE(done.written->Size, qint64(Block + 5));
        QCOMPARE(target->GetFile(below(target, QStringLiteral("f.txt")))->DateModified,
                 done.written->DateModified);
        // Only a listing of the folder tells the cache of the other new file.
        QCOMPARE(target->GetFile(below(target, QStringLiteral("sneaked.txt")))->Deleted, single);

        target->ClearFolderCache(target->Location(), false);
        const cpFilesPtr listed = target->GetFiles(target->Location());
        QVERIFY(listed && listed->contains(QStringLiteral("f.txt")));
        QCOMPARE(listed->item(QStringLiteral("f.txt"))->Size, done.written->Size);
        QCOMPARE(listed->item(QStringLiteral("f.txt"))->DateModified, done.written->DateModified);
        QVERIFY(errors().isEmpty());
    }

    void temporaryNames_data()
    {
        QTest::addColumn<bool>("tempCopy");
        QTest::newRow("through a temporary name") << true;
        QTest::newRow("directly") << false;
    }

    void temporaryNames()
    {
        QFETCH(bool, tempCopy);
        storeLogin(Standard, tempCopy);
        QVERIFY(m_home.createFile(QStringLiteral("names/f.txt"), "old", Older));
        const iPCPtr plugin = connectTo(QStringLiteral("names"));
        QVERIFY(plugin);
        auto record = std::make_shared<cpFile>();
        record->Build(below(plugin, QStringLiteral("f.txt")), QStringLiteral("f.txt"), 2 * Block, Modified);
        cFileStream stream;
        QVERIFY(stream.OpenStream(record, plugin.get(), Block, FileStreamWrite));
        const QByteArray data = pattern(2 * Block);
        qint32 size = Block;
        QVERIFY(stream.WriteData(data, size));
        if (tempCopy) {
            QCOMPARE(entries(m_home.absolute(QStringLiteral("names"))), (QStringList{"f.txt", "f.txt.zlt"}));
            QCOMPARE(m_home.readFile(QStringLiteral("names/f.txt")), QByteArray("old"));
        } else {
            QCOMPARE(entries(m_home.absolute(QStringLiteral("names"))), QStringList{"f.txt"});
        }
        QVERIFY(stream.WriteData(data.mid(Block), size));
        QVERIFY(stream.CloseStream());
        QCOMPARE(entries(m_home.absolute(QStringLiteral("names"))), QStringList{"f.txt"});
        QCOMPARE(m_home.readFile(QStringLiteral("names/f.txt")), data);
        QCOMPARE(stream.File->DateModified, Modified);
    }

    void replaceOnClose_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("tempCopy");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QStringList>("left");
        // Servers that refuse to rename onto a file get the old one moved aside first.
        QTest::newRow("rename over refused")
            << int(NoRenameOver) << true << true << true << QStringList{"f.txt"};
        QTest::newRow("rename over refused, new")
            << int(NoRenameOver) << true << false << true << QStringList{"f.txt"};
        QTest::newRow("rename refused") << int(NoRename) << true << true << false << QStringList{"f.txt"};
        QTest::newRow("rename refused, new") << int(NoRename) << true << false << false << QStringList{};
        QTest::newRow("upload refused")
            << int(RefusingUploads) << true << true << false << QStringList{"f.txt"};
        // A direct write has truncated the target already: its remains go, named in the log.
        QTest::newRow("upload refused, direct")
            << int(RefusingUploads) << false << true << false << QStringList{};
    }

    // The target is replaced only by a copy the server confirmed, and never lost on the way.
    void replaceOnClose()
    {
        QFETCH(int, kind);
        QFETCH(bool, tempCopy);
        QFETCH(bool, targetExists);
        QFETCH(bool, replaced);
        QFETCH(QStringList, left);
        const ServerKind serverKind = ServerKind(kind);
        storeLogin(serverKind, tempCopy);
        const QString folder =
            QStringLiteral("replace/") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        QVERIFY(m_home.createDir(folder));
        if (targetExists)
            QVERIFY(m_home.createFile(folder + QStringLiteral("/f.txt"), "old", Older));
        TreeFixture local;
        QVERIFY(local.createFile(QStringLiteral("f.txt"), pattern(Block + 5), Modified));
        const iPCPtr source = m_engine->local(local.path());
        const iPCPtr target = connectTo(folder, serverKind);
        QVERIFY(source && target);
        const Copy done = copy(source, below(source, QStringLiteral("f.txt")), target,
                               below(target, QStringLiteral("f.txt")));
        QCOMPARE(done.done, replaced);
        QCOMPARE(entries(m_home.absolute(folder)), left);
        if (replaced) {
            QCOMPARE(m_home.readFile(folder + QStringLiteral("/f.txt")), pattern(Block + 5));
            QVERIFY(!done.written->Deleted);
            QVERIFY(errors().isEmpty());
            return;
        }
        QVERIFY(target->Properties().LastErrorMessage.startsWith(QStringLiteral("CloseFile: ")));
        if (left.contains(QStringLiteral("f.txt")))
            QCOMPARE(m_home.readFile(folder + QStringLiteral("/f.txt")), QByteArray("old"));
        if (!tempCopy)
            QVERIFY(errors().join(u'\n').contains(QStringLiteral("did not complete; the incomplete file was "
                                                                 "removed")));
        // The record tells what the server holds.
        QCOMPARE(done.written->Deleted, !left.contains(QStringLiteral("f.txt")));
    }

    void cancelledWrites_data()
    {
        QTest::addColumn<bool>("tempCopy");
        QTest::addColumn<QString>("foreign");
        QTest::newRow("through a temporary name") << true << "g.txt.zlt";
        // Writing directly, the temporary name is someone else's.
        QTest::newRow("directly") << false << "f.txt.zlt";
    }

    // A cancelled write removes only what it made, and says so when it costs the target.
    void cancelledWrites()
    {
        QFETCH(bool, tempCopy);
        QFETCH(QString, foreign);
        storeLogin(Standard, tempCopy);
        const QString folder = tempCopy ? QStringLiteral("cancel/temp") : QStringLiteral("cancel/direct");
        QVERIFY(m_home.createFile(folder + QStringLiteral("/f.txt"), "old", Older));
        QVERIFY(m_home.createFile(folder + u'/' + foreign, "foreign"));
        TreeFixture local;
        QVERIFY(local.createFile(QStringLiteral("f.txt"), pattern(3 * Block), Modified));
        const iPCPtr source = m_engine->local(local.path());
        const iPCPtr target = connectTo(folder);
        QVERIFY(source && target);
        const Copy done = copy(source, below(source, QStringLiteral("f.txt")), target,
                               below(target, QStringLiteral("f.txt")), 2);
        QVERIFY(!done.done);
        if (tempCopy) {
            QCOMPARE(entries(m_home.absolute(folder)), (QStringList{"f.txt", foreign}));
            QCOMPARE(m_home.readFile(folder + QStringLiteral("/f.txt")), QByteArray("old"));
            QVERIFY(!done.written->Deleted);
            QVERIFY(errors().isEmpty());
        } else {
            QCOMPARE(entries(m_home.absolute(folder)), QStringList{foreign});
            QVERIFY(done.written->Deleted);
            QCOMPARE(errors().size(), 1);
            QVERIFY(errors().first().contains(target->Location() + QStringLiteral("/f.txt")));
        }
        QCOMPARE(m_home.readFile(folder + u'/' + foreign), QByteArray("foreign"));

        // A file in the way of the temporary name is not overwritten.
        if (tempCopy) {
            QVERIFY(local.createFile(QStringLiteral("g.txt"), "new"));
            QVERIFY(!copy(source, below(source, QStringLiteral("g.txt")), target,
                          below(target, QStringLiteral("g.txt")))
                         .done);
            QVERIFY(target->Properties().LastErrorMessage.contains(QStringLiteral("in the way")));
            QCOMPARE(m_home.readFile(folder + QStringLiteral("/g.txt.zlt")), QByteArray("foreign"));
            QVERIFY(!m_home.exists(folder + QStringLiteral("/g.txt")));
        }
    }

    // An upload the server cut off leaves its temporary copy, which this run could not remove; the
    // journal proves it ours, so the next connection to the server removes it, and the upload goes
    // through. (A file of that name that is not in the journal stays: cancelledWrites.)
    void cutOffUpload()
    {
        storeLogin(CuttingUploads);
        TreeFixture local;
        const QByteArray data = pattern(200 * Block);
        QVERIFY(local.createFile(QStringLiteral("big.bin"), data, Modified));
        const iPCPtr source = m_engine->local(local.path());
        const iPCPtr target = connectTo(QStringLiteral("cut"), CuttingUploads);
        QVERIFY(source && target);
        const QString sourcePath = below(source, QStringLiteral("big.bin"));
        const QString targetPath = below(target, QStringLiteral("big.bin"));
        QVERIFY(m_marks.createFile(QStringLiteral("away"), ""));
        QVERIFY(!copy(source, sourcePath, target, targetPath).done);
        QCOMPARE(entries(m_home.absolute(QStringLiteral("cut"))), QStringList{"big.bin.zlt"});
        QVERIFY(errors().filter(QStringLiteral("could not be removed")).size() == 1);

        // The server is back; so is the run, with a new connection.
        QVERIFY(QFile::remove(m_away));
        m_engine->host.log.clear();
        const iPCPtr again = m_engine->connected(url(QStringLiteral("cut"), CuttingUploads), QStringLiteral("t1001"));
        QVERIFY(again);
        QCOMPARE(entries(m_home.absolute(QStringLiteral("cut"))), QStringList());
        const QStringList removed = m_engine->host.messages(LogEvents).filter(QStringLiteral("big.bin.zlt"));
        QCOMPARE(removed.size(), 1);
        QVERIFY2(removed.first().contains(QStringLiteral("cut off")), qPrintable(removed.first()));
        const Copy done = copy(source, sourcePath, again, below(again, QStringLiteral("big.bin")));
        QVERIFY2(done.done, qPrintable(again->Properties().LastErrorMessage));
        QCOMPARE(m_home.readFile(QStringLiteral("cut/big.bin")), data);
        QCOMPARE(entries(m_home.absolute(QStringLiteral("cut"))), QStringList{"big.bin"});
        QVERIFY(errors().isEmpty());
    }

    void withoutSize_data()
    {
        QTest::addColumn<QString>("reply");
        // The reply every MDTM gets; none: the file's time.
        QTest::addColumn<QString>("mdtmReply");
        QTest::addColumn<bool>("listOnly");
        // Listings and MLST are refused once an upload began: nothing looks at the file then.
        QTest::addColumn<bool>("noLook");
        QTest::addColumn<QString>("road");
        const char *const edited = "edited while its copy is written";
        const char *const taken = "taken while its copy is written";
        for (const QString &reply : FtpServer::untoldSizes())
            for (const char *road : {"download", edited, taken})
                QTest::addRow("%s, %s", FtpServer::untoldSizeName(reply).constData(), road)
                    << reply << QString() << false << false << QString::fromLatin1(road);
        // Named in FEAT, and refused for the files the listing shows.
        const QList<FtpServer::LookRefusal> refusals = FtpServer::refusedLooks();
        for (const FtpServer::LookRefusal &refusal : refusals)
            for (const bool listOnly : {false, true})
                for (const char *road : {edited, taken})
                    QTest::addRow("%s, %s, %s", refusal.name, listOnly ? "LIST" : "MLSD", road)
                        << refusal.size << refusal.mdtm << listOnly << false << QString::fromLatin1(road);
        for (const char *road : {edited, taken})
            QTest::addRow("%s, listings refused, %s", refusals.last().name, road)
                << refusals.last().size << refusals.last().mdtm << false << true << QString::fromLatin1(road);
    }

    // A server that gives no sizes (it does not know SIZE, refuses it, or answers it with no size)
    // is downloaded from, the data's end at the listed size telling that the file is whole; and the
    // look before a new copy takes its name asks what such a server offers, also where it names
    // SIZE and MDTM but refuses them: a file edited on the server while its new copy is written,
    // and one put on a new file's name, stay as they are, and so does one the server gives no look
    // at.
    void withoutSize()
    {
        QFETCH(QString, reply);
        QFETCH(QString, mdtmReply);
        QFETCH(bool, listOnly);
        QFETCH(bool, noLook);
        QFETCH(QString, road);
        const bool edited = road.startsWith(u"edited");
        const QString name = edited ? QStringLiteral("f.txt") : QStringLiteral("new.txt");
        FtpServer::Faults faults = FtpServer::Faults::withoutSize(reply);
        faults.noMlsd = listOnly;
        faults.mdtmReply = mdtmReply;
        if (noLook)
            faults.refuseAfterUpload = {QStringLiteral("MLSD"), QStringLiteral("MLST"), QStringLiteral("LIST")};
        if (road != u"download")
            (edited ? faults.editOnUpload : faults.appearOnUpload) = QStringList{name};
        FtpServer own;
        QVERIFY2(startOwn(own, faults), qPrintable(own.errorString()));
        const QString folder = rowFolder(QStringLiteral("nosize"));
        TreeFixture local;
        const iPCPtr mine = m_engine->local(local.path());
        QVERIFY(mine);
        if (road == u"download") {
            QVERIFY(m_home.createFile(folder + QStringLiteral("/f.bin"), pattern(3 * Block + 5), Older));
            const iPCPtr server = m_engine->connected(ownUrl(own, folder));
            QVERIFY(server);
            const Copy done =
                copy(server, below(server, QStringLiteral("f.bin")), mine, below(mine, QStringLiteral("f.bin")));
            QVERIFY2(done.done,
                     qPrintable(mine->Properties().LastErrorMessage + server->Properties().LastErrorMessage));
            QCOMPARE(local.readFile(QStringLiteral("f.bin")), pattern(3 * Block + 5));
            QVERIFY(errors().isEmpty());
            return;
        }
        if (edited)
            QVERIFY(m_home.createFile(folder + QStringLiteral("/f.txt"), "old", Older));
        else
            QVERIFY(m_home.createDir(folder));
        QVERIFY(local.createFile(name, pattern(Block + 5), Modified));
        const iPCPtr server = m_engine->connected(ownUrl(own, folder));
        QVERIFY(server);
        QVERIFY(server->GetFiles(server->Location()));
        const Copy done = copy(mine, below(mine, name), server, below(server, name));
        QVERIFY(!done.done);
        const QString failure = server->Properties().LastErrorMessage;
        QVERIFY2(failure.contains(noLook   ? QStringLiteral("gave no look at the file")
                                  : edited ? QStringLiteral("changed while its new copy was written")
                                           : QStringLiteral("appeared meanwhile")),
                 qPrintable(failure));
        QCOMPARE(m_home.readFile(folder + u'/' + name), edited ? QByteArray("their edit") : QByteArray("theirs"));
        QCOMPARE(entries(m_home.absolute(folder)), QStringList{name});
    }

    void lostRenameReply_data()
    {
        QTest::addColumn<QString>("road");
        // The server loses the reply of every rename it carries out, else only of the first.
        QTest::addColumn<bool>("always");
        // The server renames onto a file; otherwise it refuses to, and the old file moves aside.
        QTest::addColumn<bool>("renamesOver");
        for (const bool always : {false, true}) {
            const char *lost = always ? "every reply lost" : "one reply lost";
            QTest::addRow("a copy replacing a file, %s", lost) << "replace" << always << true;
            QTest::addRow("a copy replacing a file aside, %s", lost) << "replace" << always << false;
            QTest::addRow("a new file's copy, %s", lost) << "new" << always << true;
        }
        QTest::addRow("a file renamed, every reply lost") << "file" << true << true;
        QTest::addRow("a folder renamed, every reply lost") << "folder" << true << true;
    }

    // The server renames, and the connection closes before its reply: made again, the connection
    // finds the old name gone, and what the new one holds tells that the rename was done. Nothing
    // moves aside for it, and nothing is left under another name.
    void lostRenameReply()
    {
        QFETCH(QString, road);
        QFETCH(bool, always);
        QFETCH(bool, renamesOver);
        FtpServer own;
        QVERIFY2(startOwn(own, {.noRenameOver = !renamesOver,
                                .loseReplyCommand = QStringLiteral("RNTO"),
                                .loseReplyTimes = always ? -1 : 1}),
                 qPrintable(own.errorString()));
        const QString folder = rowFolder(QStringLiteral("lostreply"));
        if (road == u"file" || road == u"folder") {
            QVERIFY(m_home.createFile(folder + QStringLiteral("/a.txt"), "a", Modified));
            QVERIFY(m_home.createDir(folder + QStringLiteral("/dir")));
            const iPCPtr server = m_engine->connected(ownUrl(own, folder));
            QVERIFY(server);
            if (road == u"file") {
                const cpFilesPtr files = server->GetFiles(server->Location());
                QVERIFY(files);
                cpFile &a = *files->item(QStringLiteral("a.txt"));
                const cpFilePtr renamed = server->RenameFile(a, QStringLiteral("c.txt"));
                QVERIFY2(renamed, qPrintable(server->Properties().LastErrorMessage));
                QVERIFY(a.Deleted && !renamed->Deleted);
                QCOMPARE(renamed->Path, below(server, QStringLiteral("c.txt")));
                QCOMPARE(entries(m_home.absolute(folder)), (QStringList{"c.txt", "dir"}));
            } else {
                const cpFoldersPtr folders = server->GetFolders(server->Location());
                QVERIFY(folders);
                cpFolder &dir = *folders->item(QStringLiteral("dir"));
                const cpFolderPtr renamed = server->RenameFolder(dir, QStringLiteral("dir2"));
                QVERIFY2(renamed, qPrintable(server->Properties().LastErrorMessage));
                QVERIFY(dir.Deleted && !renamed->Deleted);
                QCOMPARE(entries(m_home.absolute(folder)), (QStringList{"a.txt", "dir2"}));
            }
            // The listing the cache keeps is the server's.
            const QString kept = road == u"file" ? QStringLiteral("c.txt") : QStringLiteral("a.txt");
            QVERIFY(!server->GetFile(below(server, kept))->Deleted);
            QVERIFY(errors().isEmpty());
            return;
        }
        if (road == u"replace")
            QVERIFY(m_home.createFile(folder + QStringLiteral("/f.txt"), "old", Older));
        else
            QVERIFY(m_home.createDir(folder));
        TreeFixture local;
        QVERIFY(local.createFile(QStringLiteral("f.txt"), pattern(Block + 5), Modified));
        const iPCPtr mine = m_engine->local(local.path());
        const iPCPtr server = m_engine->connected(ownUrl(own, folder));
        QVERIFY(mine && server);
        const Copy done =
            copy(mine, below(mine, QStringLiteral("f.txt")), server, below(server, QStringLiteral("f.txt")));
        QVERIFY2(done.done, qPrintable(server->Properties().LastErrorMessage));
        QCOMPARE(m_home.readFile(folder + QStringLiteral("/f.txt")), pattern(Block + 5));
        QCOMPARE(entries(m_home.absolute(folder)), QStringList{"f.txt"});
        QVERIFY(!done.written->Deleted);
        QCOMPARE(done.written->DateModified, Modified);
        QVERIFY(errors().isEmpty());
    }

    // On a server that refuses to rename onto a file, the old file moves aside while the new copy
    // takes its name; where it can't be removed then, it stays, is named in the log, and the journal
    // holds it for the next connection to remove.
    void asideLeftover()
    {
        FtpServer own;
        QVERIFY2(startOwn(own, {.noRenameOver = true}, QString::fromLatin1(FtpServer::FullPermissions).remove(u'd')),
                 qPrintable(own.errorString()));
        QVERIFY(m_home.createFile(QStringLiteral("aside/f.txt"), "old", Older));
        TreeFixture local;
        QVERIFY(local.createFile(QStringLiteral("f.txt"), pattern(Block + 5), Modified));
        const iPCPtr mine = m_engine->local(local.path());
        const iPCPtr server = m_engine->connected(ownUrl(own, QStringLiteral("aside")));
        QVERIFY(mine && server);
        const Copy done =
            copy(mine, below(mine, QStringLiteral("f.txt")), server, below(server, QStringLiteral("f.txt")));
        QVERIFY2(done.done, qPrintable(server->Properties().LastErrorMessage));
        QCOMPARE(m_home.readFile(QStringLiteral("aside/f.txt")), pattern(Block + 5));
        QCOMPARE(m_home.readFile(QStringLiteral("aside/f.txt.zlt-old")), QByteArray("old"));
        const QString aside = server->Location() + QStringLiteral("/f.txt.zlt-old");
        QCOMPARE(errors().filter(aside).size(), 1);
        QVERIFY2(errors().first().contains(QStringLiteral("until a later connection removes it")),
                 qPrintable(errors().first()));

        // The next connection tries to remove it, which this server refuses again.
        m_engine->host.log.clear();
        QVERIFY(m_engine->connected(ownUrl(own, QStringLiteral("aside")), QStringLiteral("t1001")));
        QCOMPARE(errors().filter(aside).size(), 1);
        QVERIFY2(errors().first().contains(QStringLiteral("of a file an upload replaced could not be removed")),
                 qPrintable(errors().first()));
        QVERIFY(m_home.exists(QStringLiteral("aside/f.txt.zlt-old")));
    }

    // A file that grew after it was listed is copied whole.
    void grownFile()
    {
        QVERIFY(m_home.createFile(QStringLiteral("grown/f.bin"), pattern(Block), Older));
        const iPCPtr source = connectTo(QStringLiteral("grown"));
        QVERIFY(source);
        QCOMPARE(source->GetFile(below(source, QStringLiteral("f.bin")))->Size, qint64(Block));
        QVERIFY(m_home.createFile(QStringLiteral("grown/f.bin"), pattern(3 * Block + 1), Older));
        QCOMPARE(source->GetFile(below(source, QStringLiteral("f.bin")))->Size, qint64(Block)); // cached
        TreeFixture local;
        const iPCPtr target = m_engine->local(local.path());
        QVERIFY(copy(source, below(source, QStringLiteral("f.bin")), target,
                     below(target, QStringLiteral("f.bin")))
                    .done);
        QCOMPARE(local.readFile(QStringLiteral("f.bin")), pattern(3 * Block + 1));
    }

    void sizeMismatch_data()
    {
        QTest::addColumn<qint64>("difference");
        QTest::newRow("ends after the size") << qint64(-10);
        QTest::newRow("ends before the size") << qint64(10);
        QTest::newRow("ends after nothing") << qint64(-(2 * Block + 3));
    }

    // A transfer that does not end at the size the copy began with fails.
    void sizeMismatch()
    {
        QFETCH(qint64, difference);
        QVERIFY(m_home.createFile(QStringLiteral("mismatch/f.bin"), pattern(2 * Block + 3)));
        const iPCPtr plugin = connectTo(QStringLiteral("mismatch"));
        QVERIFY(plugin);
        cFileStream stream;
        QVERIFY(stream.OpenStream(plugin->GetFile(below(plugin, QStringLiteral("f.bin"))), plugin.get(),
                                  Block, FileStreamRead));
        QCOMPARE(stream.File->Size, qint64(2 * Block + 3));
        stream.File->Size += difference;
        QByteArray buffer;
        bool failed = false;
        while (stream.Status & FileStreamOpen) {
            qint32 size = Block;
            failed = !stream.ReadData(buffer, size) || failed;
        }
        QVERIFY(failed || stream.Status == FileStreamError);
        QVERIFY2(stream.LastErrorMessage.startsWith(QStringLiteral("ReadFile: ")) ||
                     stream.LastErrorMessage.startsWith(QStringLiteral("CloseFile: ")),
                 qPrintable(stream.LastErrorMessage));
        // The connection is still in step.
        QVERIFY(plugin->GetFiles(plugin->Location()));
    }

    void records()
    {
        QVERIFY(m_home.createFile(QStringLiteral("records/sub/a.txt"), "a"));
        const iPCPtr plugin = connectTo(QStringLiteral("records"));
        QVERIFY(plugin);
        const cpFilePtr present = plugin->GetFile(below(plugin, QStringLiteral("sub/a.txt")));
        QVERIFY(present && !present->Deleted);
        // In a folder that does not exist: missing, not a failure.
        const cpFilePtr missing = plugin->GetFile(below(plugin, QStringLiteral("none/deeper/a.txt")));
        QVERIFY(missing && missing->Deleted);
        QCOMPARE(missing->Name, QStringLiteral("a.txt"));
        const cpFolderPtr folder = plugin->GetFolder(below(plugin, QStringLiteral("none/deeper")));
        QVERIFY(folder && folder->Deleted);
        QVERIFY(plugin->GetFolder(plugin->Location()) && !plugin->GetFolder(plugin->Location())->Deleted);
        QVERIFY(errors().isEmpty());
    }

    // A folder that can't be listed may hold the file: the look-up fails rather than answer
    // "missing", which would let a copy overwrite without asking.
    void unlistableFolder()
    {
        QVERIFY(m_home.createFile(QStringLiteral("unlistable/a.txt"), "a"));
        storeLogin(DroppingListings);
        const iPCPtr plugin = connectTo(QStringLiteral("unlistable"), DroppingListings);
        QVERIFY(plugin);
        QVERIFY(!plugin->GetFile(below(plugin, QStringLiteral("a.txt"))));
        QVERIFY(!plugin->GetFiles(plugin->Location()));
        QVERIFY(errors().first().startsWith(QStringLiteral("FTP(t1000) Error getting file: ")));
        // The path as a person reads it, "/" between all its levels.
        QString shown = plugin->Location() + QStringLiteral("/a.txt");
        shown.replace(u'\\', u'/');
        QVERIFY2(errors().first().contains(shown + QStringLiteral(": ")), qPrintable(errors().first()));
        QVERIFY(!errors().first().contains(u'\\'));
    }

    // A name listed again and again is left out, said once for each kind with how often.
    void repeatedNames()
    {
        QVERIFY(m_home.createFile(QStringLiteral("repeated/a.txt"), "a"));
        storeLogin(RepeatingNames);
        const iPCPtr plugin = connectTo(QStringLiteral("repeated"), RepeatingNames);
        QVERIFY(plugin);
        const cpFilesPtr files = plugin->GetFiles(plugin->Location());
        QVERIFY(files);
        QCOMPARE(files->keys(), (QStringList{"a.txt", "four.txt"}));
        QCOMPARE(plugin->GetFolders(plugin->Location())->keys(), QStringList{"two"});
        QString shown = plugin->Location();
        shown.replace(u'\\', u'/');
        QCOMPARE(errors(), (QStringList{
                               "FTP(t1000) Left out, 3 more entries of the same name: " + shown + "/four.txt",
                               "FTP(t1000) Left out, a second entry of the same name: " + shown + "/two",
                           }));
    }

    // A listing without end fails its folder at its cap of entries, with the protocol error said
    // once.
    void endlessListing()
    {
        TreeFixture local;
        QVERIFY(m_home.createDir(QStringLiteral("endless")));
        storeLogin(EndlessListings);
        const cRootPtr root = m_engine->front.GetNewRoot(local.path(), url(QStringLiteral("endless"), EndlessListings),
                                                         true, RootDisplay);
        QVERIFY(root && root->RootFolder);
        test::listTree(root->RootFolder);
        const QStringList said = errors().filter(QStringLiteral("a listing of more than 1000000 entries (12152)"));
        QCOMPARE(said.size(), 1);
        QCOMPARE(errors(), said);
    }

    void deleteOnlyEmpty()
    {
        QVERIFY(m_home.createFile(QStringLiteral("delete/full/inner/a.txt"), "a"));
        QVERIFY(m_home.createDir(QStringLiteral("delete/empty")));
        const iPCPtr plugin = connectTo(QStringLiteral("delete"));
        QVERIFY(plugin);
        const cpFoldersPtr folders = plugin->GetFolders(plugin->Location());
        QVERIFY(folders && folders->count() == 2);

        cpFolder &full = *folders->item(QStringLiteral("full"));
        QVERIFY(!plugin->DeleteFolder(full, DeleteOnlyEmpty));
        QVERIFY(!full.Deleted);
        QVERIFY(m_home.exists(QStringLiteral("delete/full/inner/a.txt")));
        QVERIFY(errors().last().contains(QStringLiteral("An error occurred while deleting folder: ")));

        cpFolder &empty = *folders->item(QStringLiteral("empty"));
        QVERIFY(plugin->DeleteFolder(empty, DeleteOnlyEmpty));
        QVERIFY(empty.Deleted && !m_home.exists(QStringLiteral("delete/empty")));

        QVERIFY(plugin->DeleteFolder(full, DeleteDefault));
        QVERIFY(full.Deleted && !m_home.exists(QStringLiteral("delete/full")));
        QCOMPARE(plugin->GetFolders(plugin->Location())->count(), 0);
    }

    void changes()
    {
        QVERIFY(m_home.createFile(QStringLiteral("changes/a.txt"), "a", Modified));
        QVERIFY(m_home.createFile(QStringLiteral("changes/b.txt"), "b"));
        QVERIFY(m_home.createDir(QStringLiteral("changes/dir")));
        const iPCPtr plugin = connectTo(QStringLiteral("changes"));
        QVERIFY(plugin);
        const cpFilesPtr files = plugin->GetFiles(plugin->Location());
        cpFile &a = *files->item(QStringLiteral("a.txt"));

        // A rename never replaces what holds the new name.
        QVERIFY(!plugin->RenameFile(a, QStringLiteral("b.txt")));
        QVERIFY(!a.Deleted);
        QCOMPARE(m_home.readFile(QStringLiteral("changes/b.txt")), QByteArray("b"));
        QVERIFY(!plugin->RenameFile(a, QStringLiteral("dir")));
        QVERIFY(!plugin->RenameFile(a, QStringLiteral("x/y")));

        const cpFilePtr renamed = plugin->RenameFile(a, QStringLiteral("c.txt"));
        QVERIFY(renamed && a.Deleted && !renamed->Deleted);
        QCOMPARE(renamed->Path, below(plugin, QStringLiteral("c.txt")));
        QCOMPARE(renamed->DateModified, Modified);
        QCOMPARE(m_home.readFile(QStringLiteral("changes/c.txt")), QByteArray("a"));

        const cpFolderPtr made = plugin->CreateFolder(below(plugin, QStringLiteral("new/deeper")));
        QVERIFY(made && !made->Deleted);
        QVERIFY(QFileInfo(m_home.absolute(QStringLiteral("changes/new/deeper"))).isDir());
        // One that exists already counts as made.
        QVERIFY(plugin->CreateFolder(below(plugin, QStringLiteral("dir"))));
        QVERIFY(!plugin->CreateFolder(below(plugin, QStringLiteral("bad\x01name"))));
        QVERIFY(errors().last().contains(QStringLiteral("Error creating folder: '")));

        const cpFoldersPtr folders = plugin->GetFolders(plugin->Location());
        cpFolder &dir = *folders->item(QStringLiteral("dir"));
        const cpFolderPtr movedDir = plugin->RenameFolder(dir, QStringLiteral("dir2"));
        QVERIFY(movedDir && dir.Deleted);
        QVERIFY(QFileInfo(m_home.absolute(QStringLiteral("changes/dir2"))).isDir());

        QVERIFY(plugin->DeleteFile(*renamed, DeleteToBin));
        QVERIFY(renamed->Deleted && !m_home.exists(QStringLiteral("changes/c.txt")));
        QVERIFY(!plugin->SeekFile(*std::make_unique<cFileStream>(), 10));
        QVERIFY(plugin->Properties().LastErrorMessage.startsWith(QStringLiteral("SeekFile: ")));
    }

    // The host's words reach the options and the properties dialogs.
    void hostWords()
    {
        const iPCPtr plugin = m_engine->ftpTemplate();
        const QString general = QStringLiteral("Plugins\\File Transfer Protocol\\");
        {
            QString shown;
            DialogDriver options([&shown](QWidget *dialog, int) {
                shown = dialog->objectName();
                dialog->findChild<QCheckBox *>(QStringLiteral("chkTempCopy"))->setChecked(false);
                dialog->findChild<QLineEdit *>(QStringLiteral("txtAddAsciiExtension"))->setText("md");
                dialog->findChild<QPushButton *>(QStringLiteral("cmdAddAsciiExtension"))->click();
                dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            });
            QCOMPARE(plugin->ExecuteCommand(nullptr, {}, {}, QVariantList{QStringLiteral("ShowOptions"), 0}),
                     QVariant(QStringLiteral("OK")));
            QCOMPARE(shown, QStringLiteral("frmOptions"));
        }
        QCOMPARE(m_engine->settings().Item(general + QStringLiteral("UseTempCopy")), QStringLiteral("0"));
        QCOMPARE(m_engine->settings().Item(general + QStringLiteral("AsciiExtensions")),
                 QStringLiteral("pl|c|cpp|h|txt|cgi|md"));
        {
            QString initialPath;
            DialogDriver properties([this, &initialPath](QWidget *dialog, int) {
                initialPath = dialog->findChild<QLineEdit *>(QStringLiteral("txtPath"))->text();
                dialog->findChild<QLineEdit *>(QStringLiteral("txtPath"))
                    ->setText(url(QStringLiteral("picked")));
                dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName"))
                    ->setText(QStringLiteral("carol"));
                dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            });
            QCOMPARE(plugin->ExecuteCommand(nullptr, {}, {}, QVariantList{QStringLiteral("initnew"), 0}),
                     QVariant(url(QStringLiteral("picked"))));
            QCOMPARE(initialPath, QStringLiteral("ftp://"));
        }
        QCOMPARE(
            m_engine->settings().Item(general + url(QString()).chopped(1) + QStringLiteral("\\UserName")),
            QStringLiteral("carol"));
        QVERIFY(
            !plugin->ExecuteCommand(nullptr, {}, {}, QVariantList{QStringLiteral("Unknown"), 0}).isValid());
    }
};

ZALTOR_TEST_MAIN(TestFtpPlugin)

#include "tst_ftpplugin.moc"
