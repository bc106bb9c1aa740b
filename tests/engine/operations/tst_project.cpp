#include "ProjectFixture.h"

#include "engine/model/cIgnore.h"
#include "engine/model/cVirtualFolder.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cJobTask.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QMap>
#include <QSignalSpy>
#include <QTimer>

#include <optional>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// An engine whose first root number was used by a root that is gone again: the fixture's r1000
// becomes r1001, which is the old key of its second root.
struct ProjectEngine : ModelEngine
{
    ProjectEngine()
    {
        const cRootPtr used = root();
        front.RemoveRoot(used.get());
    }

    bool load(const QString &path) { return project->LoadSettings(&front, path); }
    QStringList rootKeys() const { return front.Roots.keys(); }
};

// The fixture's folders and its project file, with lines changed by the test.
struct ProjectFile
{
    explicit ProjectFile(const std::function<void(QStringList &)> &change = {})
    {
        lines = projectLines(folders);
        if (change)
            change(lines);
        path = files.absolute(QStringLiteral("fixture.zlp"));
        writeProject(path, lines);
    }

    // Replaces the line that begins with start (the first after the header, when one is given);
    // the line "-" removes it.
    static void replaceLine(QStringList &lines, const QString &start, const QString &line,
                            const QString &header = QString())
    {
        const qsizetype from = header.isEmpty() ? 0 : lines.indexOf(header);
        if (from < 0)
            QFAIL(qPrintable(QStringLiteral("no header ") + header));
        for (qsizetype i = from; i < lines.size(); ++i) {
            if (lines[i].startsWith(start)) {
                if (line == u"-")
                    lines.removeAt(i);
                else
                    lines[i] = line;
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no line ") + start));
    }

    ProjectFolders folders;
    TreeFixture files;
    QStringList lines;
    QString path;
};

// Every value of a store by its key path in lower case ("roots\r1001\sourcepath").
QMap<QString, QString> valuesOf(const IniFile &ini)
{
    QMap<QString, QString> values;
    for (const QString &folder : ini.Folders())
        for (const QString &name : ini.Keys(folder)) {
            const QString key = folder + u'\\' + name;
            values.insert((folder.isEmpty() ? name : key).toLower(), ini.Item(key));
        }
    return values;
}

QMap<QString, QString> valuesOfFile(const QString &path)
{
    IniFile ini;
    ini.Load(path);
    return valuesOf(ini);
}

} // namespace

class ProjectTest : public QObject
{
    Q_OBJECT

private slots:
    void loadRenumbersRootsAndEveryReference();
    void loadConnectsRootsAfterTheSignal();
    void eventsRunWhileTheFileIsRead();
    void saveWritesExactlyTheLoadedKeys();
    void loadSaveLoadGivesTheSameProject();
    void rootsOutOfKeyOrderLoadBackUnderTheirKeys();
    void damagedSubfolderNameMovesWithItsRoot_data();
    void damagedSubfolderNameMovesWithItsRoot();
    void damagedFileChangesNothing_data();
    void damagedFileChangesNothing();
    void readsValues_data();
    void readsValues();
    void commandTextFromTheOldFolderMovesOnSave();
    void syncTaskKeepsItsSpeedLimit_data();
    void syncTaskKeepsItsSpeedLimit();
    void ignoreEntriesBelowEveryRoot();
    void savingDropsWhatIsGone();
    void mappedFolderThatCannotAttachIsKept_data();
    void mappedFolderThatCannotAttachIsKept();
    void changeDetection();
    void fileNameAndFailedSave();
    void noPasswordInTheFile();
};

void ProjectTest::loadRenumbersRootsAndEveryReference()
{
    ProjectFile file;
    ProjectEngine engine;
    QVERIFY(engine.loaded);
    QCOMPARE(engine.front.NextRootID, 1001);
    QVERIFY2(engine.load(file.path), qPrintable(engine.project->LastError()));
    cProject &project = *engine.project;

    QCOMPARE(engine.rootKeys(), (QStringList{QStringLiteral("r1001"), QStringLiteral("r1002")}));
    const cRootPtr first = engine.front.Root(QStringLiteral("r1001"));
    const cRootPtr second = engine.front.Root(QStringLiteral("r1002"));
    QCOMPARE(first->SourcePlugin->InitialLocation(), file.folders.source1.path());
    QCOMPARE(second->TargetPlugin->InitialLocation(), file.folders.target2.path());
    QCOMPARE(first->LastCompleteSync, DateTime::fromParts(2024, 6, 1, 10, 0, 0));
    QCOMPARE(first->LastPartialSync, DateTime::fromParts(2024, 6, 2, 11, 30, 0));
    QVERIFY(second->LastCompleteSync.isZero());

    // Each root's folder holds its own values, its sync settings included, though r1001 was the
    // old key of the other root.
    const IniFile &ini = *project.INI;
    QCOMPARE(ini.Item(QStringLiteral("Roots\\r1001\\SourcePath")), file.folders.source1.path());
    QCOMPARE(ini.Item(QStringLiteral("Roots\\r1001\\SourceSync\\SyncOverwrite")), QStringLiteral("1"));
    QVERIFY(!ini.Exists(QStringLiteral("Roots\\r1001\\TargetSync\\Options")));
    QCOMPARE(ini.Item(QStringLiteral("Roots\\r1002\\SourcePath")), file.folders.source2.path());
    QCOMPARE(ini.Item(QStringLiteral("Roots\\r1002\\SyncDisabled")), QStringLiteral("1"));
    QCOMPARE(ini.Item(QStringLiteral("Roots\\r1002\\TargetSync\\Options")), QStringLiteral("9"));
    QVERIFY(!ini.Exists(QStringLiteral("Roots\\r1002\\SourceSync\\SyncOverwrite")));
    QCOMPARE(ini.SubFolders(QStringLiteral("Roots")),
             (QStringList{QStringLiteral("r1001"), QStringLiteral("r1002")}));

    // The mapped folder docs?old of the old r1000 is the child old of docs in r1001.
    QVERIFY(first->VirtualFolders->contains(QStringLiteral("s:r1001\\docs\\old")));
    const cVirtualFolderPtr mapped = first->VirtualFolders->item(QStringLiteral("s:r1001\\docs\\old"));
    QCOMPARE(mapped->Name, QStringLiteral("old"));
    QCOMPARE(mapped->Plugin->InitialLocation(), file.folders.mapped.path());
    QVERIFY(mapped->Plugin->Properties().ID.startsWith(QStringLiteral("v1001-")));
    QCOMPARE(first->NextVirtualPluginID, 1001);

    // References follow their roots; those to keys that are no roots of the file are gone.
    QCOMPARE(project.IgnoreRelativePaths.keys(),
             (QStringList{QStringLiteral("r1001\\docs\\old.txt"), QStringLiteral("r1002\\cache"),
                          QStringLiteral("r1002\\tmp")}));
    QCOMPARE(ini.Item(QStringLiteral("Ignore\\RelativePaths")),
             QStringLiteral("r1001\\docs\\old.txt|r1002\\cache|r1002\\tmp"));
    QVERIFY(project.IgnoreEnabled);
    QVERIFY(engine.front.Ignore->Enabled());
    QVERIFY(engine.front.Ignore->IsIgnored(QStringLiteral("cache"), QStringLiteral("r1002\\cache")));
    QVERIFY(engine.front.Ignore->IsIgnored(QStringLiteral("a.tmp"), QStringLiteral("r1001\\a.tmp")));

    // Options.
    QCOMPARE(project.FileCompatibleVersion, 800);
    QCOMPARE(project.SpeedLimit, 120);
    QVERIFY(project.SpeedLimitEnabled);
    QCOMPARE(project.CompareFilter, 2);
    QCOMPARE(project.CompareOptions, 5);
    QVERIFY(project.SyncAutoApplySettings);
    QVERIFY(project.SyncStopOnErrors);
    QVERIFY(!project.SyncSystemCopy);
    QVERIFY(project.SyncCreateEmptyFolders);
    QVERIFY(project.CopyFileAttributes);
    QCOMPARE(project.TimeShiftingSeconds, 3600);
    QCOMPARE(project.TimeShiftingType, qint32(ShiftingAddSource));
    QVERIFY(!project.BehaviourDisablePlaceHolders);
    QCOMPARE(project.IgnoreNames.keys(), (QStringList{QStringLiteral("Thumbs.db"), QStringLiteral(".git")}));

    // Jobs and tasks in file order with their IDs and settings.
    QCOMPARE(project.Jobs.keys(), (QStringList{QStringLiteral("j1"), QStringLiteral("j7")}));
    const cJobPtr nightly = project.Jobs.item(QStringLiteral("j1"));
    QCOMPARE(nightly->Name, QStringLiteral("Nightly"));
    QCOMPARE(nightly->Project, &project);
    QCOMPARE(nightly->LastCompleted, DateTime::fromParts(2024, 6, 3, 4, 5, 6));
    QCOMPARE(nightly->LastStarted, DateTime::fromParts(2024, 6, 3, 4, 0, 0));
    QVERIFY(nightly->Hidden);
    QCOMPARE(nightly->Priority, -32768);
    QCOMPARE(nightly->CommandLineErrorHandlingMode, qint32(TaskErrorHandlingIgnore));
    QCOMPARE(nightly->Tasks.keys(), (QStringList{QStringLiteral("t4"), QStringLiteral("t2")}));
    const cJobTaskPtr mirror = nightly->Tasks.item(1);
    QCOMPARE(mirror->Name, QStringLiteral("Mirror"));
    QCOMPARE(mirror->Job, nightly.get());
    QCOMPARE(mirror->Interface, &engine.front);
    QCOMPARE(mirror->Behaviour(), qint32(TaskJobMode));
    QCOMPARE(mirror->TaskType, qint32(TaskSync));
    QCOMPARE(mirror->CompareFilter, 1);
    QCOMPARE(mirror->CopyOptions, 2);
    QCOMPARE(mirror->TaggingOptions, 3);
    QCOMPARE(mirror->ContextDate1, DateTime::fromParts(2024, 5, 1));
    QVERIFY(mirror->Validated && mirror->Enabled && !mirror->IsPreLoadTask);
    QCOMPARE(mirror->SourceSyncOptions, 7);
    QCOMPARE(mirror->SourceBackupDestination, file.folders.mapped.path());
    QCOMPARE(mirror->TargetSyncOptions, 1);
    QCOMPARE(mirror->dcTaskRootKeys.keys(), (QStringList{QStringLiteral("r1002"), QStringLiteral("r1001")}));
    QCOMPARE(ini.Item(QStringLiteral("Jobs\\1\\Tasks\\1\\Roots")), QStringLiteral("r1002|r1001"));
    const cJobTaskPtr mount = nightly->Tasks.item(2);
    QCOMPARE(mount->TaskType, qint32(TaskCommandLine));
    QCOMPARE(mount->Settings, QStringLiteral("mount /mnt/a\r\nls %SOURCE%"));
    QVERIFY(mount->Asynchronous && mount->IsPreLoadTask && !mount->Enabled);
    QVERIFY(mount->dcTaskRootKeys.isEmpty());
    QCOMPARE(project.Jobs.item(QStringLiteral("j7"))->Tasks.item(1)->dcTaskRootKeys.keys(),
             QStringList{QStringLiteral("r1002")});

    QVERIFY(project.Loaded);
    QVERIFY(!project.IsChanged());
}

void ProjectTest::loadConnectsRootsAfterTheSignal()
{
    ProjectFile file;
    ProjectEngine engine;
    QStringList order;
    connect(engine.project.get(), &cProject::OnBeforeLoad, this,
            [&](const QString &path) { order.append(QStringLiteral("load ") + path); });
    connect(engine.project.get(), &cProject::OnBeforeConnectRoots, this, [&] {
        // The jobs are there for the tasks run before connecting; the roots are not connected yet.
        QString state = QStringLiteral("connect roots, jobs %1").arg(engine.project->Jobs.count());
        for (const cRootPtr &root : engine.front.Roots)
            state += QStringLiteral(", %1 %2 %3")
                         .arg(root->Key())
                         .arg(root->Connected() ? QStringLiteral("connected") : QStringLiteral("unconnected"))
                         .arg(root->RootType());
        order.append(state);
    });
    QVERIFY(engine.load(file.path));
    QCOMPARE(order,
             (QStringList{QStringLiteral("load ") + file.path,
                          QStringLiteral("connect roots, jobs 2, r1001 unconnected %1, r1002 unconnected %1")
                              .arg(qint32(RootVirtual))}));
    for (const cRootPtr &root : engine.front.Roots) {
        QVERIFY(root->Connected());
        QCOMPARE(root->RootType(), qint32(RootDisplay));
    }
    QVERIFY(engine.host.roots.contains(engine.front.Root(QStringLiteral("r1001")).get()));
}

// The window answers while the file is read, and finds the engine as it was before the load.
void ProjectTest::eventsRunWhileTheFileIsRead()
{
    ProjectFile file;
    ProjectEngine engine;
    const QStringList before = engine.rootKeys();
    std::optional<QStringList> seen;
    QTimer::singleShot(0, this, [&] { seen = engine.rootKeys(); });
    QVERIFY(engine.load(file.path));
    QVERIFY(seen.has_value());
    QCOMPARE(*seen, before);
    QCOMPARE(engine.project->Jobs.count(), 2);
}

void ProjectTest::saveWritesExactlyTheLoadedKeys()
{
    ProjectFile file;
    ProjectEngine engine;
    QVERIFY(engine.load(file.path));
    const QString saved = file.files.absolute(QStringLiteral("saved.zlp"));
    QVERIFY2(engine.project->WriteSettings(saved), qPrintable(engine.project->LastError()));

    // The file's own values under the new root keys, the rewritten references, and the stop-on-
    // errors switch the load put in: nothing else, and nothing of them missing.
    QMap<QString, QString> expected;
    const QMap<QString, QString> original = valuesOfFile(file.path);
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        QString key = it.key();
        if (key.startsWith(QStringLiteral("roots\\r1001")))
            key.replace(0, 11, QStringLiteral("roots\\r1002"));
        else if (key.startsWith(QStringLiteral("roots\\r1000")))
            key.replace(0, 11, QStringLiteral("roots\\r1001"));
        expected.insert(key, it.value());
    }
    expected[QStringLiteral("ignore\\relativepaths")] =
        QStringLiteral("r1001\\docs\\old.txt|r1002\\cache|r1002\\tmp");
    expected[QStringLiteral("jobs\\1\\tasks\\1\\roots")] = QStringLiteral("r1002|r1001");
    expected[QStringLiteral("jobs\\7\\tasks\\1\\roots")] = QStringLiteral("r1002");
    expected[QStringLiteral("sync\\stoponerrors")] = QStringLiteral("1");
    QCOMPARE(valuesOfFile(saved), expected);

