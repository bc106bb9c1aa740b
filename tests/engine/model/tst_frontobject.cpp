/*
 * Exercises the front object cInterface through Qt Test, one slot per area of its behaviour. Each
 * slot builds a fresh Engine fixture, which initializes the front object with a recording host,
 * settings and a project; slots then read the host's log back to check what was reported. Plug-in
 * loading is fed a temporary folder of copied test modules plus registration files written by
 * pluginFolder, and connection tests must load plug-ins first so that GetNewPlugin finds a
 * template. Data-driven slots pair an _data table with a slot that fetches each row. The time
 * tests build every stamp through onFirstOfJune so that only the clock part differs between the
 * two sides.
 */
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/iUIBase.h"
#include "engine/operations/cDeleteInterface.h"
#include "engine/operations/cProject.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestMain.h"

#include <QStandardPaths>

using namespace zaltor;

namespace {

// The time "hh:mm:ss" of 1 June 2024.
DateTime onFirstOfJune(const QString &time)
{
    // Takes the parsed time's milliseconds since midnight and divides by 1000 to add whole seconds
    // to midnight of the fixed day; for example "10:00:09" adds 36009 seconds.
    return DateTime::fromParts(2024, 6, 1).addSeconds(
        QTime::fromString(time, QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000);
}

// A front object with a host, settings and project, as the program makes it.
struct Engine
{
    // The history limit is set before Initialize. The settings and project pointers stay shared
    // with the test, which changes their fields after construction and expects the front object to
    // follow.
    Engine()
    {
        settings->HistoryMaxLocations = 10;
        front.Initialize(&host, QStringLiteral("/opt/zaltor"), std::make_shared<cLocalization>(), settings,
                         project);
    }
    // Keeps the log messages by kind and the projects handed to it for preloading, so slots can
    // check them after a call.
    test::RecordingHost host;
    std::shared_ptr<cSettings> settings = std::make_shared<cSettings>();
    std::shared_ptr<cProject> project = std::make_shared<cProject>();
    // Declared last, so it is built after, and destroyed before, the host, settings and project it
    // was given.
    cInterface front;
};

// The folder holding the built test modules, given by the build through ZALTOR_TEST_PLUGIN_DIR.
const QString testPlugins = QStringLiteral(ZALTOR_TEST_PLUGIN_DIR);

// A plugins folder holding the given registration files (name -> class) and the test modules.
QString pluginFolder(QTemporaryDir &dir, const QMap<QString, QString> &registrations)
{
    // Every folder gets the same four modules, so a registration file alone decides which classes
    // are asked for.
    for (const QString module : {"ZaltorTest.so", "ZaltorTestTwin.so", "ZaltorTestFS.so", "ZaltorBroken.so"})
        QFile::copy(testPlugins + u'/' + module, dir.filePath(module));
    for (auto it = registrations.constBegin(); it != registrations.constEnd(); ++it) {
        // The map key is the file name and the value its whole content; the QFile closes at the
        // end of each pass, so the text is on disk before LoadPlugins reads it.
        QFile file(dir.filePath(it.key()));
        file.open(QIODevice::WriteOnly);
        file.write(it.value().toUtf8());
    }
    return dir.path();
}

} // namespace

class TestFrontObject : public QObject
{
    Q_OBJECT

private slots:
    // Only names ending in ".zlr", in any letter case, count as registrations: b.ZLR is read,
    // f.txt is not. The trailing newline in a.zlr does not stop its class from loading. The twin
    // module adds no key and logs no error, and the "Test Plugin" template keeps the class from
    // a.zlr. The two classes whose modules are missing or broken each log one error while loading
    // still succeeds.
    void loadsTemplates()
    {
        QTemporaryDir dir;
        Engine engine;
        const QString folder = pluginFolder(dir, {{"a.zlr", "ZaltorTest.Connection\n"},
                                                  {"b.ZLR", "ZaltorTestFS.Connection"},
                                                  {"c.zlr", "ZaltorTestTwin.Connection"},
                                                  {"d.zlr", "ZaltorMissing.Connection"},
                                                  {"e.zlr", "ZaltorBroken.Connection"},
                                                  {"f.txt", "ZaltorTestTwin.Connection"}});
        QVERIFY(engine.front.LoadPlugins(folder));
        QCOMPARE(engine.front.TemplatePlugins.keys(), QStringList({"Test Plugin", "File System"}));
        const iPCPtr plugin = engine.front.TemplatePlugins.item(QStringLiteral("Test Plugin"));
        QCOMPARE(plugin->Properties().ClassName, QStringLiteral("ZaltorTest.Connection")); // the first stays
        QCOMPARE(plugin->Properties().IniFolderGeneral, QStringLiteral("Plugins\\Test Plugin"));
        QCOMPARE(plugin->Properties().ID, QStringLiteral("template"));
        QCOMPARE(engine.host.messages(LogErrors),
                 QStringList({"Error loading plug-in ZaltorMissing.Connection",
                              "Error loading plug-in ZaltorBroken.Connection"}));
    }

