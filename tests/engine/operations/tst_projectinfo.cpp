#include "ProjectFixture.h"

#include "engine/operations/cJob.h"
#include "engine/operations/cProjectInfo.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>

using namespace zaltor;
using namespace zaltor::test;

namespace {

struct InfoFile
{
    explicit InfoFile(const QStringList &lines)
    {
        path = files.absolute(QStringLiteral("summary.zlp"));
        writeProject(path, lines);
    }

    TreeFixture files;
    QString path;
};

QString rootLines(int number, const QString &source, const QString &target)
{
    return QStringLiteral("\r\n\r\nRoot %1:\r\n Source: %2\r\n Target: %3").arg(number).arg(source, target);
}

} // namespace

class ProjectInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void summarisesWithoutOpening();
    void description_data();
    void description();
    void readsOnce();
    void unreadableFile();
    void damagedProjectIsLeftOut_data();
    void damagedProjectIsLeftOut();
};

void ProjectInfoTest::summarisesWithoutOpening()
{
    ProjectFolders folders;
    InfoFile file(projectLines(folders));
    ModelEngine engine;
    cProjectInfo info;
    info.Load(&engine.front, file.path);

    QCOMPARE(info.FilePath(), file.path);
    const auto &jobs = info.Jobs();
    QCOMPARE(jobs.keys(), (QStringList{QStringLiteral("j1"), QStringLiteral("j7")}));
    QCOMPARE(jobs.item(1)->Name, QStringLiteral("Nightly"));
    QCOMPARE(jobs.item(2)->ID, 7);
    QVERIFY(jobs.item(1)->Tasks.isEmpty());
    QVERIFY(!jobs.item(1)->Project);
    QCOMPARE(info.Informations(), file.path + QStringLiteral("\r\n\r\nJobs: Nightly, Backup") +
                                      rootLines(1, folders.source1.path(), folders.target1.path()) +
                                      rootLines(2, folders.source2.path(), folders.target2.path()));

    // Nothing was created or connected.
    QVERIFY(engine.front.Roots.isEmpty());
    QCOMPARE(engine.front.NextRootID, 1000);
    QVERIFY(engine.front.Plugins.isEmpty());
}

void ProjectInfoTest::description_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("description");

    const QStringList root{"[Roots\\r1003]", "SourcePath=/data/a", "TargetPath=ftp://bob:s3cret@host/b",
                           "LastCompleteSync=1899/12/30 0:0:0", "LastPartialSync=1899/12/30 0:0:0"};
    const QStringList job{"[Jobs\\4]", "Name=Weekly"};
    QTest::newRow("no jobs") << QStringList{"CompatibleVersion=800"} + root
                             << rootLines(1, "/data/a", "ftp://host/b");
    QTest::newRow("no roots") << QStringList{"CompatibleVersion=800"} + job << "\r\n\r\nJobs: Weekly";
    QTest::newRow("another version") << QStringList{"CompatibleVersion=700"} + job + root
                                     << "\r\n\r\nJobs: Weekly" + rootLines(1, "/data/a", "ftp://host/b");
    QTest::newRow("no version") << job << "\r\n\r\nJobs: Weekly";
    QTest::newRow("empty") << QStringList{} << "";

    // A few jobs, as many as a short line holds, and a few roots, then how many more there are.
    QStringList jobs;
    for (int id = 1; id <= 10; ++id)
        jobs << QStringLiteral("[Jobs\\%1]").arg(id) << QStringLiteral("Name=Job %1").arg(id);
    QTest::newRow("ten jobs") << jobs
                              << "\r\n\r\nJobs: Job 1, Job 2, Job 3, Job 4, Job 5, Job 6, Job 7, Job 8 and 2 more";
    // The first name is shown however long it is.
    const QString longName =
        QStringLiteral("Mirror of the photos taken on the trip to the north, with the videos and the maps");
    QStringList longJobs;
    for (int id = 1; id <= 3; ++id)
        longJobs << QStringLiteral("[Jobs\\%1]").arg(id) << QStringLiteral("Name=") + longName;
    QTest::newRow("long job names") << longJobs << "\r\n\r\nJobs: " + longName + " and 2 more";
    QStringList roots;
    QString shown;
    for (int number = 1; number <= 6; ++number) {
        roots << QStringLiteral("[Roots\\r%1]").arg(1000 + number) << QStringLiteral("SourcePath=/s%1").arg(number)
              << QStringLiteral("TargetPath=/t%1").arg(number) << "LastCompleteSync=1899/12/30 0:0:0"
              << "LastPartialSync=1899/12/30 0:0:0";
        if (number <= 4)
            shown += rootLines(number, QStringLiteral("/s%1").arg(number), QStringLiteral("/t%1").arg(number));
    }
    QTest::newRow("six roots") << roots << shown + "\r\n\r\n2 more roots";
}