    // The text: UTF-16, top-level values first, the file's own order, the moved roots last.
    const QString text = readProject(saved);
    QVERIFY(text.startsWith(
        QStringLiteral("CompatibleVersion=800\r\nSpeedLimit=120\r\nSpeedLimitEnabled=1\r\n\r\n"
                       "[Behaviour]\r\n")));
    QVERIFY(text.indexOf(QStringLiteral("[Custom]\r\nKeep=yes\r\n")) > 0);
    QVERIFY(text.indexOf(QStringLiteral("[Jobs\\7\\Tasks\\1]")) <
            text.indexOf(QStringLiteral("[Roots\\r1001]")));
    QVERIFY(text.indexOf(QStringLiteral("[Roots\\r1001]")) < text.indexOf(QStringLiteral("[Roots\\r1002]")));
    QVERIFY(text.contains(QStringLiteral("Settings=mount /mnt/a\rls %SOURCE%\r\n")));
    QVERIFY(!engine.project->IsChanged());
}

void ProjectTest::loadSaveLoadGivesTheSameProject()
{
    ProjectFile file;
    ProjectEngine first;
    QVERIFY(first.load(file.path));
    const QString once = file.files.absolute(QStringLiteral("once.zlp"));
    QVERIFY(first.project->WriteSettings(once));

    // A second engine that used the same numbers reads it back to the same roots and writes the
    // same file.
    ProjectEngine second;
    QVERIFY2(second.load(once), qPrintable(second.project->LastError()));
    QVERIFY(!second.project->IsChanged());
    QCOMPARE(second.rootKeys(), first.rootKeys());
    const QString twice = file.files.absolute(QStringLiteral("twice.zlp"));
    QVERIFY(second.project->WriteSettings(twice));
    QCOMPARE(readProject(twice), readProject(once));

    // A fresh engine gives other numbers; the references follow again.
    ModelEngine fresh;
    fresh.front.NextRootID = 1500;
    QVERIFY(fresh.project->LoadSettings(&fresh.front, once));
    QCOMPARE(fresh.front.Roots.keys(), (QStringList{QStringLiteral("r1500"), QStringLiteral("r1501")}));
    QCOMPARE(fresh.project->IgnoreRelativePaths.keys(),
             (QStringList{QStringLiteral("r1500\\docs\\old.txt"), QStringLiteral("r1501\\cache"),
                          QStringLiteral("r1501\\tmp")}));
    QCOMPARE(fresh.project->Jobs.item(1)->Tasks.item(1)->dcTaskRootKeys.keys(),
             (QStringList{QStringLiteral("r1501"), QStringLiteral("r1500")}));
    QVERIFY(fresh.front.Root(QStringLiteral("r1500"))
                ->VirtualFolders->contains(QStringLiteral("s:r1500\\docs\\old")));
}