    // LoadPlugins returns false both for a folder with no registrations and for one whose only
    // registration fails, and leaves no templates.
    void loadsNothing()
    {
        Engine engine;
        QTemporaryDir empty, broken;
        QVERIFY(!engine.front.LoadPlugins(empty.path()));
        QVERIFY(!engine.front.LoadPlugins(pluginFolder(broken, {{"x.zlr", "ZaltorBroken.Connection"}})));
        QVERIFY(engine.front.TemplatePlugins.isEmpty());
        // Clearing the log leaves only the missing-folder message to compare, with its CRLF before
        // the path.
        engine.host.log.clear();
        QVERIFY(!engine.front.LoadPlugins(empty.path() + QStringLiteral("/gone")));
        QCOMPARE(engine.host.messages(LogErrors),
                 QStringList({QStringLiteral("Plug-in folder is missing!\r\n") + empty.path() +
                              QStringLiteral("/gone")}));
    }

    // Only the two templates from a.zlr and b.zlr exist here, which the error cases below rely on.
    void connections()
    {
        QTemporaryDir dir;
        Engine engine;
        QVERIFY(engine.front.LoadPlugins(
            pluginFolder(dir, {{"a.zlr", "ZaltorTest.Connection"}, {"b.zlr", "ZaltorTestFS.Connection"}})));
        cInterface &front = engine.front;
        iPCPtr first = front.GetNewPlugin(QStringLiteral("ZaltorTest.Connection"), QStringLiteral("/data"),
                                          QStringLiteral("s1000"), QStringLiteral("Root source"));
        // A connection takes its ID and description from the call and its ini folder from the
        // template, but its ClassName comes back empty.
        QCOMPARE(first->Properties().ID, QStringLiteral("s1000"));
        QCOMPARE(first->Properties().Description, QStringLiteral("Root source"));
        QCOMPARE(first->Properties().IniFolderGeneral, QStringLiteral("Plugins\\Test Plugin"));
        QVERIFY(first->Properties().ClassName.isEmpty());
        QVERIFY(!first->Connected());
        QVERIFY(front.ConnectPlugin(first));
        // ConnectPlugin registers the connection under its ID, where Plugin finds it.
        QCOMPARE(front.Plugin(QStringLiteral("s1000")), first);

        // A second connection under the same identifier replaces the first.
        iPCPtr second = front.GetNewPlugin(QStringLiteral("ZaltorTest.Connection"), QStringLiteral("/other"),
                                           QStringLiteral("s1000"), QString());
        QVERIFY(front.ConnectPlugin(second));
        // Replacing a connection under the same ID leaves the old one disconnected.
        QVERIFY(!first->Connected());
        QCOMPARE(front.Plugin(QStringLiteral("s1000")), second);
        QVERIFY(front.DisconnectPlugin(second));
        QVERIFY(!second->Connected());
        // After DisconnectPlugin the ID resolves to nothing; a null connection is refused with
        // false.
        QVERIFY(!front.Plugin(QStringLiteral("s1000")));
        QVERIFY(!front.DisconnectPlugin(nullptr));

        // By scheme: no class name picks the template; no location stays none (never the home folder).
        iPCPtr byScheme = front.GetNewPlugin(QString(), QString(), QStringLiteral("x"), QString());
        // An empty location maps to "File System", the template from b.zlr.
        QCOMPARE(byScheme->Properties().Name, QStringLiteral("File System"));
        QCOMPARE(byScheme->InitialLocation(), QString());
        // An ftp location maps to "File Transfer Protocol", which no loaded template provides, so
        // the call throws, as it does for an unknown class name.
        QVERIFY_THROWS_EXCEPTION(Error, front.GetNewPlugin(QString(), QStringLiteral("ftp://host/x"),
                                                           QStringLiteral("y"), QString()));
        QVERIFY_THROWS_EXCEPTION(Error, front.GetNewPlugin(QStringLiteral("Nowhere.Connection"), QString(),
                                                           QStringLiteral("y"), QString()));

        // A refused connect registers nothing; only a hidden start logs it.
        iPCPtr refused = front.GetNewPlugin(QStringLiteral("ZaltorTest.Connection"),
                                            QStringLiteral("/refuse"), QStringLiteral("t1000"), QString());
        // The "/refuse" location makes the test module refuse the connect; while StartupHidden is
        // off nothing is logged.
        QVERIFY(!front.ConnectPlugin(refused));
        QVERIFY(!front.Plugin(QStringLiteral("t1000")));
        QVERIFY(engine.host.messages(LogErrors).isEmpty());
        engine.settings->StartupHidden = true;
        QVERIFY(!front.ConnectPlugin(refused));
        // With StartupHidden on, the same refusal logs one error and an event telling that no
        // missing location is created.
        QCOMPARE(engine.host.messages(LogErrors), QStringList({"Error connecting to plugin: /refuse"}));
        QVERIFY(
            engine.host.messages(LogEvents).contains("A hidden run creates no missing location: /refuse"));
    }

