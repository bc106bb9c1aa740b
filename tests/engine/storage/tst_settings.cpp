/*
 * Tests cSettings against UTF-16 INI files built in the TreeFixture folder m_dir. It covers the
 * defaults with no file, how each stored value is read, limited or replaced, and how WriteSettings
 * lays the file out. Most tests write a file with writeFile() and call LoadSettings with a null
 * first argument. They then check the fields or, after WriteSettings, the INI items and the
 * written text read back with writtenText(). The histories, custom commands, temporary folder, log
 * file path and the owner-only permissions of the user folder each have their own tests, which
 * also load what was written to show it reads back the same.
 */
#include "contract/Enumerations.h"
#include "engine/storage/cSettings.h"
#include "platform/UserFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/Utf16.h"
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

using namespace zaltor;
using zaltor::test::TreeFixture;

namespace {

// Size of the primary screen, against which the main window's size limits are checked.
QSize screen()
{
    return QGuiApplication::primaryScreen()->size();
}

// The fields the limits table looks at, by name.
qint64 field(const cSettings &s, const QString &name)
{
    if (name == u"ViewButtonStyle")
        return s.ViewButtonStyle;
    if (name == u"ViewMainLogBar")
        return s.ViewMainLogBar;
    if (name == u"ViewMainWidth")
        return s.ViewMainWidth;
    if (name == u"ViewMainHeight")
        return s.ViewMainHeight;
    if (name == u"CompareOptions")
        return s.CompareOptions;
    if (name == u"HistoryMaxLocations")
        return s.HistoryMaxLocations;
    if (name == u"HistoryMaxProjects")
        return s.HistoryMaxProjects;
    if (name == u"IgnoreWidth")
        return s.IgnoreWidth;
    if (name == u"IgnoreHeight")
        return s.IgnoreHeight;
    if (name == u"LogType")
        return s.LogType;
    if (name == u"LogFileType")
        return s.LogFileType;
    if (name == u"LogHeight")
        return s.LogHeight;
    if (name == u"LogDeleteDaysInterval")
        return s.LogDeleteDaysInterval;
    // The date is compared by its day number, the form the LastCheck key holds.
    if (name == u"LogDeleteLastCheck")
        return s.LogDeleteLastCheck.dayNumber();
    // A misspelled field name in a row stops the whole run instead of comparing some other field.
    qFatal("unknown field");
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

    TreeFixture m_dir;

    // The one path shared by writeFile, writtenText and the WriteSettings calls given a path.
    QString settingsPath() const { return m_dir.absolute(QStringLiteral("settings/Zaltor.ini")); }

    // A settings file as the program writes it: UTF-16 INI text.
    QString writeFile(const QString &text)
    {
        m_dir.createFile(QStringLiteral("settings/Zaltor.ini"), test::utf16File(text));
        return settingsPath();
    }

    // Reads the file at settingsPath() back as text, decoding the UTF-16 that WriteSettings
    // writes.
    QString writtenText() const { return test::textOfUtf16File(m_dir.readFile(QStringLiteral("settings/Zaltor.ini"))); }

private slots:
    void defaultsWithoutFile()
    {
        cSettings s;
        // A missing file makes LoadSettings return false and leaves INI->File empty; every field
        // then holds its default.
        QVERIFY(!s.LoadSettings(nullptr, m_dir.absolute(QStringLiteral("missing/Zaltor.ini"))));
        QVERIFY(!s.Loaded);
        QVERIFY(s.INI->File.isEmpty());

        const QString home = QDir::homePath();
        QCOMPARE(s.DefaultPlugin, QStringLiteral("File System"));
        QCOMPARE(s.ViewButtonStyle, 2);
        // The offscreen screen is smaller than the minimum size, so the clamp shows.
        QCOMPARE(s.ViewMainWidth, qMin(1000, screen().width()));
        QCOMPARE(s.ViewMainHeight, qMin(750, screen().height()));
        QCOMPARE(s.CompareOptions, 9);
        QCOMPARE(s.HistoryMaxLocations, 20);
        QCOMPARE(s.HistoryMaxProjects, 10);
        QCOMPARE(s.HistoryLastSourcePath, home);
        QCOMPARE(s.HistoryLastTargetPath, home);
        QCOMPARE(s.HistoryLastVirtualFolderPath, home);
        QCOMPARE(s.IgnoreWidth, 500);
        QCOMPARE(s.IgnoreHeight, 400);
        QCOMPARE(s.LogType, 21);
        QCOMPARE(s.LogHeight, 64);
        QCOMPARE(s.LogFileType, 4);
        QCOMPARE(s.LogDeleteDaysInterval, 30);
        QCOMPARE(s.LogDeleteCheckDaysInterval, 7);
        QVERIFY(s.LogDeleteLastCheck.isZero());
        // The log path, like the user folder, follows the XDG_DATA_HOME of the test's environment.
        QCOMPARE(s.LogFilePath, qEnvironmentVariable("XDG_DATA_HOME") + "/Zaltor/logs/Zaltor.log");
        QCOMPARE(s.ProjectsDefaultFolder,
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Zaltor");
        QCOMPARE(s.TemporaryFolder, UserFolder::temporaryFolder());
        QCOMPARE(s.DefaultBackupPath, home + "/Backup");
        QCOMPARE(s.DefaultCopyToPath, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        QVERIFY(s.LastProject.isEmpty());
        QVERIFY(s.LanguageName.isEmpty());
        QCOMPARE(s.HistoryProjects.count(), 0);
        QCOMPARE(s.HistoryLocations.count(), 0);
        QCOMPARE(s.CustomCommands->Count(), 0);

        // Switches that start on; the next list holds those that start off.
        const QList<bool> createdOn = {s.ViewMainLogBar,
                                       s.ViewMainStatusBar,
                                       s.ViewMainTreeCheckBoxes,
                                       s.ViewMainTreeNodeFollowsList,
                                       s.ViewGridLines,
                                       s.LogExpandOnError,
                                       s.LogEnabled,
                                       s.LogFileAppendDate,
                                       s.ProjectsUseDefaultFolder,
                                       s.ProjectsSaveNoConfirmation,
                                       s.ProjectsAskSaveNew,
                                       s.ClearTemporaryFolder};
        QVERIFY(!createdOn.contains(false));
        const QList<bool> off = {s.ViewMainMaximized,
                                 s.ViewFilterFolders,
                                 s.ViewSaveFilter,
                                 s.BehaviourFullRowSelect,
                                 s.BehaviourSingleClick,
                                 s.BehaviourProcessBeep,
                                 s.BehaviourSilentMessages,
                                 s.CompareAutoClose,
                                 s.CopyAutoClose,
                                 s.DeleteToBin,
                                 s.IgnoreHide,
                                 s.LogAnimated,
                                 s.LogDeleteEnabled,
                                 s.ProjectsStartLastUsed};
        QVERIFY(!off.contains(true));
    }

    // Each row stores one key and names the field it lands in; expected is what the field holds
    // after loading. A refused value gives the default, sometimes itself limited, and not the
    // stored one: ButtonStyle 0 or 3 gives 2, and a main height beyond the screen gives the
    // screen's height.
    void valuesAndLimits_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("expected");

        QTest::newRow("button style 0") << "View\\ButtonStyle"
                                        << "0"
                                        << "ViewButtonStyle" << 2LL;
        QTest::newRow("button style 3") << "View\\ButtonStyle"
                                        << "3"
                                        << "ViewButtonStyle" << 2LL;
        QTest::newRow("button style 1") << "View\\ButtonStyle"
                                        << "1"
                                        << "ViewButtonStyle" << 1LL;
        QTest::newRow("switch off") << "View\\Main\\Logbar"
                                    << "0"
                                    << "ViewMainLogBar" << 0LL;
        // Any nonzero number switches on, while text that is no number reads as 0.
        QTest::newRow("switch any number") << "View\\Main\\Logbar"
                                           << "2"
                                           << "ViewMainLogBar" << 1LL;
        QTest::newRow("switch text") << "View\\Main\\Logbar"
                                     << "yes"
                                     << "ViewMainLogBar" << 0LL;
        QTest::newRow("width below minimum") << "View\\Main\\Width"
                                             << "500"
                                             << "ViewMainWidth" << qint64(qMin(1000, screen().width()));
        // A number too big for 32 bits is refused like one below the minimum, giving the same
        // clamped default.
        QTest::newRow("width beyond 32 bits") << "View\\Main\\Width"
                                              << "99999999999"
                                              << "ViewMainWidth" << qint64(qMin(1000, screen().width()));
        QTest::newRow("height above the screen") << "View\\Main\\Height"
                                                 << "5000"
                                                 << "ViewMainHeight" << qint64(screen().height());
        // A stored 0 is kept, though the default is 9.
        QTest::newRow("stored compare options") << "Compare\\Options"
                                                << "0"
                                                << "CompareOptions" << 0LL;
        QTest::newRow("max locations 4") << "History\\MaxLocations"
                                         << "4"
                                         << "HistoryMaxLocations" << 20LL;
        QTest::newRow("max locations 30") << "History\\MaxLocations"
                                          << "30"
                                          << "HistoryMaxLocations" << 30LL;
        // 4 is refused and gives the default 10, while 5 is kept.
        QTest::newRow("max projects 4") << "History\\MaxProjects"
                                        << "4"
                                        << "HistoryMaxProjects" << 10LL;
        QTest::newRow("max projects 5") << "History\\MaxProjects"
                                        << "5"
                                        << "HistoryMaxProjects" << 5LL;
        QTest::newRow("ignore width") << "Ignore\\Width"
                                      << "499"
                                      << "IgnoreWidth" << 500LL;
        QTest::newRow("ignore width kept") << "Ignore\\Width"
                                           << "640"
                                           << "IgnoreWidth" << 640LL;
        QTest::newRow("ignore height") << "Ignore\\Height"
                                       << "-5"
                                       << "IgnoreHeight" << 400LL;
        // Both log rows match the stored bits joined with the defaults 21 and 4: 2 | 21 = 23 and 1
        // | 4 = 5.
        QTest::newRow("log levels") << "Log\\Type"
                                    << "2"
                                    << "LogType" << 23LL;
        QTest::newRow("log file levels") << "Log\\File\\Type"
                                         << "1"
                                         << "LogFileType" << 5LL;
        QTest::newRow("log height") << "Log\\Height"
                                    << "3"
                                    << "LogHeight" << 64LL;
        // The days interval has no lower limit: -14 is kept, while text or a number beyond 32 bits
        // gives 0, not the default 30.
        QTest::newRow("days interval negative") << "Log\\Delete\\DaysInterval"
                                                << "-14"
                                                << "LogDeleteDaysInterval" << -14LL;
        QTest::newRow("days interval text") << "Log\\Delete\\DaysInterval"
                                            << "abc"
                                            << "LogDeleteDaysInterval" << 0LL;
        QTest::newRow("days interval beyond 32 bits") << "Log\\Delete\\DaysInterval"
                                                      << "99999999999"
                                                      << "LogDeleteDaysInterval" << 0LL;
        QTest::newRow("last check day") << "Log\\Delete\\LastCheck"
                                        << "45000"
                                        << "LogDeleteLastCheck" << 45000LL;
    }

    void valuesAndLimits()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, field);
        QFETCH(qint64, expected);
        // Splits the key at its last backslash into section and name: "View\Main\Width" gives
        // section "View\Main" and name "Width".
        const qsizetype at = key.lastIndexOf(u'\\');
        // A value after the one under test shows that nothing stops the load early.
        const QString path = writeFile("\r\n[" + key.left(at) + "]\r\n" + key.mid(at + 1) + "=" + stored +
                                       "\r\n\r\n[Projects]\r\nLastUsed=/p/last.zlp\r\n");
        cSettings s;
        // A file that exists loads and returns true, even with a value that is refused.
        QVERIFY(s.LoadSettings(nullptr, path));
        QVERIFY(s.Loaded);
        QCOMPARE(::field(s, field), expected);
        QCOMPARE(s.ProjectsLastUsed, QStringLiteral("/p/last.zlp"));
    }