void ProjectTest::rootsOutOfKeyOrderLoadBackUnderTheirKeys()
{
    // A file whose roots stand against the order of their keys: the first load numbers them in
    // file order, and a save writes numbers that load back to themselves, each with its own
    // locations and the task's reference.
    ProjectFolders folders;
    TreeFixture files;
    const QString path = files.absolute(QStringLiteral("swapped.zlp"));
    const auto root = [](const QString &key, const TestSide &source, const TestSide &target) {
        return QStringList{QStringLiteral("[Roots\\") + key + u']', QStringLiteral("SourcePath=") + source.path(),
                           QStringLiteral("TargetPath=") + target.path(),
                           QStringLiteral("LastCompleteSync=1899/12/30 0:0:0"),
                           QStringLiteral("LastPartialSync=1899/12/30 0:0:0")};
    };
    const QStringList job{QStringLiteral("CompatibleVersion=800"), QStringLiteral("[Jobs\\1]"),
                          QStringLiteral("Name=Photos"),          QStringLiteral("[Jobs\\1\\Tasks\\1]"),
                          QStringLiteral("ID=1"),                 QStringLiteral("Type=1"),
                          QStringLiteral("Validated=1"),          QStringLiteral("Enabled=1"),
                          QStringLiteral("IsPreTask=0"),          QStringLiteral("Roots=r1002")};
    QVERIFY(writeProject(path, job + root(QStringLiteral("r1002"), folders.source2, folders.target2) +
                                   root(QStringLiteral("r1001"), folders.source1, folders.target1)));
    const auto sources = [](const ModelEngine &engine) {
        QStringList found;
        for (const cRootPtr &each : engine.front.Roots)
            found.append(each->Key() + u'=' + each->SourcePlugin->InitialLocation());
        return found;
    };
    const QStringList numbered{QStringLiteral("r1000=") + folders.source2.path(),
                               QStringLiteral("r1001=") + folders.source1.path()};
    QString previous = path;
    QMap<QString, QString> saved;
    for (const QString &name : {QStringLiteral("once.zlp"), QStringLiteral("twice.zlp")}) {
        ModelEngine engine;
        QVERIFY2(engine.project->LoadSettings(&engine.front, previous), qPrintable(engine.project->LastError()));
        QCOMPARE(sources(engine), numbered);
        QCOMPARE(engine.project->Jobs.item(1)->Tasks.item(1)->dcTaskRootKeys.keys(),
                 QStringList{QStringLiteral("r1000")});
        previous = files.absolute(name);
        QVERIFY(engine.project->WriteSettings(previous));
        if (!saved.isEmpty())
            QCOMPARE(valuesOfFile(previous), saved);
        saved = valuesOfFile(previous);
    }
}