    void schemes_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        // The scheme is matched in any letter case; a plain path, or "ftp:" with nothing after the
        // colon, falls back to "File System".
        QTest::newRow("ftp") << "ftp://server/dir"
                             << "File Transfer Protocol";
        QTest::newRow("FTP") << "FTP://server"
                             << "File Transfer Protocol";
        QTest::newRow("image") << "img://disk"
                               << "Virtual Image";
        QTest::newRow("folder") << "/home/u"
                                << "File System";
        QTest::newRow("short") << "ftp:"
                               << "File System";
    }

    void schemes()
    {
        QFETCH(QString, location);
        QFETCH(QString, name);
        // Static, so no Engine is needed.
        QCOMPARE(cInterface::GetPluginNameFromPath(location), name);
    }

    void locationBoundaries_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("contains");
        // A path is inside a location when it equals it or continues after a separator of either
        // slash kind. "/data2" only shares a prefix with "/data", so it is outside. Local paths
        // compare with letter case. The root "/" holds every path. For ftp the host compares in
        // any case but the path with case. An empty location holds nothing.
        QTest::newRow("same") << "/data"
                              << "/data" << true;
        QTest::newRow("below") << "/data"
                               << "/data\\sub\\x" << true;
        QTest::newRow("below with slash") << "/data"
                                          << "/data/sub" << true;
        QTest::newRow("sibling prefix") << "/data"
                                        << "/data2\\x" << false;
        QTest::newRow("other case") << "/data"
                                    << "/Data\\sub" << false;
        QTest::newRow("system root") << "/"
                                     << "/data" << true;
        QTest::newRow("above") << "/data/sub"
                               << "/data" << false;
        QTest::newRow("ftp host case") << "ftp://Host/dir"
                                       << "FTP://host/dir\\x" << true;
        QTest::newRow("ftp path case") << "ftp://host/Dir"
                                       << "ftp://host/dir" << false;
        QTest::newRow("empty location") << ""
                                        << "/x" << false;
    }

    void locationBoundaries()
    {
        QFETCH(QString, location);
        QFETCH(QString, path);
        QFETCH(bool, contains);
        QCOMPARE(cInterface::LocationContains(location, path), contains);
    }

    void friendsAndHistory()
    {
        QTemporaryDir dir;
        Engine engine;
        cInterface &front = engine.front;
        QVERIFY(front.LoadPlugins(pluginFolder(dir, {{"a.zlr", "ZaltorTest.Connection"}})));
        // The roots 1000 to 1002 exist before any connect, which decides what counts as a root
        // connection below.
        for (qint32 id : {1000, 1001, 1002}) {
            auto root = std::make_shared<cRoot>();
            root->ID = id;
            front.Roots.add(root->Key(), root);
        }
        // Lowered after Initialize to 2, so the four connects below must push out older entries.
        engine.settings->HistoryMaxLocations = 2;
        auto connect = [&](const QString &id, const QString &location) {
            iPCPtr plugin =
                front.GetNewPlugin(QStringLiteral("ZaltorTest.Connection"), location, id, QString());
            front.ConnectPlugin(plugin);
            return plugin;
        };
        iPCPtr data = connect(QStringLiteral("s1000"), QStringLiteral("/data"));
        iPCPtr sub = connect(QStringLiteral("t1001"), QStringLiteral("/data/sub"));
        iPCPtr data2 = connect(QStringLiteral("s1002"), QStringLiteral("/data2"));
        // Connections whose locations nest are friends of each other both ways. "/data2" only
        // shares a prefix with "/data", so it gets no friend.
        QCOMPARE(data->Properties().FriendPlugins.keys(), QStringList({"t1001"}));
        QCOMPARE(sub->Properties().FriendPlugins.keys(), QStringList({"s1000"}));
        QVERIFY(data2->Properties().FriendPlugins.isEmpty());
        // Outside any root: a friend of the root connections it overlaps.
        iPCPtr drop = connect(QStringLiteral("drop"), QStringLiteral("/data/sub/x"));
        // An ID with no root still joins every root connection it overlaps, in the order those
        // were connected.
        QCOMPARE(drop->Properties().FriendPlugins.keys(), QStringList({"s1000", "t1001"}));

        // Friends are appended in connect order, so "drop" follows "t1001".
        QCOMPARE(data->Properties().FriendPlugins.keys(), QStringList({"t1001", "drop"}));
        front.DisconnectPlugin(sub);
        // Disconnecting removes the connection from every friend list that held it.
        QCOMPARE(data->Properties().FriendPlugins.keys(), QStringList({"drop"}));
        QCOMPARE(drop->Properties().FriendPlugins.keys(), QStringList({"s1000"}));

        // The newest locations last, at most the limit; one oldest goes per connect.
        QCOMPARE(engine.settings->HistoryLocations.keys(), QStringList({"/data2", "/data/sub/x"}));
        // Connecting "/data2" again moves it to the end rather than adding a second entry.
        connect(QStringLiteral("t1000"), QStringLiteral("/data2"));
        QCOMPARE(engine.settings->HistoryLocations.keys(), QStringList({"/data/sub/x", "/data2"}));
    }

    void timeStamps_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("result");
        // Rule 0 compares the plain times and ignores the shift: 11:00:00 against 10:00:00 gives 1
        // even with a shift of 3600.
        QTest::newRow("none equal") << 0 << 0 << "10:00:00"
                                    << "10:00:00" << 0;
        QTest::newRow("none newer") << 0 << 0 << "10:00:01"
                                    << "10:00:00" << 1;
        QTest::newRow("none older") << 0 << 0 << "10:00:00"
                                    << "10:00:01" << -1;
        QTest::newRow("none ignores shift") << 0 << 3600 << "11:00:00"
                                            << "10:00:00" << 1;
        // Rule 2 adds the shift to the target, so 11:00:00 plus 3600 matches a source at 12:00:00;
        // one second more on the source gives 1.
        QTest::newRow("add target equal") << 2 << 3600 << "12:00:00"
                                          << "11:00:00" << 0;
        QTest::newRow("add target newer") << 2 << 3600 << "12:00:01"
                                          << "11:00:00" << 1;
        // Rule 1 adds the shift to the source: 11:00:00 plus 3600 equals 12:00:00. A negative
        // shift subtracts: 12:00:00 minus 3600 equals 11:00:00.
        QTest::newRow("add source equal") << 1 << 3600 << "11:00:00"
                                          << "12:00:00" << 0;
        QTest::newRow("add source older") << 1 << 3600 << "11:00:00"
                                          << "12:00:01" << -1;
        QTest::newRow("add source negative") << 1 << -3600 << "12:00:00"
                                             << "11:00:00" << 0;
        // Rule 3 counts times closer than the shift as equal: one second apart with 2 gives 0, two
        // seconds gives a sign. A zero or negative tolerance leaves only identical times equal.
        QTest::newRow("tolerance below") << 3 << 2 << "10:00:01"
                                         << "10:00:00" << 0;
        QTest::newRow("tolerance at") << 3 << 2 << "10:00:02"
                                      << "10:00:00" << 1;
        QTest::newRow("tolerance at, older") << 3 << 2 << "10:00:00"
                                             << "10:00:02" << -1;
        QTest::newRow("tolerance zero") << 3 << 0 << "10:00:01"
                                        << "10:00:00" << 1;
        QTest::newRow("tolerance negative") << 3 << -5 << "10:00:00"
                                            << "10:00:00" << 0;
        // A rule outside those shown gives 0 even for times an hour apart.
        QTest::newRow("unknown rule") << 7 << 0 << "10:00:00"
                                      << "11:00:00" << 0;
    }

    void timeStamps()
    {
        QFETCH(int, rule);
        QFETCH(int, shift);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(int, result);
        Engine engine;
        engine.project->TimeShiftingType = rule;
        engine.project->TimeShiftingSeconds = shift;
        QCOMPARE(engine.front.CompareTimeStamps(onFirstOfJune(source), onFirstOfJune(target)), result);
    }

    // A time listed to the minute stands for any time of that minute: where some time of it and
    // the other side's time compare equal by the project's rule, the two are equal.
    void timeSpans_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("sourceToMinute");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("targetToMinute");
        QTest::addColumn<int>("result");
        // A target held to the minute at 10:00:00 spans 10:00:00 to 10:00:59, so any source in
        // that range is equal; 10:01:00 is after it and 09:59:59 before it.
        QTest::newRow("in the target's minute") << 0 << 0 << "10:00:09" << false << "10:00:00" << true << 0;
        QTest::newRow("the minute's last second") << 0 << 0 << "10:00:59" << false << "10:00:00" << true << 0;
        QTest::newRow("the next minute") << 0 << 0 << "10:01:00" << false << "10:00:00" << true << 1;
        QTest::newRow("the minute before") << 0 << 0 << "09:59:59" << false << "10:00:00" << true << -1;
        QTest::newRow("in the source's minute") << 0 << 0 << "10:00:00" << true << "10:00:30" << false << 0;
        QTest::newRow("after the source's minute") << 0 << 0 << "10:00:00" << true << "10:01:00" << false << -1;
        // With both sides held to the minute, equal minutes match and different minutes order by
        // minute. With neither held, the plain seconds decide.
        QTest::newRow("both, one minute") << 0 << 0 << "10:00:00" << true << "10:00:00" << true << 0;
        QTest::newRow("both, a minute apart") << 0 << 0 << "10:01:00" << true << "10:00:00" << true << 1;
        QTest::newRow("neither") << 0 << 0 << "10:00:09" << false << "10:00:00" << false << 1;
        // Under rule 2 the target's minute moves by the shift to 11:00:00 to 11:00:59, which holds
        // 11:00:30.
        QTest::newRow("shifted into the minute") << 2 << 3600 << "11:00:30" << false << "10:00:00" << true << 0;
        QTest::newRow("shifted past the minute") << 2 << 3600 << "11:01:00" << false << "10:00:00" << true << 1;
        // Under rule 3 the source 10:01:00 is one second past the minute's last second 10:00:59,
        // below a tolerance of 2; at 10:01:01 the gap reaches 2 and the source is newer.
        QTest::newRow("within the tolerance of the minute") << 3 << 2 << "10:01:00" << false << "10:00:00" << true << 0;
        QTest::newRow("at the tolerance of the minute") << 3 << 2 << "10:01:01" << false << "10:00:00" << true << 1;
    }

    void timeSpans()
    {
        QFETCH(int, rule);
        QFETCH(int, shift);
        QFETCH(QString, source);
        QFETCH(bool, sourceToMinute);
        QFETCH(QString, target);
        QFETCH(bool, targetToMinute);
        QFETCH(int, result);
        Engine engine;
        engine.project->TimeShiftingType = rule;
        engine.project->TimeShiftingSeconds = shift;
        QCOMPARE(engine.front.CompareTimeSpans(onFirstOfJune(source), sourceToMinute, onFirstOfJune(target),
                                               targetToMinute),
                 result);
    }

    // A file a run looks at just before it changes it is still the one listed by the compare's own
    // rule: the same size, and times the compare takes for equal. A tolerance for differences
    // holds; a shift between the two sides' clocks moves both times of one side alike.
    void sameAsListed_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("shift");
        // The file now: its size (-1 gone) and time; it was listed with 5 bytes at 10:00:00.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("same");
        // A server's file; whether the server's time frame was learnt since the listing, which
        // puts its times a zone's offset away.
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("reframed");
        // Any size other than the listed 5, or any second of difference, makes the file another
        // one under rule 0; a gone file never matches.
        QTest::newRow("unchanged") << 0 << 0 << qint64(5) << "10:00:00" << true << false << false;
        QTest::newRow("another size") << 0 << 0 << qint64(6) << "10:00:00" << false << false << false;
        QTest::newRow("a second later") << 0 << 0 << qint64(5) << "10:00:01" << false << false << false;
        QTest::newRow("gone") << 0 << 0 << qint64(-1) << "10:00:00" << false << false << false;
        // A tolerance of 2 takes 10:00:01 as the listed time but not 09:59:58, and never excuses a
        // size change.
        QTest::newRow("within the tolerance") << 3 << 2 << qint64(5) << "10:00:01" << true << false << false;
        QTest::newRow("at the tolerance") << 3 << 2 << qint64(5) << "09:59:58" << false << false << false;
        QTest::newRow("another size within the tolerance")
            << 3 << 2 << qint64(6) << "10:00:00" << false << false << false;
        // Both times come from the same side, so a shift moves both alike and cancels. 10:00:00
        // stays the same, while 11:00:00, though an hour's shift would pair it across sides, is
        // another time.
        QTest::newRow("unchanged, the clocks shifted")
            << 1 << 3600 << qint64(5) << "10:00:00" << true << false << false;
        QTest::newRow("as far as the clocks are shifted")
            << 2 << 3600 << qint64(5) << "11:00:00" << false << false << false;
        // 15:45:00 lies 5 h 45 min from the listed 10:00:00. That difference is accepted only for
        // a server's file whose time frame was learnt since the listing, and only with the size
        // and the rest of the time unchanged.
        QTest::newRow("a zone's offset on a local disk")
            << 0 << 0 << qint64(5) << "15:45:00" << false << false << false;
        QTest::newRow("on a server, a zone's offset") << 0 << 0 << qint64(5) << "15:45:00" << true << true << true;
        QTest::newRow("on a server, a zone's offset, no frame learnt since")
            << 0 << 0 << qint64(5) << "15:45:00" << false << true << false;
        QTest::newRow("on a server, a minute later") << 0 << 0 << qint64(5) << "10:01:00" << false << true << true;
        QTest::newRow("on a server, another size") << 0 << 0 << qint64(6) << "15:45:00" << false << true << true;
    }

    void sameAsListed()
    {
        QFETCH(int, rule);
        QFETCH(int, shift);
        QFETCH(qint64, size);
        QFETCH(QString, time);
        QFETCH(bool, same);
        QFETCH(bool, server);
        QFETCH(bool, reframed);
        Engine engine;
        engine.project->TimeShiftingType = rule;
        engine.project->TimeShiftingSeconds = shift;
        cpFile listed;
        // A server row gets an ftp path so SameAsListed can tell the file is a server's.
        listed.Build(server ? QStringLiteral("ftp://host/data\\a.txt") : QStringLiteral("/data\\a.txt"),
                     QStringLiteral("a.txt"), 5, onFirstOfJune(QStringLiteral("10:00:00")));
        cpFile now;
        // The size is clamped to 0 for a gone file, and the last argument marks the record as gone
        // when the size is negative.
        now.Build(listed.Path, listed.Name, qMax(size, qint64(0)), onFirstOfJune(time), 0, size < 0);
        QCOMPARE(engine.front.SameAsListed(listed, now, reframed), same);
    }

    // A server's file listed with the seconds its stamp gave (or held to its minute), and listed to
    // the minute now: the same file while the time lies in that minute, also a zone's offset away
    // where the server's frame was learnt since.
    void sameAsListedToMinute_data()
    {
        QTest::addColumn<bool>("listedToMinute");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("reframed");
        QTest::addColumn<bool>("same");
        // The listed 10:00:09 lies in the minute 10:00:00 to 10:00:59 that the current record
        // stands for, so the records match; 10:01:00 begins another minute.
        QTest::newRow("the listed minute") << false << qint64(5) << "10:00:00" << false << true;
        QTest::newRow("the next minute") << false << qint64(5) << "10:01:00" << false << false;
        QTest::newRow("another size") << false << qint64(6) << "10:00:00" << false << false;
        // A listing already held to its minute matches only the same minute.
        QTest::newRow("held to its minute, the same minute") << true << qint64(5) << "10:00:00" << false << true;
        QTest::newRow("held to its minute, the next") << true << qint64(5) << "10:01:00" << false << false;
        // The zone's offset is accepted only when reframed.
        QTest::newRow("a zone's offset, reframed") << false << qint64(5) << "15:45:00" << true << true;
        QTest::newRow("a zone's offset") << false << qint64(5) << "15:45:00" << false << false;
    }

    void sameAsListedToMinute()
    {
        QFETCH(bool, listedToMinute);
        QFETCH(qint64, size);
        QFETCH(QString, time);
        QFETCH(bool, reframed);
        QFETCH(bool, same);
        Engine engine;
        cpFile listed;
        listed.Build(QStringLiteral("ftp://host/data\\a.txt"), QStringLiteral("a.txt"), 5,
                     onFirstOfJune(listedToMinute ? QStringLiteral("10:00:00") : QStringLiteral("10:00:09")));
        listed.TimeToMinute = listedToMinute;
        cpFile now;
        now.Build(listed.Path, listed.Name, size, onFirstOfJune(time));
        // Always on, so every row compares against a whole minute on the current side.
        now.TimeToMinute = true;
        QCOMPARE(engine.front.SameAsListed(listed, now, reframed), same);
    }

    // A link in a file's place is another element there than a file, whatever its size and time;
    // the link the listing took for the file is the file as listed.
    void sameAsListedTellsLinks_data()
    {
        QTest::addColumn<bool>("listedLink");
        QTest::addColumn<bool>("linkNow");
        QTest::addColumn<bool>("same");
        // Size, time and path are the same in every row; only the reparse-point attribute differs,
        // and a mismatch in it alone decides.
        QTest::newRow("a file, as listed") << false << false << true;
        QTest::newRow("a link took the file's place") << false << true << false;
        QTest::newRow("the link the listing took for the file") << true << true << true;
        QTest::newRow("a file took the link's place") << true << false << false;
    }

    void sameAsListedTellsLinks()
    {
        QFETCH(bool, listedLink);
        QFETCH(bool, linkNow);
        QFETCH(bool, same);
        Engine engine;
        const auto record = [](bool link) {
            cpFile file;
            file.Build(QStringLiteral("/data\\a.txt"), QStringLiteral("a.txt"), 5, onFirstOfJune(QStringLiteral("10:00:00")),
                       link ? FileSystemEx::AttributeReparsePoint : 0);
            return file;
        };
        QCOMPARE(engine.front.SameAsListed(record(listedLink), record(linkNow), false), same);
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QString>("expanded");
        const QString home = QDir::homePath();
        // Upper-case tokens expand from the given time with two-digit padding: 2024-03-05 07:08:09
        // becomes "2024-03-05_070809". Text outside the tokens stays as written.
        QTest::newRow("date and time")
            << "/backup/%Y%-%M%-%D%_%h%%m%%s%" << false << "/backup/2024-03-05_070809";
        // Tokens are matched with case, so "%y%" stays as text.
        QTest::newRow("lower-case year stays") << "/b/%y%" << false << "/b/%y%";
        // Each occurrence is replaced, not only the first.
        QTest::newRow("every occurrence") << "%D%%D%" << false << "0505";
        // With BehaviourDisablePlaceHolders set, the text comes back unchanged.
        QTest::newRow("disabled") << "/backup/%Y%" << true << "/backup/%Y%";
        // The profile token becomes the home folder and the personal token the documents folder;
        // the Windows and program-files tokens are left as text.
        QTest::newRow("profile") << "%PROFILEDIR%/x" << false << home + "/x";
        QTest::newRow("documents") << "%PERSONALDIR%" << false
                                   << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QTest::newRow("windows folder stays") << "%WINDOWSDIR%/x" << false << "%WINDOWSDIR%/x";
        QTest::newRow("program files stays") << "%PROGRAMFILESDIR%" << false << "%PROGRAMFILESDIR%";
    }

    void placeholders()
    {
        QFETCH(QString, text);
        QFETCH(bool, disabled);
        QFETCH(QString, expanded);
        Engine engine;
        engine.project->BehaviourDisablePlaceHolders = disabled;
        // The time is passed in, so the expected texts do not depend on the clock.
        DateTime when = DateTime::fromParts(2024, 3, 5, 7, 8, 9);
        QCOMPARE(engine.front.iCore_PreProcessInitialLocation(text, when), expanded);
    }

    void placeholdersTakeNow()
    {
        Engine engine;
        // A default DateTime passed in comes back set to the time the expansion used, taken
        // between the two reads of the clock around it.
        DateTime when;
        const DateTime before = DateTime::currentDateTime();
        const QString year = engine.front.iCore_PreProcessInitialLocation(QStringLiteral("%Y%"), when);
        QVERIFY(when >= before && when <= DateTime::currentDateTime());
        QCOMPARE(year, QString::number(when.year()));
        // Plug-ins reach the same expansion through the host handle, always with the zero date.
        QCOMPARE(engine.front.PluginInterface->PreProcessInitialLocation(QStringLiteral("%Y%")).size(), 4);
    }

    void displayTexts_data()
    {
        QTest::addColumn<bool>("milliseconds");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // The text is minutes and seconds, with the minutes not capped: 6000 s gives "100:00".
        // Negative values show "---".
        QTest::newRow("0 s") << false << 0 << "00:00";
        QTest::newRow("65 s") << false << 65 << "01:05";
        QTest::newRow("6000 s") << false << 6000 << "100:00";
        QTest::newRow("negative s") << false << -1 << "---";
        // Milliseconds are cut, not rounded: 61999 ms gives "01:01" and 59999 ms gives "00:59".
        QTest::newRow("61999 ms") << true << 61999 << "01:01";
        QTest::newRow("59999 ms cut") << true << 59999 << "00:59";
        QTest::newRow("negative ms") << true << -5 << "---";
    }

    void displayTexts()
    {
        QFETCH(bool, milliseconds);
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(milliseconds ? cInterface::GetDisplayTimeMS(value) : cInterface::GetDisplayTime(value),
                 text);
    }

    void displaySize()
    {
        Engine engine;
        // A negative size shows "---"; other sizes go to FSX with the format chosen in the
        // settings.
        QCOMPARE(engine.front.GetDisplaySize(-1), QStringLiteral("---"));
        QCOMPARE(engine.front.GetDisplaySize(0),
                 engine.front.FSX->GetDisplaySize(0, FileSizeFormat(engine.settings->ViewSizeFormat)));
    }

    void lifecycle()
    {
        // The second round checks that a new front object works after one was disposed and
        // destroyed.
        for (int round = 0; round < 2; ++round) {
            Engine engine;
            // Initialize sets RootLength to 6, hands the host to the plug-in handle and makes sure
            // the user folder exists.
            QCOMPARE(engine.front.RootLength, 6);
            QCOMPARE(engine.front.PluginInterface->UI, &engine.host);
            QVERIFY(QDir(engine.front.UserFolder).exists());
            // Before disposal the project's signal reaches the host, which preloads that project.
            emit engine.project->OnBeforeConnectRoots();
            QCOMPARE(engine.host.preloaded, QList<cProject *>({engine.project.get()}));
            // The operations it keeps go with the teardown.
            auto remover = std::make_shared<cDeleteInterface>();
            // Holding only a weak pointer lets the test see whether Dispose let go of the last
            // strong reference.
            const std::weak_ptr<cDeleteInterface> kept = remover;
            engine.front.DeleteInterface = std::move(remover);
            engine.front.Dispose();
            QVERIFY(engine.front.isDisposed());
            QVERIFY(kept.expired());
            // Dispose clears the host from the plug-in handle and stops listening to the project's
            // signal, so the host still holds one preloaded project.
            QCOMPARE(engine.front.PluginInterface->UI, nullptr);
            emit engine.project->OnBeforeConnectRoots(); // no longer heard
            QCOMPARE(engine.host.preloaded.size(), 1);
            // Untranslated after the teardown, yet with its values.
            QCOMPARE(engine.front.Localize(QStringLiteral("%1 of %2"), {3, 4}), QStringLiteral("3 of 4"));
            // A second Dispose is called, and the destructor then runs on an object already
            // disposed.
            engine.front.Dispose();
        }
    }
};

// Builds the test's main function; the moc include is needed because Q_OBJECT is declared in this
// .cpp file.
ZALTOR_TEST_MAIN(TestFrontObject)
#include "tst_frontobject.moc"