    void temporaryFolder_data()
    {
        // The session's runtime folder (empty: none), the stored folder (empty: none), and what
        // the setting becomes (USER: the user's name).
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("folder");
        // Each row's paths are compared after RUN and USER are replaced, so the rows hold for any
        // session and user.
        const QString temp = QDir::tempPath();
        QTest::newRow("with a runtime folder") << "RUN"
                                               << "" << temp + "/Zaltor-USER";
        QTest::newRow("without a runtime folder") << ""
                                                  << "" << temp + "/Zaltor-USER";
        QTest::newRow("a runtime folder not there") << "RUN/gone"
                                                    << "" << temp + "/Zaltor-USER";
        // The shared folder and the one inside the runtime folder are both replaced by the
        // per-user default; any other stored folder is kept, even inside the runtime folder.
        QTest::newRow("the shared one of earlier versions") << "RUN" << temp + "/Zaltor"
                                                            << temp + "/Zaltor-USER";
        QTest::newRow("the runtime one of earlier versions") << "RUN"
                                                             << "RUN/Zaltor" << temp + "/Zaltor-USER";
        QTest::newRow("chosen") << "RUN" << temp + "/Mine" << temp + "/Mine";
        QTest::newRow("chosen in the runtime folder") << "RUN"
                                                      << "RUN/Mine"
                                                      << "RUN/Mine";
    }