void ProjectTest::damagedSubfolderNameMovesWithItsRoot_data()
{
    // The "V" of the first root's mapped folders, hit in the UTF-16 file: a surrogate without its
    // other half.
    QTest::addColumn<QChar>("hit");
    QTest::newRow("a lone low surrogate") << QChar(0xDC56);
    QTest::newRow("a lone high surrogate") << QChar(0xD856);
}

void ProjectTest::damagedSubfolderNameMovesWithItsRoot()
{
    // The loader renumbers the root: its subfolder of the damaged name moves with it, so the
    // project, saved, loads again.
    QFETCH(QChar, hit);
    const QString damaged = QStringLiteral("irtualFolders\\Source");
    ProjectFile file([&](QStringList &lines) {
        ProjectFile::replaceLine(lines, QStringLiteral("[Roots\\r1000\\VirtualFolders\\Source]"),
                                 QStringLiteral("[Roots\\r1000\\") + hit + damaged + u']');
    });
    ProjectEngine first;
    QVERIFY(first.load(file.path));
    const QString once = file.files.absolute(QStringLiteral("once.zlp"));
    QVERIFY(first.project->WriteSettings(once));
    ProjectEngine second;
    QVERIFY2(second.load(once), qPrintable(second.project->LastError()));
    // The file's r1000 became r1001.
    QCOMPARE(valuesOfFile(once).value((QStringLiteral("Roots\\r1001\\") + hit + damaged + QStringLiteral("\\docs?old")).toLower()),
             file.folders.mapped.path());
}