void ProjectInfoTest::description()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, description);
    InfoFile file(lines);
    ModelEngine engine;
    cProjectInfo info;
    info.Load(&engine.front, file.path);
    QCOMPARE(info.Informations(), file.path + description);
}

void ProjectInfoTest::readsOnce()
{
    InfoFile file({QStringLiteral("[Jobs\\1]"), QStringLiteral("Name=First")});
    ModelEngine engine;
    cProjectInfo info;
    info.Load(&engine.front, file.path);
    const auto *jobs = &info.Jobs();
    const QString description = info.Informations();

    writeProject(file.path, {QStringLiteral("[Jobs\\2]"), QStringLiteral("Name=Second")});
    QCOMPARE(&info.Jobs(), jobs);
    QCOMPARE(info.Jobs().keys(), QStringList{QStringLiteral("j1")});
    QCOMPARE(info.Informations(), description);
}

void ProjectInfoTest::unreadableFile()
{
    TreeFixture files;
    ModelEngine engine;
    cProjectInfo info;
    info.Load(&engine.front, files.absolute(QStringLiteral("missing.zlp")));
    QVERIFY(info.FilePath().isEmpty());
    QVERIFY(info.Jobs().isEmpty());
    QVERIFY(info.Informations().isEmpty());
}

void ProjectInfoTest::damagedProjectIsLeftOut_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("reason");

    QTest::newRow("job folder not a number")
        << QStringList{"[Jobs\\1]", "Name=A", "[Jobs\\x]", "Name=B"} << "job folder 'x' is not a job number";
    QTest::newRow("job folder with a leading zero")
        << QStringList{"[Jobs\\1]", "Name=A", "[Jobs\\07]", "Name=B"}
        << "job folder '07' is not a job number";
    QTest::newRow("task without number") << QStringList{"[Jobs\\1]", "Name=A", "[Jobs\\1\\Tasks\\1]", "ID=x"}
                                         << "task '1' of job 1 has no task number";
    QTest::newRow("root without target")
        << QStringList{"[Roots\\r1000]", "SourcePath=/a", "TargetPath=", "LastCompleteSync=1899/12/30 0:0:0",
                       "LastPartialSync=1899/12/30 0:0:0"}
        << "root 'r1000' has no source or target location";
    QTest::newRow("root without its dates")
        << QStringList{"[Roots\\r1000]", "SourcePath=/a", "TargetPath=/b"} << "root 'r1000' has no value 'LastCompleteSync'";
    QTest::newRow("key twice") << QStringList{"[Jobs\\1]", "Name=A", "Name=B"} << "it gives 'Jobs\\1\\Name' twice";
    QTest::newRow("task switch a word")
        << QStringList{"[Jobs\\1]", "Name=A", "[Jobs\\1\\Tasks\\1]", "ID=1", "Type=1", "Validated=1", "Enabled=abc",
                       "IsPreTask=0", "Roots="}
        << "its value 'Jobs\\1\\Tasks\\1\\Enabled' is 'abc', which is not a number";
    // "<cut>" ends the file inside its last line.
    QTest::newRow("cut short") << QStringList{"[Jobs\\1]", "Name=A", "<cut>"}
                               << "is damaged or incomplete: it ends "
                                  "inside a line";
}

void ProjectInfoTest::damagedProjectIsLeftOut()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, reason);
    const bool cut = lines.removeAll(QStringLiteral("<cut>")) > 0;
    InfoFile file(lines);
    if (cut)
        QVERIFY(QFile::resize(file.path, QFileInfo(file.path).size() - 4));
    ModelEngine engine;
    cProjectInfo info;
    info.Load(&engine.front, file.path);
    QVERIFY(info.Jobs().isEmpty());
    const QString description = info.Informations();
    QVERIFY2(description.startsWith(file.path + QStringLiteral("\r\n\r\n")), qPrintable(description));
    QVERIFY2(description.contains(reason), qPrintable(description));
    // Told once, however often the dialog asks.
    info.Jobs();
    const QStringList logged = engine.host.messages(LogErrors);
    QCOMPARE(logged.size(), 1);
    QVERIFY(logged.first().contains(file.path) && logged.first().contains(reason));
}

ZALTOR_TEST_MAIN(ProjectInfoTest)

#include "tst_projectinfo.moc"