    // The default is a folder of the user's own on disk: never one that another user could make
    // first, nor the session's small runtime folder in memory.
    void temporaryFolder()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, stored);
        QFETCH(QString, folder);
        const QByteArray session = qgetenv("XDG_RUNTIME_DIR");
        // The effective user's name, the one the per-user default is made from.
        const QString user = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
        runtime.replace(QStringLiteral("RUN"), QString::fromLocal8Bit(session));
        stored.replace(QStringLiteral("RUN"), QString::fromLocal8Bit(session));
        folder.replace(QStringLiteral("RUN"), QString::fromLocal8Bit(session))
            .replace(QStringLiteral("USER"), user);
        // An empty runtime entry stands for a session without XDG_RUNTIME_DIR.
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        cSettings s;
        s.LoadSettings(nullptr,
                       writeFile(stored.isEmpty() ? QString() : "TemporaryFolder=" + stored + "\r\n"));
        // The session's value is put back before comparing, since a failing QCOMPARE returns at
        // once and would leave it changed for later tests.
        qputenv("XDG_RUNTIME_DIR", session);
        QCOMPARE(s.TemporaryFolder, folder);
    }

    void logFilePath_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        // Made in the data function, so the file exists before any row runs.
        m_dir.createFile(QStringLiteral("logs/app.log"), "line\n");
        QTest::newRow("existing file") << m_dir.absolute(QStringLiteral("logs/app.log")) << true;
        QTest::newRow("missing file in an existing folder")
            << m_dir.absolute(QStringLiteral("logs/gone.log")) << false;
        QTest::newRow("a folder") << m_dir.absolute(QStringLiteral("logs")) << false;
        QTest::newRow("empty") << QString() << false;
    }

    void logFilePath()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        cSettings s;
        s.LoadSettings(nullptr, writeFile("\r\n[Log\\File]\r\nPath=" + stored + "\r\n"));
        // Only a stored path to an existing file is kept; a missing file, a folder or nothing
        // gives the default under XDG_DATA_HOME.
        QCOMPARE(s.LogFilePath,
                 kept ? stored : qEnvironmentVariable("XDG_DATA_HOME") + "/Zaltor/logs/Zaltor.log");
    }

    // The file holds every key at a value the loader keeps, plus keys and sections it has no field
    // for. Writing must reproduce it character for character, with its order, blank lines and
    // unknown entries.
    void programFileIsWrittenBackAsItWas()
    {
        m_dir.createFile(QStringLiteral("logs/app.log"), "line\n");
        const QString width = QString::number(qMin(1000, screen().width()));
        const QString height = QString::number(qMin(750, screen().height()));
        // @W@ and @H@ take sizes within the screen limits and @LOG@ an existing log file, so none
        // of them is replaced on load; @VERSION@ is filled in where the text is used.
        const QString file =
            QStringLiteral(
                "LastProject=/p/last.zlp\r\nVersion=@VERSION@\r\nMenuOwnerDrawn=0\r\nTemporaryFolder=/tmp/"
                "zt\r\n"
                "ClearTemporaryFolder=0\r\nDefaultBackupPath=/b\r\nDefaultCopyToPath=/"
                "c\r\nLanguageName=Deutsch\r\n"
                "DefaultPlugin=File Transfer Protocol\r\n"
                "\r\n[View]\r\nButtonStyle=1\r\nSortItems=1\r\nFilterFolders=1\r\nSizeFormat="
                "2\r\nExistFilter=3\r\n"
                "CopyFilter=4\r\nSaveFilter=1\r\n"
                "\r\n[View\\Main]\r\nLogbar=0\r\nStatusBar=1\r\nTreeCheckBoxes=0\r\nTreeNodeFollowsList=1\r\n"
                "Maximized=1\r\nWidth=@W@\r\nHeight=@H@\r\n"
                "\r\n[View\\Main\\ListView]\r\nGridLines=0\r\n"
                "\r\n[Behaviour]\r\nFullRowSelect=1\r\nSingleClick=0\r\nProcessBeep=1\r\nSilentMessages=1\r\n"
                "\r\n[Compare]\r\nFilter=2\r\nOptions=25\r\nAutoClose=1\r\n"
                "\r\n[Copy]\r\nAutoClose=1\r\n"
                "\r\n[Delete]\r\nToBin=1\r\n"
                "\r\n[History]\r\nLocations=/data?ftp://host/dir\r\nMaxLocations=15\r\nMaxProjects=8\r\n"
                "LastSourcePath=/src\r\nLastTargetPath=/dst\r\nLastVirtualFolderPath=/virt\r\n"
                "Projects=/old/a.zlp?/old/b.zlp\r\n"
                "\r\n[Ignore]\r\nHide=1\r\nWidth=640\r\nHeight=480\r\n"
                "\r\n[Log]\r\nType=23\r\nHeight=120\r\nExpandOnError=0\r\nAnimated=1\r\n"
                "\r\n[Log\\File]\r\nPath=@LOG@\r\nEnabled=0\r\nType=12\r\nAppendDate=0\r\n"
                "\r\n[Log\\Delete]\r\nLastCheck=45000\r\nDaysInterval=-14\r\nCheckDaysInterval=3\r\nEnabled="
                "1\r\n"
                "\r\n[Projects]\r\nUseDefaultFolder=0\r\nDefaultFolder=/projects\r\nStartLastUsed=1\r\n"
                "LastUsed=/projects/x.zlp\r\nSaveNoConfirmation=0\r\nAskSaveNew=0\r\n"
                "\r\n[Listview\\Columns]\r\nName=200\r\n"
                "\r\n[Plugins\\File Transfer Protocol\\ftp.example.org]\r\nUser=anon\r\n"
                "\r\n[History\\Projects]\r\n1=/p/one.zlp>>2005/3/7 14:5:9\r\n2=/p/two.zlp>>0\r\n"
                "\r\n[CustomCommands]\r\n1=Edit|513|/usr/bin/kate|%1|txt\r\n")
                .replace(QStringLiteral("@W@"), width)
                .replace(QStringLiteral("@H@"), height)
                .replace(QStringLiteral("@LOG@"), m_dir.absolute(QStringLiteral("logs/app.log")));

        cSettings s;
        // Loads with version 1; the write stores its own version, which the expected text then
        // takes.
        QVERIFY(s.LoadSettings(nullptr, writeFile(QString(file).replace(QStringLiteral("@VERSION@"), "1"))));
        QCOMPARE(s.DefaultPlugin, QStringLiteral("File Transfer Protocol"));
        QVERIFY(!s.ViewMainLogBar);
        QVERIFY(s.ViewMainStatusBar);
        QCOMPARE(s.ViewSizeFormat, 2);
        QCOMPARE(s.ViewExistFilter, 3);
        QCOMPARE(s.ViewCopyFilter, 4);
        QCOMPARE(s.CompareFilter, 2);
        QCOMPARE(s.CompareOptions, 25);
        // The Locations line splits at "?" into keys in stored order.
        QCOMPARE(s.HistoryLocations.keys(), QStringList({"/data", "ftp://host/dir"}));
        QCOMPARE(s.HistoryProjects.keys(), QStringList({"/p/one.zlp", "/p/two.zlp"}));
        // Project lookups ignore case, and the unpadded time text reads as the same parts
        // fromParts is given.
        QCOMPARE(s.HistoryProjects.item(QStringLiteral("/P/ONE.zlp")),
                 DateTime::fromParts(2005, 3, 7, 14, 5, 9));
        QCOMPARE(s.IgnoreHeight, 480);
        QCOMPARE(s.LogHeight, 120);
        QCOMPARE(s.LogDeleteCheckDaysInterval, 3);
        QCOMPARE(s.ProjectsDefaultFolder, QStringLiteral("/projects"));
        QCOMPARE(s.TemporaryFolder, QStringLiteral("/tmp/zt"));
        QCOMPARE(s.CustomCommands->Count(), 1);

        // No path given: the file is written back where it was loaded from, settingsPath().
        QVERIFY(s.WriteSettings());
        // The leading backslash reads Version from the top of the file, outside any section.
        const qint32 version = s.INI->ItemValue(QStringLiteral("\\Version"));
        QVERIFY(version > 0);
        QCOMPARE(writtenText(), QString(file).replace(QStringLiteral("@VERSION@"), QString::number(version)));
    }

    void freshStartLayout()
    {
        cSettings s;
        // Nothing is loaded, so everything written comes from the defaults.
        QVERIFY(!s.LoadSettings(nullptr, m_dir.absolute(QStringLiteral("settings/none.ini"))));
        QVERIFY(s.WriteSettings(settingsPath()));
        const QString text = writtenText();

        // The section headers in the order written, which differs from the order of the full file
        // above.
        QStringList headers;
        for (const QString &line : text.split(QStringLiteral("\r\n")))
            if (line.startsWith(u'['))
                headers.append(line);
        QCOMPARE(headers, QStringList({"[View\\Main]", "[View\\Main\\ListView]", "[View]", "[Compare]",
                                       "[Log]", "[Log\\File]", "[Log\\Delete]", "[Projects]", "[Behaviour]",
                                       "[Copy]", "[Delete]", "[History]", "[Ignore]"}));
        // The top-level keys come first, before any header.
        QVERIFY(text.startsWith(QStringLiteral("ClearTemporaryFolder=1\r\nLastProject=\r\nVersion=")));
        QVERIFY(text.contains(QStringLiteral("\r\nTemporaryFolder=") + UserFolder::temporaryFolder() +
                              "\r\n"
                              "DefaultBackupPath=" +
                              QDir::homePath() + "/Backup\r\nDefaultCopyToPath="));
        QVERIFY(
            text.contains(QStringLiteral("\r\n[View\\Main]\r\nLogbar=1\r\nStatusBar=1\r\nTreeCheckBoxes=1\r\n"
                                         "TreeNodeFollowsList=1\r\nMaximized=0\r\nWidth=%1\r\nHeight=%2\r\n")
                              .arg(qMin(1000, screen().width()))
                              .arg(qMin(750, screen().height()))));
        QVERIFY(text.contains(
            QStringLiteral("\r\n[View]\r\nSortItems=1\r\nButtonStyle=2\r\nFilterFolders=0\r\n"
                           "SizeFormat=0\r\nExistFilter=0\r\nCopyFilter=0\r\nSaveFilter=0\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n[Log\\Delete]\r\nDaysInterval=30\r\nCheckDaysInterval=7\r\n"
                                             "LastCheck=0\r\nEnabled=0\r\n")));
        QVERIFY(text.endsWith(QStringLiteral("\r\n[Ignore]\r\nHide=0\r\nWidth=500\r\nHeight=400\r\n")));

        // The written defaults read back unchanged: 9 for the compare options and 21 for the log
        // levels, which joined with itself stays 21.
        cSettings again;
        QVERIFY(again.LoadSettings(nullptr, settingsPath()));
        QCOMPARE(again.CompareOptions, 9);
        QCOMPARE(again.LogType, 21);
    }

    void historiesAndCommandsSurvive()
    {
        cSettings s;
        // A built-in command at number 1, present before loading; the write leaves it out.
        s.CustomCommands->Add(1, QStringLiteral("Open"), QString(), QString(), QString(),
                              CommandTypeUserDefault);
        // The file is missing, so this only sets the defaults; the histories are filled by hand
        // afterwards.
        s.LoadSettings(nullptr, m_dir.absolute(QStringLiteral("none.ini")));
        s.HistoryLocations.add(QStringLiteral("/data"), QString());
        s.HistoryLocations.add(QStringLiteral("ftp://host/dir"), QString());
        s.HistoryProjects.setItem(QStringLiteral("/p/a.zlp"), DateTime::fromParts(2005, 3, 7, 14, 5, 9));
        // A zero time is stored as 0 after the separator, as the check below shows.
        s.HistoryProjects.setItem(QStringLiteral("/p/B.zlp"), DateTime());
        s.CustomCommands->Add(7, QStringLiteral("Diff"), QStringLiteral("/usr/bin/meld"),
                              QStringLiteral("txt"), QStringLiteral("%1 %2"),
                              CommandTypeCustom | CommandTypeFiles);
        QVERIFY(s.WriteSettings(settingsPath()));
        QCOMPARE(s.INI->Item(QStringLiteral("History\\Projects\\1")),
                 QStringLiteral("/p/a.zlp>>2005/3/7 14:5:9"));
        QCOMPARE(s.INI->Item(QStringLiteral("History\\Projects\\2")), QStringLiteral("/p/B.zlp>>0"));
        QCOMPARE(s.INI->Item(QStringLiteral("History\\Locations")), QStringLiteral("/data?ftp://host/dir"));
        QVERIFY(!s.INI->Exists(QStringLiteral("CustomCommands\\2"))); // built-in commands are not stored

        cSettings t;
        // The reader has the same built-in command first, so the command read from the file comes
        // second.
        t.CustomCommands->Add(1, QStringLiteral("Open"), QString(), QString(), QString(),
                              CommandTypeUserDefault);
        QVERIFY(t.LoadSettings(nullptr, settingsPath()));
        QCOMPARE(t.HistoryLocations.keys(), QStringList({"/data", "ftp://host/dir"}));
        QCOMPARE(t.HistoryProjects.keys(), QStringList({"/p/a.zlp", "/p/B.zlp"}));
        QCOMPARE(t.HistoryProjects.item(QStringLiteral("/p/a.zlp")),
                 DateTime::fromParts(2005, 3, 7, 14, 5, 9));
        QVERIFY(t.HistoryProjects.item(QStringLiteral("/p/b.zlp")).isZero());
        QCOMPARE(t.CustomCommands->Count(), 2);
        QCOMPARE(t.CustomCommands->Item(1)->Name, QStringLiteral("Open"));
        const cCommandPtr diff = t.CustomCommands->Item(2);
        QCOMPARE(diff->Name, QStringLiteral("Diff"));
        QCOMPARE(diff->Path, QStringLiteral("/usr/bin/meld"));
        QCOMPARE(diff->Arguments, QStringLiteral("%1 %2"));
        QCOMPARE(diff->Extensions, QStringLiteral("txt"));
        QCOMPARE(diff->CommandType, qint32(CommandTypeCustom | CommandTypeFiles));
        // The ID is the number under which the command was stored, 1, not the 7 it was added with.
        QCOMPARE(diff->ID, 1);

        // Removing goes by path, ignoring case; a path not in the history changes nothing.
        t.RemoveProjectFromHistory(QStringLiteral("/P/A.ZLP"));
        t.RemoveProjectFromHistory(QStringLiteral("/p/missing.zlp"));
        QCOMPARE(t.HistoryProjects.keys(), QStringList({"/p/B.zlp"}));
    }

    // The stored form has no escape for "?" and ">>": paths holding them are left out, never
    // stored so that they read back as other paths.
    void historyLeavesOutWhatItCantHold()
    {
        cSettings s;
        s.LoadSettings(nullptr, m_dir.absolute(QStringLiteral("none.ini")));
        // Each path goes into both lists, and the projects get ".zlp" appended, so "/a>>b.zlp"
        // still holds the separator.
        for (const char *path : {"/srv/what?now", "/a>>b", "/kept"}) {
            s.HistoryLocations.add(QString::fromLatin1(path), QString());
            s.HistoryProjects.setItem(QString::fromLatin1(path) + QStringLiteral(".zlp"), DateTime());
        }
        QVERIFY(s.WriteSettings(settingsPath()));
        cSettings t;
        QVERIFY(t.LoadSettings(nullptr, settingsPath()));
        QCOMPARE(t.HistoryLocations.keys(), QStringList{"/kept"});
        QCOMPARE(t.HistoryProjects.keys(), QStringList{"/kept.zlp"});
    }

    void numberedHistoryEdges()
    {
        cSettings s;
        // Entry 2 lacks the separator and is dropped, entry 3 has a third part and is kept, and
        // the empty entry 4 ends the list, so 5 is never read. The older Projects line is not read
        // while numbered entries are there.
        s.LoadSettings(nullptr,
                       writeFile(QStringLiteral("\r\n[History\\Projects]\r\n1=/a.zlp>>0\r\n2=no separator\r\n"
                                                "3=/c.zlp>>2010/1/2 3:4:5>>x\r\n4=\r\n5=/e.zlp>>0\r\n"
                                                "\r\n[History]\r\nProjects=/old.zlp\r\n")));
        QCOMPARE(s.HistoryProjects.keys(), QStringList({"/a.zlp", "/c.zlp"}));
        // A time text that is no time counts as unknown.
        QVERIFY(s.HistoryProjects.item(QStringLiteral("/c.zlp")).isZero());
    }

    void olderHistoryLayout()
    {
        cSettings s;
        s.LoadSettings(nullptr,
                       writeFile(QStringLiteral("\r\n[History]\r\nProjects=/old/a.zlp?\?/old/b.zlp?\r\n")));
        QCOMPARE(s.HistoryProjects.keys(), QStringList({"/old/a.zlp", "/old/b.zlp"}));
        QVERIFY(s.WriteSettings());
        // Writing adds the numbered form with zero times and keeps the older line as it was, as
        // the next check shows.
        QCOMPARE(s.INI->Item(QStringLiteral("History\\Projects\\1")), QStringLiteral("/old/a.zlp>>0"));
        QCOMPARE(s.INI->Item(QStringLiteral("History\\Projects\\2")), QStringLiteral("/old/b.zlp>>0"));
        QVERIFY(writtenText().contains(QStringLiteral("\r\nProjects=/old/a.zlp?\?/old/b.zlp?\r\n")));

        cSettings again;
        // The written file holds both forms, and loading it still gives each project once.
        again.LoadSettings(nullptr, settingsPath());
        QCOMPARE(again.HistoryProjects.keys(), QStringList({"/old/a.zlp", "/old/b.zlp"}));
    }

    void rejectedCommandsAreDropped()
    {
        cSettings s;
        // Entries 2 and 3 are malformed or empty and are dropped without ending the list; there is
        // no entry 5, so entry 6 is never read.
        s.LoadSettings(nullptr,
                       writeFile(QStringLiteral("\r\n[CustomCommands]\r\n1=Good|33|/bin/a|%1\r\n2=bad\r\n"
                                                "3=\r\n4=Other|0|/bin/b|x|ext\r\n6=Never|33|/x|y\r\n")));
        QCOMPARE(s.CustomCommands->Count(), 2);
        QCOMPARE(s.CustomCommands->Item(1)->ID, 1);
        // A loaded command keeps its stored number as ID.
        QCOMPARE(s.CustomCommands->Item(2)->ID, 4);
        // The type stored as 0 reads as user default plus custom.
        QCOMPARE(s.CustomCommands->Item(2)->CommandType, qint32(CommandTypeUserDefault | CommandTypeCustom));
        QVERIFY(s.WriteSettings());
        // The two survivors are renumbered 1 and 2 and written with the same type, 545, and Good
        // gets an empty fifth field.
        QVERIFY(writtenText().endsWith(QStringLiteral("\r\n[CustomCommands]\r\n1=Good|545|/bin/a|%1|\r\n"
                                                      "2=Other|545|/bin/b|x|ext\r\n")));
    }

    // Day numbers with an hour added; the stored day is the nearest whole one, with noon going to
    // the even day: 45000.5 gives 45000 and 45001.5 gives 45002.
    void lastCheckIsStoredAsNearestDay_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("stored");
        QTest::newRow("morning") << 45000 << 9 << "45000";
        QTest::newRow("3 p.m.") << 45000 << 15 << "45001";
        QTest::newRow("noon, even day") << 45000 << 12 << "45000";
        QTest::newRow("noon, odd day") << 45001 << 12 << "45002";
    }

    void lastCheckIsStoredAsNearestDay()
    {
        QFETCH(int, day);
        QFETCH(int, hour);
        QFETCH(QString, stored);
        cSettings s;
        s.LoadSettings(nullptr, m_dir.absolute(QStringLiteral("none.ini")));
        // The day number plus the row's hour, given in seconds.
        s.LogDeleteLastCheck = DateTime::fromDayNumber(day).addSeconds(hour * 3600);
        QVERIFY(s.WriteSettings(settingsPath()));
        QCOMPARE(s.INI->Item(QStringLiteral("Log\\Delete\\LastCheck")), stored);
    }

    void ansiFiles_data()
    {
        // The same folder name in the two encodings the row names give; neither file is UTF-16,
        // and both must decode to the same folder.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("UTF-8") << QByteArray("\r\n[Projects]\r\nDefaultFolder=/home/J\xC3\xBCrgen\r\n");
        QTest::newRow("Windows-1252") << QByteArray("\r\n[Projects]\r\nDefaultFolder=/home/J\xFCrgen\r\n");
    }

    void ansiFiles()
    {
        QFETCH(QByteArray, content);
        m_dir.createFile(QStringLiteral("ansi.ini"), content);
        cSettings s;
        QVERIFY(s.LoadSettings(nullptr, m_dir.absolute(QStringLiteral("ansi.ini"))));
        QCOMPARE(s.ProjectsDefaultFolder, QStringLiteral("/home/J\u00FCrgen"));
        // Written back as the settings file always is: UTF-16.
        QVERIFY(s.WriteSettings(settingsPath()));
        QVERIFY(writtenText().contains(QStringLiteral("DefaultFolder=/home/J\u00FCrgen\r\n")));
    }

    void privateFiles()
    {
        // The user folder follows XDG_DATA_HOME; it and each of its settings, logs and Cache
        // subfolders must exist and be open to the owner alone.
        const QString folder = UserFolder::path();
        QCOMPARE(folder, qEnvironmentVariable("XDG_DATA_HOME") + "/Zaltor");
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        for (const QString &inside :
             {QString(), QStringLiteral("/settings"), QStringLiteral("/logs"), QStringLiteral("/Cache")}) {
            const QFileInfo info(folder + inside);
            QVERIFY2(info.isDir(), qPrintable(info.filePath()));
            // Qt's User bits report the current user's own access and repeat the owner's here, so
            // they are masked off before comparing.
            QCOMPARE(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), ownerOnly);
        }
        QCOMPARE(UserFolder::settingsFile(), folder + "/settings/Zaltor.ini");

        cSettings s;
        s.LoadSettings(nullptr, UserFolder::settingsFile());
        // Written twice, so that both making the file and replacing it leave it readable and
        // writable by the owner alone.
        for (int write = 0; write < 2; ++write) {
            QVERIFY(s.WriteSettings(UserFolder::settingsFile()));
            QCOMPARE(QFileInfo(UserFolder::settingsFile()).permissions() &
                         ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                     QFile::ReadOwner | QFile::WriteOwner);
        }
    }
};

ZALTOR_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