void ProjectTest::damagedFileChangesNothing_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");

    QTest::newRow("older version") << QString() << "CompatibleVersion="
                                   << "CompatibleVersion=700"
                                   << "not compatible with the current version";
    QTest::newRow("no version") << QString() << "CompatibleVersion="
                                << "-"
                                << "not compatible with the current version";
    QTest::newRow("job folder not a number") << QString() << "[Jobs\\7]"
                                             << "[Jobs\\seven]"
                                             << "job folder 'seven' is not a job number";
    QTest::newRow("job folder a fraction") << QString() << "[Jobs\\7]"
                                           << "[Jobs\\7.5]"
                                           << "job folder '7.5' is not a job number";
    QTest::newRow("job folder with a leading zero") << QString() << "[Jobs\\7]"
                                                    << "[Jobs\\07]"
                                                    << "job folder '07' is not a job number";
    QTest::newRow("job folder with a sign") << QString() << "[Jobs\\7]"
                                            << "[Jobs\\-5]"
                                            << "job folder '-5' is not a job number";
    QTest::newRow("task ID not a number") << "[Jobs\\1\\Tasks\\2]"
                                          << "ID="
                                          << "ID=two"
                                          << "task '2' of job 1 has no task number";
    QTest::newRow("task without ID") << "[Jobs\\1\\Tasks\\2]"
                                     << "ID="
                                     << "-"
                                     << "task '2' of job 1 has no task number";
    QTest::newRow("task ID twice") << "[Jobs\\1\\Tasks\\2]"
                                   << "ID="
                                   << "ID=4"
                                   << "job 1 holds task 4 twice";
    QTest::newRow("root folder not a root key") << QString() << "[Roots\\r1001]"
                                                << "[Roots\\r10001]"
                                                << "root folder 'r10001' is not a root key";
    QTest::newRow("root without target") << "[Roots\\r1001]"
                                         << "TargetPath="
                                         << "TargetPath="
                                         << "root 'r1001' has no source or target location";
    QTest::newRow("root without its target value") << "[Roots\\r1001]"
                                                   << "TargetPath="
                                                   << "-"
                                                   << "root 'r1001' has no value 'TargetPath'";
    // The program writes a root's locations and dates together, a task's switches and roots with
    // it, and every key and section once.
    QTest::newRow("root without a date") << "[Roots\\r1001]"
                                         << "LastPartialSync="
                                         << "-"
                                         << "root 'r1001' has no value 'LastPartialSync'";
    QTest::newRow("task without its roots") << "[Jobs\\1\\Tasks\\2]"
                                            << "Roots="
                                            << "-"
                                            << "task '2' of job 1 has no value 'Roots'";
    QTest::newRow("task naming a root the file lacks") << "[Jobs\\1\\Tasks\\1]"
                                                      << "Roots="
                                                      << "Roots=r1001|r1009|r1000"
                                                      << "task '1' of job 1 names root 'r1009', which the file "
                                                         "doesn't hold";
    QTest::newRow("sync task without its target options") << "[Jobs\\1\\Tasks\\1\\TargetSync]"
                                                          << "Options="
                                                          << "-"
                                                          << "task '1' of job 1 has no value 'TargetSync\\Options'";
    QTest::newRow("task without its switch") << "[Jobs\\7\\Tasks\\1]"
                                             << "Enabled="
                                             << "-"
                                             << "task '1' of job 7 has no value 'Enabled'";
    QTest::newRow("key twice") << "[Roots\\r1001]"
                               << "SyncDisabled="
                               << "targetpath=/elsewhere"
                               << "it gives 'Roots\\r1001\\targetpath' twice";
    QTest::newRow("section twice") << QString() << "[Roots\\r1001]"
                                   << "[Roots\\R1000]"
                                   << "it gives '[Roots\\R1000]' twice";
    // A file that stops inside its last line was cut short (a full disk, a copy that stopped).
    QTest::newRow("cut short") << QString() << QString() << "<cut>"
                               << "' is damaged or incomplete: it ends inside a line";
    // A value that reads as no number, or as one beyond 32 bits, would be taken as 0: of each
    // kind of value the loader reads.
    QTest::newRow("limit not a number") << QString() << "SpeedLimit="
                                        << "SpeedLimit=12k"
                                        << "its value 'SpeedLimit' is '12k', which is not a number";
    QTest::newRow("compare options beyond 32 bits") << "[Compare]"
                                                    << "Options="
                                                    << "Options=4294967305"
                                                    << "its value 'Compare\\Options' is '4294967305'";
    QTest::newRow("project switch a word") << "[Sync]"
                                           << "SystemCopy="
                                           << "SystemCopy=yes"
                                           << "its value 'Sync\\SystemCopy' is 'yes'";
    QTest::newRow("root switch a word") << "[Roots\\r1001]"
                                        << "SyncDisabled="
                                        << "SyncDisabled=abc"
                                        << "its value 'Roots\\r1001\\SyncDisabled' is 'abc'";
    QTest::newRow("root's sync switch a word") << "[Roots\\r1000\\SourceSync]"
                                               << "SyncOverwrite="
                                               << "SyncOverwrite=on"
                                               << "its value 'Roots\\r1000\\SourceSync\\SyncOverwrite' is 'on'";
    QTest::newRow("job switch a word") << "[Jobs\\7]"
                                       << "Hidden="
                                       << "Hidden=yes"
                                       << "its value 'Jobs\\7\\Hidden' is 'yes'";
    // A switch is written 1 or 0: a word, even one that reads as a yes or no elsewhere, is no
    // number either.
    QTest::newRow("switch True") << "[Behaviour]"
                                 << "DisablePlaceHolders="
                                 << "DisablePlaceHolders=True"
                                 << "its value 'Behaviour\\DisablePlaceHolders' is 'True'";
    QTest::newRow("job switch false") << "[Jobs\\7]"
                                      << "Hidden="
                                      << "Hidden=false"
                                      << "its value 'Jobs\\7\\Hidden' is 'false'";
    QTest::newRow("job number a word") << "[Jobs\\1]"
                                       << "Priority="
                                       << "Priority=high"
                                       << "its value 'Jobs\\1\\Priority' is 'high'";
    QTest::newRow("task type with letters") << "[Jobs\\7\\Tasks\\1]"
                                            << "Type="
                                            << "Type=1st"
                                            << "its value 'Jobs\\7\\Tasks\\1\\Type' is '1st'";
    QTest::newRow("task switch empty") << "[Jobs\\7\\Tasks\\1]"
                                       << "Enabled="
                                       << "Enabled="
                                       << "its value 'Jobs\\7\\Tasks\\1\\Enabled' is ''";
    QTest::newRow("task options in hexadecimal") << "[Jobs\\1\\Tasks\\2]"
                                                 << "CopyOptions="
                                                 << "CopyOptions=0x02"
                                                 << "its value 'Jobs\\1\\Tasks\\2\\CopyOptions' is '0x02'";
    QTest::newRow("command's switch a word") << "[Jobs\\1\\Tasks\\2]"
                                             << "Asynchronous="
                                             << "Asynchronous=later"
                                             << "its value 'Jobs\\1\\Tasks\\2\\Asynchronous' is 'later'";
    QTest::newRow("sync task's limit a word") << "[Jobs\\1\\Tasks\\1]"
                                              << "Settings="
                                              << "SpeedLimit=fast"
                                              << "its value 'Jobs\\1\\Tasks\\1\\SpeedLimit' is 'fast'";
    QTest::newRow("sync options a word") << "[Jobs\\1\\Tasks\\1\\TargetSync]"
                                         << "Options="
                                         << "Options=abc"
                                         << "its value 'Jobs\\1\\Tasks\\1\\TargetSync\\Options' is 'abc'";
    // The engine can't make the second root: the first, made already, goes again.
    QTest::newRow("root the engine refuses") << "[Roots\\r1001]"
                                             << "SourcePath="
                                             << "SourcePath=img://disk/a"
                                             << "Root 'r1001' of the project could not be created";
}

void ProjectTest::damagedFileChangesNothing()
{
    QFETCH(QString, header);
    QFETCH(QString, start);
    QFETCH(QString, line);
    QFETCH(QString, reason);
    ProjectFile file([&](QStringList &lines) {
        if (line != u"<cut>")
            ProjectFile::replaceLine(lines, start, line, header);
    });
    if (line == u"<cut>")
        QVERIFY(QFile::resize(file.path, QFileInfo(file.path).size() - 6));
    ProjectEngine engine;
    const qsizetype plugins = engine.front.Plugins.count();
    QSignalSpy connecting(engine.project.get(), &cProject::OnBeforeConnectRoots);

    QVERIFY(!engine.load(file.path));
    QVERIFY2(engine.project->LastError().contains(reason), qPrintable(engine.project->LastError()));
    QVERIFY(engine.front.Roots.isEmpty());
    QCOMPARE(engine.front.NextRootID, 1001);
    QCOMPARE(engine.front.Plugins.count(), plugins);
    QCOMPARE(connecting.count(), 0);
    const cProject &project = *engine.project;
    QVERIFY(!project.Loaded);
    QVERIFY(project.Jobs.isEmpty());
    QVERIFY(project.INI->File.isEmpty());
    QVERIFY(project.INI->Folders().size() <= 1);
    QCOMPARE(project.SpeedLimit, 0);
    QCOMPARE(project.CompareOptions, 8);
    QVERIFY(project.IgnoreRelativePaths.isEmpty());
    QVERIFY(!engine.front.Ignore->Enabled());
    QCOMPARE(project.DisplayName(), QStringLiteral(">new project<"));

    // The engine goes on as before: the next root takes the first free number.
    QCOMPARE(engine.root()->Key(), QStringLiteral("r1001"));
}

void ProjectTest::readsValues_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    const QString job = QStringLiteral("[Jobs\\3]");
    const QString task = QStringLiteral("[Jobs\\3\\Tasks\\1]");
    QTest::newRow("compare options missing") << QStringList() << "CompareOptions"
                                             << "9";
    QTest::newRow("compare options 0") << QStringList{"[Compare]", "Options=0"} << "CompareOptions"
                                       << "9";
    QTest::newRow("compare options kept") << QStringList{"[Compare]", "Options=17"} << "CompareOptions"
                                          << "17";
    QTest::newRow("stop on errors missing") << QStringList() << "SyncStopOnErrors"
                                            << "1";
    QTest::newRow("stop on errors off") << QStringList{"[Sync]", "StopOnErrors=0"} << "SyncStopOnErrors"
                                        << "0";
    QTest::newRow("placeholders 2") << QStringList{"[Behaviour]", "DisablePlaceHolders=2"}
                                    << "DisablePlaceHolders"
                                    << "0";
    QTest::newRow("placeholders 1") << QStringList{"[Behaviour]", "DisablePlaceHolders=1"}
                                    << "DisablePlaceHolders"
                                    << "1";
    QTest::newRow("placeholders -1") << QStringList{"[Behaviour]", "DisablePlaceHolders=-1"}
                                     << "DisablePlaceHolders"
                                     << "1";
    QTest::newRow("flag -1") << QStringList{job, "Hidden=-1"} << "Hidden"
                             << "1";
    QTest::newRow("date") << QStringList{job, "LastStarted=2024/2/29 23:59:58"} << "LastStarted"
                          << "2024/2/29 23:59:58";
    QTest::newRow("date that doesn't exist")
        << QStringList{job, "LastStarted=2023/2/29 1:2:3"} << "LastStarted"
        << "1899/12/30 0:0:0";
    QTest::newRow("date in a local form") << QStringList{job, "LastStarted=29.02.2024 10:00"} << "LastStarted"
                                          << "1899/12/30 0:0:0";
    QTest::newRow("empty list entries") << QStringList{"[Ignore]", "Names=|a||b|"} << "IgnoreNames"
                                        << "a|b";
    QTest::newRow("list entries twice")
        << QStringList{"[Ignore]", "Patterns=.tmp>|.TMP>|.bak>"} << "IgnorePatterns"
        << ".tmp>|.bak>";
    // What the program writes for every task, beside the values under test.
    const QStringList command{task, "ID=1", "Type=5", "Validated=1", "Enabled=1", "IsPreTask=0", "Roots="};
    QTest::newRow("multi-line text") << command + QStringList{"Settings=a\rb\r\rc"} << "TaskSettings"
                                     << "a\r\nb\r\n\r\nc";
    QTest::newRow("text missing") << command << "TaskSettings"
                                  << "";
}

void ProjectTest::readsValues()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    TreeFixture files;
    const QString path = files.absolute(QStringLiteral("values.zlp"));
    QVERIFY(writeProject(path, QStringList{QStringLiteral("CompatibleVersion=800")} + lines));
    ModelEngine engine;
    QVERIFY2(engine.project->LoadSettings(&engine.front, path), qPrintable(engine.project->LastError()));
    const cProject &project = *engine.project;
    const auto job = [&] { return project.Jobs.item(QStringLiteral("j3")); };
    const QMap<QString, std::function<QString()>> values{
        {QStringLiteral("CompareOptions"), [&] { return QString::number(project.CompareOptions); }},
        {QStringLiteral("SyncStopOnErrors"), [&] { return QString::number(project.SyncStopOnErrors); }},
        {QStringLiteral("DisablePlaceHolders"),
         [&] { return QString::number(project.BehaviourDisablePlaceHolders); }},
        {QStringLiteral("SpeedLimit"), [&] { return QString::number(project.SpeedLimit); }},
        {QStringLiteral("Hidden"), [&] { return QString::number(job()->Hidden); }},
        {QStringLiteral("LastStarted"), [&] { return job()->LastStarted.toStoredText(); }},
        {QStringLiteral("IgnoreNames"), [&] { return project.IgnoreNames.keys().join(u'|'); }},
        {QStringLiteral("IgnorePatterns"), [&] { return project.IgnorePatterns.keys().join(u'|'); }},
        {QStringLiteral("TaskSettings"), [&] { return job()->Tasks.item(1)->Settings; }},
    };
    QCOMPARE(values.value(value)(), expected);
}

void ProjectTest::syncTaskKeepsItsSpeedLimit_data()
{
    // The task's line (empty: none), the limit it runs at ("project": the project's), and its line
    // once saved (empty: none).
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("saved");
    QTest::newRow("none, as earlier versions wrote it") << ""
                                                        << "project"
                                                        << "";
    QTest::newRow("its own") << "SpeedLimit=20"
                             << "20"
                             << "20";
    QTest::newRow("its own: no limit") << "SpeedLimit=0"
                                       << "0"
                                       << "0";
}

// A sync task's limit is stored with it, "no limit" apart from none.
void ProjectTest::syncTaskKeepsItsSpeedLimit()
{
    QFETCH(QString, line);
    QFETCH(QString, limit);
    QFETCH(QString, saved);
    ProjectFile file([&line](QStringList &lines) {
        if (!line.isEmpty())
            lines.insert(lines.indexOf(QStringLiteral("[Jobs\\1\\Tasks\\1\\SourceSync]")), line);
        // A task of another type has nothing to keep.
        lines.insert(lines.indexOf(QStringLiteral("[Jobs\\7]")), QStringLiteral("SpeedLimit=30"));
    });
    ProjectEngine engine;
    QVERIFY2(engine.load(file.path), qPrintable(engine.project->LastError()));
    const cJobTaskPtr mirror = engine.project->Jobs.item(QStringLiteral("j1"))->Tasks.item(1);
    QCOMPARE(mirror->hasOwnSpeedLimit(), limit != u"project");
    if (mirror->hasOwnSpeedLimit())
        QCOMPARE(QString::number(mirror->SpeedLimit), limit);

    const QString path = file.files.absolute(QStringLiteral("saved.zlp"));
    engine.project->Jobs.item(QStringLiteral("j1"))->Name = QStringLiteral("Renamed");
    QVERIFY(engine.project->WriteSettings(path));
    const QMap<QString, QString> values = valuesOfFile(path);
    QCOMPARE(values.value(QStringLiteral("jobs\\1\\tasks\\1\\speedlimit")), saved);
    QCOMPARE(values.contains(QStringLiteral("jobs\\1\\tasks\\1\\speedlimit")), !saved.isEmpty());
    QVERIFY(!values.contains(QStringLiteral("jobs\\1\\tasks\\2\\speedlimit")));
}

// Relative ignore paths typed below every root keep their form through loading and saving, and
// match below each root; those of a root follow its new key.
void ProjectTest::ignoreEntriesBelowEveryRoot()
{
    ProjectFile file([](QStringList &lines) {
        ProjectFile::replaceLine(
            lines, QStringLiteral("RelativePaths="),
            QStringLiteral("RelativePaths=\\docs\\d1.txt|r1000\\docs\\old.txt|\\Recycled"));
    });
    ProjectEngine engine;
    QVERIFY(engine.load(file.path));
    QCOMPARE(engine.project->IgnoreRelativePaths.keys(),
             (QStringList{QStringLiteral("\\docs\\d1.txt"), QStringLiteral("r1001\\docs\\old.txt"),
                          QStringLiteral("\\Recycled")}));
    const cIgnore &ignore = *engine.front.Ignore;
    for (const QString &root : {QStringLiteral("r1001"), QStringLiteral("r1002")}) {
        QVERIFY(ignore.IsIgnored(QStringLiteral("d1.txt"), root + QStringLiteral("\\docs\\d1.txt")));
        QVERIFY(ignore.IsIgnored(QStringLiteral("Recycled"), root + QStringLiteral("\\Recycled")));
        QVERIFY(!ignore.IsIgnored(QStringLiteral("d1.txt"), root + QStringLiteral("\\d1.txt")));
        QVERIFY(!ignore.IsIgnored(QStringLiteral("d1.txt"), root + QStringLiteral("\\other\\docs\\d1.txt")));
    }
    QVERIFY(ignore.IsIgnored(QStringLiteral("old.txt"), QStringLiteral("r1001\\docs\\old.txt")));
    QVERIFY(!ignore.IsIgnored(QStringLiteral("old.txt"), QStringLiteral("r1002\\docs\\old.txt")));

    const QString path = file.files.absolute(QStringLiteral("saved.zlp"));
    QVERIFY(engine.project->WriteSettings(path));
    QCOMPARE(valuesOfFile(path).value(QStringLiteral("ignore\\relativepaths")),
             QStringLiteral("\\docs\\d1.txt|r1001\\docs\\old.txt|\\Recycled"));
}

void ProjectTest::commandTextFromTheOldFolderMovesOnSave()
{
    // Older files kept a command-line task's text in its TargetSync folder.
    ProjectFile file([](QStringList &lines) {
        const qsizetype at = lines.indexOf(QStringLiteral("[Jobs\\7]"));
        lines.insert(at, QStringLiteral("[Jobs\\1\\Tasks\\2\\TargetSync]"));
        lines.insert(at + 1, QStringLiteral("Settings=echo old\rdone"));
        lines.insert(at + 2, QStringLiteral("Asynchronous=0"));
    });
    ProjectEngine engine;
    QVERIFY(engine.load(file.path));
    const cJobTaskPtr mount = engine.project->Jobs.item(1)->Tasks.item(2);
    QCOMPARE(mount->Settings, QStringLiteral("echo old\r\ndone"));
    QVERIFY(!mount->Asynchronous);
    QVERIFY(engine.project->IsChanged());

    QVERIFY(engine.project->WriteSettings());
    const QMap<QString, QString> saved = valuesOfFile(file.path);
    QCOMPARE(saved.value(QStringLiteral("jobs\\1\\tasks\\2\\settings")), QStringLiteral("echo old\rdone"));
    QCOMPARE(saved.value(QStringLiteral("jobs\\1\\tasks\\2\\asynchronous")), QStringLiteral("0"));
    QVERIFY(!saved.contains(QStringLiteral("jobs\\1\\tasks\\2\\targetsync\\settings")));
    QVERIFY(!saved.contains(QStringLiteral("jobs\\1\\tasks\\2\\targetsync\\asynchronous")));
}

void ProjectTest::savingDropsWhatIsGone()
{
    ProjectFile file;
    ProjectEngine engine;
    QVERIFY(engine.load(file.path));
    cProject &project = *engine.project;

    // Detach the mapped folder and remove the second root.
    const cRootPtr first = engine.front.Root(QStringLiteral("r1001"));
    first->RemoveVirtualFolder(nullptr, 1, QStringLiteral("s:r1001\\docs\\old"));
    engine.front.RemoveRoot(engine.front.Root(QStringLiteral("r1002")).get());
    // Delete job 7 and add job 8 with a task: as many jobs as before.
    project.Jobs.remove(QStringLiteral("j7"));
    auto added = std::make_shared<cJob>();
    added->ID = 8;
    added->Name = QStringLiteral("Added");
    added->Project = &project;
    added->AddNewTask();
    project.Jobs.add(added->Key(), added);
    // The sync task becomes a compare task.
    project.Jobs.item(QStringLiteral("j1"))->Tasks.item(1)->TaskType = TaskCompare;
    QVERIFY(project.IsChanged());

    QVERIFY(project.WriteSettings());
    const QMap<QString, QString> saved = valuesOfFile(file.path);
    const auto anyKeyStartsWith = [&](const QString &prefix) {
        return std::any_of(saved.keyBegin(), saved.keyEnd(),
                           [&](const QString &key) { return key.startsWith(prefix); });
    };
    QVERIFY(!anyKeyStartsWith(QStringLiteral("roots\\r1001\\virtualfolders")));
    QVERIFY(!anyKeyStartsWith(QStringLiteral("roots\\r1002")));
    QVERIFY(saved.contains(QStringLiteral("roots\\r1001\\sourcesync\\syncoverwrite")));
    QVERIFY(!anyKeyStartsWith(QStringLiteral("jobs\\7")));
    QCOMPARE(saved.value(QStringLiteral("jobs\\8\\name")), QStringLiteral("Added"));
    QCOMPARE(saved.value(QStringLiteral("jobs\\8\\tasks\\1\\name")), QStringLiteral("Task 1"));
    QVERIFY(!anyKeyStartsWith(QStringLiteral("jobs\\1\\tasks\\1\\sourcesync")));
    QVERIFY(!anyKeyStartsWith(QStringLiteral("jobs\\1\\tasks\\1\\targetsync")));
    // The task's roots list only roots the engine still has.
    QCOMPARE(saved.value(QStringLiteral("jobs\\1\\tasks\\1\\roots")), QStringLiteral("r1001"));
    QCOMPARE(saved.value(QStringLiteral("custom\\keep")), QStringLiteral("yes"));

    // Fewer tasks in a job than folders: the folders of the others go.
    const cJobPtr nightly = project.Jobs.item(QStringLiteral("j1"));
    nightly->Tasks.remove(1);
    QVERIFY(project.WriteSettings());
    const QMap<QString, QString> again = valuesOfFile(file.path);
    QCOMPARE(again.value(QStringLiteral("jobs\\1\\tasks\\1\\name")), QStringLiteral("Mount"));
    QVERIFY(!again.contains(QStringLiteral("jobs\\1\\tasks\\2\\name")));
}

void ProjectTest::mappedFolderThatCannotAttachIsKept_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("questions");
    QTest::newRow("a relative path") << "not/absolute"
                                     << "Connect: Error while connecting to %1" << 0;
    // The user is asked once whether to make it, and says no.
    QTest::newRow("a folder that is missing") << "gone"
                                              << "The location folder %1 is missing" << 1;
}

void ProjectTest::mappedFolderThatCannotAttachIsKept()
{
    // The mapped location can't be connected when the project loads: the root keeps it, not
    // connected, so that its place is never taken for the root's own folder of that name, and
    // refuses every run until it opens, saying why; saving keeps it in the file for the next time.
    QFETCH(QString, location);
    QFETCH(QString, reason);
    QFETCH(int, questions);
    TreeFixture elsewhere;
    if (!location.contains(u'/'))
        location = elsewhere.absolute(location);
    ProjectFile file([&location](QStringList &lines) {
        ProjectFile::replaceLine(lines, QStringLiteral("docs?old="), QStringLiteral("docs?old=") + location);
    });
    ProjectEngine engine;
    engine.host.answers = {1, 1};
    QVERIFY(engine.load(file.path));
    QCOMPARE(engine.host.questions.size(), questions);
    const cRootPtr root = engine.front.Root(QStringLiteral("r1001"));
    QCOMPARE(root->VirtualFolders->count(), 1);
    QVERIFY(!root->VirtualFolders->item(1)->Plugin->Connected());
    const QString refusal = root->RunRefusal();
    QCOMPARE(refusal, QStringLiteral("The mapped folder %1 could not be opened: ").arg(location) + reason.arg(location));
    QCOMPARE(engine.host.questions.size(), questions);
    QVERIFY(!QFileInfo::exists(elsewhere.absolute(QStringLiteral("gone"))));
    QVERIFY(!engine.project->IsChanged());
    QVERIFY(engine.project->WriteSettings());
    QCOMPARE(valuesOfFile(file.path).value(QStringLiteral("roots\\r1001\\virtualfolders\\source\\docs?old")),
             location);
}

void ProjectTest::changeDetection()
{
    ProjectFile file;
    ProjectEngine engine;
    QVERIFY(engine.load(file.path));
    cProject &project = *engine.project;
    QVERIFY(!project.IsChanged());
    QVERIFY(!project.INI->Changed);

    project.SpeedLimit = 64;
    QVERIFY(project.IsChanged());
    QVERIFY(!project.INI->Changed); // asking writes into a copy
    project.setIsChanged(false);
    QVERIFY(!project.IsChanged());
    QCOMPARE(project.INI->Item(QStringLiteral("SpeedLimit")), QStringLiteral("64"));

    project.setIsChanged(true);
    QVERIFY(project.IsChanged());

    // A new project's values are all new to its empty store.
    cProject fresh;
    QVERIFY(fresh.IsChanged());
}

void ProjectTest::fileNameAndFailedSave()
{
    TreeFixture files;
    ModelEngine engine;
    cProject &project = *engine.project;
    project.Interface = &engine.front;
    QCOMPARE(project.DisplayName(), QStringLiteral(">new project<"));
    QStringList saving;
    connect(&project, &cProject::OnBeforeSave, this, [&](const QString &path) { saving.append(path); });

    const QString path = files.absolute(QStringLiteral("My Project.zlp"));
    QVERIFY(project.WriteSettings(path));
    QCOMPARE(project.INI->File, path);
    QCOMPARE(project.DisplayName(), QStringLiteral("My Project"));
    QVERIFY(project.Loaded);
    QCOMPARE(valuesOfFile(path).value(QStringLiteral("compatibleversion")), QStringLiteral("800"));
    QCOMPARE(valuesOfFile(path).value(QStringLiteral("compare\\options")), QStringLiteral("8"));

    // A folder that doesn't exist: the project keeps its file and stays changed.
    project.SpeedLimit = 5;
    const QString nowhere = files.absolute(QStringLiteral("missing/other.zlp"));
    QVERIFY(!project.WriteSettings(nowhere));
    QVERIFY2(project.LastError().startsWith(QStringLiteral("IniFile: ")), qPrintable(project.LastError()));
    QCOMPARE(project.INI->File, path);
    QVERIFY(project.IsChanged());
    QVERIFY(!QFileInfo::exists(nowhere));
    QCOMPARE(saving, (QStringList{path, nowhere}));
    QVERIFY(project.WriteSettings());
    QCOMPARE(saving.last(), path);
    QCOMPARE(valuesOfFile(path).value(QStringLiteral("speedlimit")), QStringLiteral("5"));
}

void ProjectTest::noPasswordInTheFile()
{
    TreeFixture files;
    ModelEngine engine;
    cProject &project = *engine.project;
    project.Interface = &engine.front;
    project.IgnoreAbsolutePaths.add(QStringLiteral("ftp://bob:s3cret@example.org/skip"), QString());
    auto job = std::make_shared<cJob>();
    job->ID = 1;
    job->Project = &project;
    const cJobTaskPtr task = job->AddNewTask();
    task->TaskType = TaskSync;
    task->SourceBackupDestination = QStringLiteral("ftp://bob:s3cret@example.org/backup");
    task->TargetAltDestDestination = QStringLiteral("FTP://bob@example.org:2121/alt");
    task->TargetBackupDestination = QStringLiteral("/home/bob/at@home");
    project.Jobs.add(job->Key(), job);

    const QString path = files.absolute(QStringLiteral("p.zlp"));
    QVERIFY(project.WriteSettings(path));
    const QString text = readProject(path);
    QVERIFY(!text.contains(QStringLiteral("s3cret")));
    QVERIFY(!text.contains(QStringLiteral("bob@")));
    const QMap<QString, QString> saved = valuesOfFile(path);
    QCOMPARE(saved.value(QStringLiteral("ignore\\absolutepaths")), QStringLiteral("ftp://example.org/skip"));
    QCOMPARE(saved.value(QStringLiteral("jobs\\1\\tasks\\1\\sourcesync\\backupdestination")),
             QStringLiteral("ftp://example.org/backup"));
    QCOMPARE(saved.value(QStringLiteral("jobs\\1\\tasks\\1\\targetsync\\altdestination")),
             QStringLiteral("FTP://example.org:2121/alt"));
    QCOMPARE(saved.value(QStringLiteral("jobs\\1\\tasks\\1\\targetsync\\backupdestination")),
             QStringLiteral("/home/bob/at@home"));
}

ZALTOR_TEST_MAIN(ProjectTest)

#include "tst_project.moc"
