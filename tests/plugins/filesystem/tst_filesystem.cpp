/*
 * Tests the file-system connection plug-in against real folders: FsEngine loads it as an install
 * would, TreeFixture makes a fresh tree for each test, and the test acts through the connection's
 * methods or through cFileStream. Each test then compares what is left on disk, the records handed
 * back and the lines the recording host logged. A write goes through a temporary copy next to its
 * target whose name ends in ".zlt", so most write tests also check that none is left. Tests that
 * need mounts, a mount table, dropped permissions or user attributes skip where the system refuses
 * them. initTestCase sets the umask that the expected modes of new files depend on.
 */
#include "contract/Error.h"
#include "contract/cFileStream.h"
#include "engine/storage/FileSystemEx.h"
#include "plugins/filesystem/Connection.h"
#include "plugins/filesystem/LocationFolder.h"
#include "plugins/filesystem/MountTable.h"
#include "tests/plugins/filesystem/FsEngine.h"
#include "tests/support/Automount.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Mounts.h"
#include "tests/support/StreamCopy.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/WithoutPermissionOverride.h"

#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

#include <csignal>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace zaltor;
using zaltor::test::describe;
using zaltor::test::FileSizeLimit;
using zaltor::test::FsEngine;
using zaltor::test::Mounts;
using zaltor::test::pattern;
using zaltor::test::TreeFixture;
using zaltor::test::WithoutPermissionOverride;

namespace {

// Two fixed dates far apart. Sources carry Modified and old targets carry OtherModified, so a
// record's date shows which file it was read from, and whether a write dated its result from the
// source record.
const DateTime Modified = DateTime::fromParts(2021, 3, 4, 5, 6, 7);
const DateTime OtherModified = DateTime::fromParts(2019, 11, 30, 22, 1, 0);
// The block size of every stream in these tests, and the BufferSize that loadsFromTheProgramFolder
// expects from the template. Two blocks come to 131074 bytes, two more than a Chunk, so block ends
// and chunk ends fall apart and each size row can aim at one of them.
constexpr qint32 Block = 65537;
// What a write stream gathers before it writes.
constexpr qsizetype Chunk = 128 * 1024;

// A path in the system's file-name encoding, for the POSIX calls below. Names that encoding can't
// hold are built as raw bytes by make instead.
QByteArray raw(const QString &path)
{
    return QFile::encodeName(path);
}

// The permission, set-ID and sticky bits of the entry itself, or -1 when it can't be looked at.
// lstat gives a link's own bits, not its target's. For example, a regular file whose st_mode is
// 0100644 gives 0644.
int modeOf(const QString &path)
{
    struct stat status;
    return ::lstat(raw(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Whether anything stands at the path. lstat counts a link as present even when it leads nowhere,
// so deletes can check that a link itself went and not only what it leads to.
bool present(const QString &path)
{
    struct stat status;
    return ::lstat(raw(path).constData(), &status) == 0;
}

// The engine's form of a path below a location.
QString below(const iPCPtr &plugin, const QString &relative)
{
    // The connection's Location() joined to the relative path with backslashes. For example,
    // location /tmp/t and "sub/x.txt" give "/tmp/t\sub\x.txt".
    return plugin->Location() + u'\\' + QString(relative).replace(u'/', u'\\');
}

// The same path as messages show it to a person.
QString shownBelow(const iPCPtr &plugin, const QString &relative)
{
    // The relative part is kept as given, so "sub/x.txt" below /tmp/t reads "/tmp/t/sub/x.txt",
    // which is the form the expected log lines use.
    return plugin->Location() + u'/' + relative;
}

// A sorted copy of the keys, so that a comparison does not depend on the order in which a
// listing's collection hands its keys out.
QStringList sortedKeys(const QStringList &keys)
{
    QStringList sorted = keys;
    sorted.sort();
    return sorted;
}

// The temporary copies that writes leave in the folder: every entry matching "*.zlt*", hidden and
// system entries included. Tests expect this to be empty after every finished, failed or cancelled
// write.
QStringList temporaries(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.zlt*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Copies one file between two connections in Block-sized steps by way of copyBetween. cancelAfter
// is passed on unchanged. The callers use only the default -1 and the value 1, with which
// cancelledWriteKeepsTheTarget expects the copy to stop.
bool copy(const iPCPtr &from, const QString &sourcePath, const iPCPtr &to, const QString &targetPath,
          cFileStream &source, cFileStream &target, int cancelAfter = -1)
{
    return test::copyBetween(from, sourcePath, to, targetPath, Block, source, target, cancelAfter);
}

// The kinds of entry that lists_data asks make to create in the listed folder.
enum Kind { File, Folder, LinkToFile, LinkToFolder, BrokenLink, Fifo };

// Creates one entry of the kind at folder/name and reports whether that worked. The name stays raw
// bytes, so rows such as "\xff.txt" can make names outside the encoding. targets is a folder that
// holds file.txt: links point at that file, at the folder itself, or at "nothing", a name that
// does not exist there.
bool make(const QString &folder, const QByteArray &name, int kind, const QString &targets)
{
    const QByteArray path = raw(folder) + '/' + name;
    switch (kind) {
    case File: {
        // O_EXCL makes this fail when anything already stands at the name, so a leftover can never
        // pass for the entry just made.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        return fd >= 0 && ::close(fd) == 0;
    }
    case Folder:
        return ::mkdir(path.constData(), 0755) == 0;
    case LinkToFile:
        return ::symlink(raw(targets + QStringLiteral("/file.txt")).constData(), path.constData()) == 0;
    case LinkToFolder:
        return ::symlink(raw(targets).constData(), path.constData()) == 0;
    // The link's target is never created, so the link dangles from the start.
    case BrokenLink:
        return ::symlink(raw(targets + QStringLiteral("/nothing")).constData(), path.constData()) == 0;
    case Fifo:
        return ::mkfifo(path.constData(), 0644) == 0;
    }
    // Reached only for a kind outside the enumeration, which then makes nothing.
    return false;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in "_data" supplies the
// rows of the slot with the same name without that ending. Each test builds its own FsEngine and
// TreeFixture, so no test sees another's connections, log or files.
class TestFileSystem : public QObject
{
    Q_OBJECT

private slots:
    // umask 022 holds for the whole process. copies_data depends on it: a source of 0777 is
    // expected to land as 0755.
    void initTestCase()
    {
        ::umask(022);
        // Loading the plug-ins once up front ends the run early when the program's plug-in folder
        // can't be loaded; the failure message names that folder.
        FsEngine engine;
        QVERIFY2(engine.loaded, qPrintable(test::programPluginFolder()));
    }

    // The template connection that loading the plug-ins made, with the fixed values the host reads
    // from it: class name, identifier, compatibility, buffer size, settings mask, icons and the
    // two commands.
    void loadsFromTheProgramFolder()
    {
        FsEngine engine;
        const iPCPtr plugin = engine.fileSystemTemplate();
        QVERIFY(plugin);
        // Properties() is taken by reference, so the checks below see the template's own values.
        cPluginProperties &properties = plugin->Properties();
        QCOMPARE(properties.ClassName, QStringLiteral("ZaltorFS.Connection"));
        QCOMPARE(properties.ID, QStringLiteral("template"));
        QCOMPARE(properties.Compatible, QStringLiteral("FSO"));
        QCOMPARE(properties.BufferSize, 65537);
        QCOMPARE(plugin->Settings(), 397);
        QVERIFY(!properties.HasOptions);
        QVERIFY(!properties.Icon.isNull() && !properties.SmallIcon.isNull() &&
                !properties.LocationIcon.isNull());
        // Exactly two commands, looked up by their keys. The second one must also come with a
        // disabled icon.
        QCOMPARE(properties.Commands->Count(), 2);
        QCOMPARE(properties.Commands->Item(QStringLiteral("1_272"))->Name,
                 QStringLiteral("Select parent folder"));
        QCOMPARE(properties.Commands->Item(QStringLiteral("2_272"))->Name, QStringLiteral("Open folder"));
        QVERIFY(!properties.Commands->Item(QStringLiteral("2_272"))->DisabledIcon.isNull());
    }

    // How a location as given becomes Location() and LocationName(). Trailing separators of either
    // kind are dropped, the root stays "/", characters that are legal on Linux stay, and a
    // relative "~" stays as it is without being expanded.
    void locationNames_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        QTest::newRow("root") << "/"
                              << "/"
                              << "/";
        QTest::newRow("folder") << "/data/sub"
                                << "/data/sub"
                                << "sub";
        QTest::newRow("trailing separators") << "/data/sub//"
                                             << "/data/sub"
                                             << "sub";
        // A trailing backslash, the engine's separator, is dropped just as trailing slashes are.
        QTest::newRow("engine separator") << "/data\\"
                                          << "/data"
                                          << "data";
        QTest::newRow("odd legal name") << "/a:b?"
                                        << "/a:b?"
                                        << "a:b?";
        QTest::newRow("relative stays as given") << "~"
                                                 << "~"
                                                 << "~";
    }

    // Names come from creating the connection alone; none of these rows connects.
    void locationNames()
    {
        QFETCH(QString, initial);
        QFETCH(QString, location);
        QFETCH(QString, name);
        FsEngine engine;
        // engine.plugin uses the default identifier "s1000", which is also the prefix the log
        // checks elsewhere expect.
        const iPCPtr plugin = engine.plugin(initial);
        QCOMPARE(plugin->InitialLocation(), initial);
        QCOMPARE(plugin->Location(), location);
        QCOMPARE(plugin->LocationName(), name);
    }

    // create is passed to ConnectPlugin as a tri-state Bool: BoolTrue makes a missing folder,
    // BoolFalse refuses to, and BoolNotSet asks the host. answers are the replies queued for the
    // host's questions. The last three columns give the result and the number of questions and of
    // error lines expected.
    void connects_data()
    {
        QTest::addColumn<QString>("location"); // "<tree>" stands for the test's folder
        QTest::addColumn<int>("create");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("errors");
        const QList<int> none;
        // Existing folders connect whatever create says, and nothing is asked or logged.
        QTest::newRow("existing folder") << "<tree>/here" << int(BoolNotSet) << none << true << 0 << 0;
        QTest::newRow("with a trailing separator")
            << "<tree>/here/" << int(BoolFalse) << none << true << 0 << 0;
        QTest::newRow("the root") << "/" << int(BoolNotSet) << none << true << 0 << 0;
        // Empty, relative, "~"-based and unexpanded-placeholder locations never connect, even with
        // BoolTrue. Each logs two error lines: a cause and a closing summary.
        QTest::newRow("empty") << "" << int(BoolTrue) << none << false << 0 << 2;
        QTest::newRow("relative") << "zaltor-relative-location" << int(BoolTrue) << none << false << 0 << 2;
        QTest::newRow("a literal ~") << "~" << int(BoolTrue) << none << false << 0 << 2;
        QTest::newRow("below a literal ~") << "~/zaltor-data" << int(BoolNotSet) << none << false << 0 << 2;
        QTest::newRow("unexpanded placeholder")
            << "%WINDOWSDIR%/zaltor-data" << int(BoolTrue) << none << false << 0 << 2;
        // BoolTrue makes the missing folder and every missing folder above it, here both new and
        // deeper.
        QTest::newRow("missing, created") << "<tree>/new/deeper" << int(BoolTrue) << none << true << 0 << 0;
        QTest::newRow("missing, not created") << "<tree>/new" << int(BoolFalse) << none << false << 0 << 0;
        // With BoolNotSet the host is asked once. In these rows its reply 0 makes the folder and
        // reply 1 declines.
        QTest::newRow("missing, asked: yes")
            << "<tree>/new" << int(BoolNotSet) << QList<int>{0} << true << 1 << 0;
        QTest::newRow("missing, asked: no")
            << "<tree>/new" << int(BoolNotSet) << QList<int>{1} << false << 1 << 0;
        // A file stands at the location's path, so no folder can be there or be made there.
        QTest::newRow("a file in the way") << "<tree>/file" << int(BoolTrue) << none << false << 0 << 2;
    }

    void connects()
    {
        QFETCH(QString, location);
        QFETCH(int, create);
        QFETCH(QList<int>, answers);
        QFETCH(bool, connected);
        QFETCH(int, questions);
        QFETCH(int, errors);
        TreeFixture tree;
        // The tree holds a folder "here" for the existing rows and a file "file" for the row where
        // a file is in the way.
        QVERIFY(tree.createDir(QStringLiteral("here")) && tree.createFile(QStringLiteral("file")));
        location.replace(QStringLiteral("<tree>"), tree.path());
        // A snapshot of the process's current folder, compared afterwards to catch a relative
        // location being made there.
        const QStringList before = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        FsEngine engine;
        // The replies are queued before the connection is made, because ConnectPlugin asks during
        // the call.
        engine.host.answers = answers;
        const iPCPtr plugin = engine.plugin(location);
        // Goes through the engine front rather than the plugin's Connect, so the front's asking
        // and logging take part.
        QCOMPARE(engine.front.ConnectPlugin(plugin, create), connected);
        QCOMPARE(plugin->Connected(), connected);
        // Only tree locations can be checked on disk. Among them, the folder exists afterwards
        // exactly when the connection succeeded.
        if (location.startsWith(tree.path()))
            QCOMPARE(QFileInfo(location).isDir(), connected);
        // Nothing is ever made relative to wherever the program runs.
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

        // The question's style code and title are compared to fixed values. Its message must quote
        // the location and name the role given when the plugin was created.
        QCOMPARE(engine.host.questions.size(), questions);
        if (questions) {
            const auto &question = engine.host.questions.first();
            QCOMPARE(question.style, 4108);
            QCOMPARE(question.title, QStringLiteral("Create root folder"));
            QVERIFY(question.message.contains(u'\'' + location + u'\''));
            QVERIFY(question.message.endsWith(QStringLiteral("The folder is used as: Root source")));
        }
        // messages(LogErrors) gives only the error lines, and everything else must be empty: a
        // failed connect logs errors and nothing besides.
        const QStringList logged = engine.host.messages(LogErrors);
        QCOMPARE(logged.size(), errors);
        QCOMPARE(engine.host.messages(~LogErrors), QStringList());
        if (errors) {
            // Every line carries the connection's prefix. The last line is the summary, which is
            // also stored as LastErrorMessage without the prefix.
            QVERIFY(logged.first().startsWith(QStringLiteral("FS(s1000) ")));
            QCOMPARE(logged.last(),
                     QStringLiteral("FS(s1000) Connect: Error while connecting to ") + location);
            QCOMPARE(plugin->Properties().LastErrorMessage,
                     QStringLiteral("Connect: Error while connecting to ") + location);
        }
    }

    // Listing and opening a stream on a connection that is not connected throw Error, while a
    // single record can still be looked up. The same guard comes back once the connection is
    // disconnected.
    void needsAConnection()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("a.txt"), "abc"));
        FsEngine engine;
        const iPCPtr plugin = engine.plugin(tree.path());
        auto stream = std::make_shared<cFileStream>();
        // True only when the call throws Error with number -1 and exactly this description. A call
        // that returns normally, or throws anything else, gives false.
        const auto guarded = [](const std::function<void()> &call) {
            try {
                call();
            } catch (const Error &error) {
                return error.number() == -1 && error.description() == u"Plugin usage without connection";
            }
            return false;
        };
        QVERIFY(guarded([&] { plugin->GetFiles(plugin->Location()); }));
        QVERIFY(guarded([&] { plugin->GetFolders(plugin->Location()); }));
        // Even opening a stream on an empty cFileStream is refused by the same guard.
        QVERIFY(guarded([&] { plugin->OpenFile(*stream); }));
        // Records need no connection, and the guard is no failure to log.
        const cpFilePtr file = plugin->GetFile(below(plugin, QStringLiteral("a.txt")));
        // The record is a real look at a.txt: present, three bytes. The thrown guards above added
        // nothing to the log.
        QVERIFY(file && !file->Deleted);
        QCOMPARE(file->Size, 3);
        QVERIFY(engine.host.log.isEmpty());

        // BoolFalse is enough because the tree's folder exists. Disconnect then puts the
        // connection back under the guard.
        QVERIFY(plugin->Connect(BoolFalse));
        plugin->Disconnect();
        QVERIFY(!plugin->Connected());
        QVERIFY(guarded([&] { plugin->GetFiles(plugin->Location()); }));
    }

    // Each row makes one entry in "listed" and expects where it shows up: among the files, among
    // the folders, or in neither. Links to folders, dangling links and FIFOs appear in both
    // listings marked LeftOut and are logged as an event. Names with a backslash, a control
    // character, DEL or bytes outside the encoding are missing from both and logged as an error.
    void lists_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<int>("logType"); // 0: nothing logged
        // Names the listings of the files and of the subfolders mark as left out, for the host to
        // keep the other side's element of that name.
        QTest::addColumn<QStringList>("leftOut");
        const QStringList none;
        // A plain file lists as itself, and nothing is logged.
        QTest::newRow("plain file") << QByteArray("a.txt") << int(File) << QStringList{"a.txt"} << none << 0
                                    << none;
        QTest::newRow("odd but legal name") << QByteArray("a:b?*<>|\".txt") << int(File)
                                            << QStringList{"a:b?*<>|\".txt"} << none << 0 << none;
        QTest::newRow("accents") << QByteArray("\xc3\xa9 \xc3\xbc.txt") << int(File)
                                 << QStringList{QStringLiteral("\u00e9 \u00fc.txt")} << none << 0 << none;
        QTest::newRow("hidden file") << QByteArray(".hidden") << int(File) << QStringList{".hidden"} << none
                                     << 0 << none;
        QTest::newRow("folder") << QByteArray("sub") << int(Folder) << none << QStringList{"sub"} << 0
                                << none;
        QTest::newRow("folder with odd name")
            << QByteArray("d:ir?") << int(Folder) << none << QStringList{"d:ir?"} << 0 << none;
        QTest::newRow("link to a file")
            << QByteArray("link") << int(LinkToFile) << QStringList{"link"} << none << 0 << none;
        // A link to a folder is neither a file nor a folder here. Both listings carry it marked
        // LeftOut, so the host keeps the other side's "link" as it is.
        QTest::newRow("link to a folder") << QByteArray("link") << int(LinkToFolder) << none << none
                                          << int(LogEvents) << QStringList{"link"};
        QTest::newRow("link that leads nowhere")
            << QByteArray("link") << int(BrokenLink) << none << none << int(LogEvents) << QStringList{"link"};
        QTest::newRow("FIFO") << QByteArray("pipe") << int(Fifo) << none << none << int(LogEvents)
                              << QStringList{"pipe"};
        // The engine's own separator can't appear inside a name, so the entry is dropped from both
        // listings, not marked, and logged as an error.
        QTest::newRow("backslash in a file name")
            << QByteArray("a\\b.txt") << int(File) << none << none << int(LogErrors) << none;
        QTest::newRow("backslash in a folder name")
            << QByteArray("a\\b") << int(Folder) << none << none << int(LogErrors) << none;
        QTest::newRow("control character")
            << QByteArray("a\tb") << int(File) << none << none << int(LogErrors) << none;
        QTest::newRow("DEL character")
            << QByteArray("a\x7f") << int(Folder) << none << none << int(LogErrors) << none;
        // 0xff alone is not valid UTF-8, so the name can't be turned into a string; make built it
        // from raw bytes.
        QTest::newRow("not in the name encoding")
            << QByteArray("\xff.txt") << int(File) << none << none << int(LogErrors) << none;
    }

    void lists()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, kind);
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(int, logType);
        QFETCH(QStringList, leftOut);
        TreeFixture tree;
        // targets/file.txt gives the link kinds something real to point at, outside the listed
        // folder.
        QVERIFY(tree.createDir(QStringLiteral("listed")) &&
                tree.createFile(QStringLiteral("targets/file.txt")));
        QVERIFY(make(tree.absolute(QStringLiteral("listed")), name, kind,
                     tree.absolute(QStringLiteral("targets"))));
        // The fixture's own clean-up can't reach names outside the file-name encoding.
        const auto removeEntry = qScopeGuard([&] {
            // The entry is removed by its raw bytes. unlink handles files, links and FIFOs; when
            // it fails, the entry is taken to be a folder and removed with rmdir.
            const QByteArray path = raw(tree.absolute(QStringLiteral("listed"))) + '/' + name;
            if (::unlink(path.constData()) != 0)
                ::rmdir(path.constData());
        });

        FsEngine engine;
        // engine.connected returns null when the connect fails, which the next check turns into a
        // test failure.
        const iPCPtr plugin = engine.connected(tree.absolute(QStringLiteral("listed")));
        QVERIFY(plugin);
        // The subfolders first: what they name left out needs no listing of the files before.
        const cpFoldersPtr listedFolders = plugin->GetFolders(plugin->Location());
        // Both listings must exist. Null stands for a failed listing, which none of these rows
        // expects.
        const cpFilesPtr listedFiles = plugin->GetFiles(plugin->Location());
        QVERIFY(listedFiles && listedFolders);
        // The names of the records whose LeftOut flag equals the one asked for, in the
        // collection's order. Each row has a single entry, so the order never matters here.
        const auto names = [](const auto &records, bool leftOut) {
            QStringList found;
            for (const auto &record : *records)
                if (record->LeftOut == leftOut)
                    found.append(record->Name);
            return found;
        };
        QCOMPARE(names(listedFiles, false), files);
        QCOMPARE(names(listedFolders, false), folders);
        QCOMPARE(names(listedFiles, true), leftOut);
        QCOMPARE(names(listedFolders, true), leftOut);
        // Rows that log nothing must leave the log completely empty, events included.
        if (!logType) {
            QVERIFY(engine.host.log.isEmpty());
            return;
        }
        // Exactly one line, of the row's type. Left-out events and name errors share the "Left
        // out" prefix.
        QCOMPARE(engine.host.log.size(), 1);
        QCOMPARE(engine.host.log.first().logType, logType);
        QVERIFY(engine.host.log.first().message.startsWith(QStringLiteral("FS(s1000) Left out")));
        // What can't be shown as it is is shown escaped.
        QVERIFY(!engine.host.log.first().message.contains(u'\t'));
    }

    // Each record's path, name, size, date and attributes must be the same from the listing and
    // from a single look, and so must those of the folder. Missing or mistyped elements come back
    // as records marked deleted, and the root connection uses "/\" paths.
    void listedRecords()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("data.bin"), "abc", Modified));
        QVERIFY(tree.createFile(QStringLiteral("ro.txt"), "12345", OtherModified));
        QVERIFY(tree.createFile(QStringLiteral(".h"), QByteArray(), Modified));
        // The folder's own date is set after its contents are made, so creating them does not move
        // it.
        QVERIFY(tree.createDir(QStringLiteral("sub")) && tree.setTime(QStringLiteral("sub"), OtherModified));
        QVERIFY(::chmod(raw(tree.absolute(QStringLiteral("ro.txt"))).constData(), 0444) == 0);
        // A relative link to data.bin inside the same folder.
        QVERIFY(::symlink("data.bin", raw(tree.absolute(QStringLiteral("link"))).constData()) == 0);

        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        QVERIFY(plugin);
        const cpFilesPtr files = plugin->GetFiles(plugin->Location());
        QVERIFY(files);
        // The link is listed among the files, and the dot-named file is listed too.
        QCOMPARE(sortedKeys(files->keys()), QStringList({".h", "data.bin", "link", "ro.txt"}));
        struct Expected
        {
            const char *name;
            qint64 size;
            DateTime modified;
            qint32 attributes;
        };
        // The attribute values expected: 0 for a plain file, 1 for the 0444 file, 2 for the
        // dot-named one, and the reparse-point flag for the link. The link takes its size 3 and
        // its date from data.bin, which it leads to.
        for (const Expected &expected :
             {Expected{"data.bin", 3, Modified, 0}, Expected{"ro.txt", 5, OtherModified, 1},
              Expected{".h", 0, Modified, 2}, Expected{"link", 3, Modified, FileSystemEx::AttributeReparsePoint}}) {
            const QString name = QString::fromLatin1(expected.name);
            // The listing's record and a single look at the same path must agree field by field.
            for (const cpFilePtr &file : {files->item(name), plugin->GetFile(below(plugin, name))}) {
                QVERIFY(file);
                QCOMPARE(file->Path, plugin->Location() + u'\\' + name);
                QCOMPARE(file->Name, name);
                QCOMPARE(file->Size, expected.size);
                QCOMPARE(file->DateModified, expected.modified);
                QCOMPARE(file->Attributes, expected.attributes);
                QVERIFY(!file->Deleted);
            }
        }
        const cpFoldersPtr folders = plugin->GetFolders(plugin->Location());
        QVERIFY(folders);
        // The link to data.bin is not a folder, so "sub" is the only subfolder.
        QCOMPARE(folders->keys(), QStringList{"sub"});
        for (const cpFolderPtr &folder :
             {folders->item(QStringLiteral("sub")), plugin->GetFolder(below(plugin, "sub"))}) {
            QVERIFY(folder);
            QCOMPARE(folder->Path, plugin->Location() + QStringLiteral("\\sub"));
            QCOMPARE(folder->DateModified, OtherModified);
            QCOMPARE(folder->Attributes, 16);
            QVERIFY(!folder->Deleted);
        }

        // Missing elements are records marked deleted, named as asked.
        const cpFilePtr missingFile = plugin->GetFile(below(plugin, QStringLiteral("sub/none.txt")));
        QVERIFY(missingFile && missingFile->Deleted);
        QCOMPARE(missingFile->Name, QStringLiteral("none.txt"));
        QCOMPARE(missingFile->Path, below(plugin, QStringLiteral("sub/none.txt")));
        const cpFolderPtr missingFolder = plugin->GetFolder(below(plugin, QStringLiteral("gone")));
        QVERIFY(missingFolder && missingFolder->Deleted);
        QVERIFY(plugin->GetFile(below(plugin, QStringLiteral("sub")))->Deleted); // a folder is no file
        QVERIFY(plugin->GetFolder(below(plugin, QStringLiteral("data.bin")))->Deleted);
        QVERIFY(engine.host.log.isEmpty());

        // Below the root the engine's paths start with "/\".
        const iPCPtr root = engine.connected(QStringLiteral("/"), QStringLiteral("t1000"));
        QVERIFY(root);
        // The tree path's first component. For example, /tmp/abc gives "tmp", which a listing of
        // the root must contain.
        const QString first = tree.path().section(u'/', 1, 1);
        const cpFoldersPtr top = root->GetFolders(QStringLiteral("/"));
        QVERIFY(top && top->contains(first));
        QCOMPARE(top->item(first)->Path, QStringLiteral("/\\") + first);
        // The tree path with backslashes behind "/". For example, /tmp/abc becomes "/\tmp\abc",
        // the engine's form below the root.
        const cpFilesPtr deep = root->GetFiles(QStringLiteral("/") + tree.path().replace(u'/', u'\\'));
        QVERIFY(deep && deep->contains(QStringLiteral("data.bin")));
        QCOMPARE(deep->item(QStringLiteral("data.bin"))->Size, 3);
    }

    // Asking below a folder that does not exist gives an empty listing and no log. Asking through
    // a link fails and logs, one error line for each of the three calls.
    void missingAndUnlistableFolders()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("real/inside.txt"), "x"));
        QVERIFY(::symlink("real", raw(tree.absolute(QStringLiteral("link"))).constData()) == 0);
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        QVERIFY(plugin);

        // A folder that isn't there is empty, quietly.
        const cpFilesPtr gone = plugin->GetFiles(below(plugin, QStringLiteral("gone")));
        // Also a path two levels below the missing folder lists as empty, not as a failure.
        QVERIFY(gone && gone->isEmpty());
        const cpFoldersPtr goneFolders = plugin->GetFolders(below(plugin, QStringLiteral("gone/deeper")));
        QVERIFY(goneFolders && goneFolders->isEmpty());
        QVERIFY(engine.host.log.isEmpty());

        // A link is not followed into its folder, and is no empty folder either.
        QVERIFY(!plugin->GetFiles(below(plugin, QStringLiteral("link"))));
        QVERIFY(!plugin->GetFolders(below(plugin, QStringLiteral("link"))));
        QVERIFY(!plugin->GetFolder(below(plugin, QStringLiteral("link"))));
        // GetFiles, GetFolders and GetFolder each log one error. The first line names the link in
        // the form a person sees.
        QCOMPARE(engine.host.messages(LogErrors).size(), 3);
        QVERIFY(engine.host.messages(LogErrors).first().startsWith(
            QStringLiteral("FS(s1000) Error getting files for: ") +
            shownBelow(plugin, QStringLiteral("link")) + QStringLiteral(": ")));
    }

    // "locked" (mode 0) can be neither read nor searched; "unsearchable" (0400) can be read but
    // not searched. Listing either of them must fail, never come back empty or partial.
    void unreadableFolders()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("locked/inside.txt"), "x"));
        QVERIFY(tree.createFile(QStringLiteral("unsearchable/inside.txt"), "x"));
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        const QByteArray locked = raw(tree.absolute(QStringLiteral("locked")));
        const QByteArray unsearchable = raw(tree.absolute(QStringLiteral("unsearchable")));
        // The modes are set before the override goes; the guard below puts 0755 back so the
        // fixture can remove both folders.
        QVERIFY(::chmod(locked.constData(), 0) == 0 && ::chmod(unsearchable.constData(), 0400) == 0);
        // Declared before restricted, so it runs after restricted is destroyed, once the process's
        // own permission handling is back.
        const auto restore = qScopeGuard([&] {
            ::chmod(locked.constData(), 0755);
            ::chmod(unsearchable.constData(), 0755);
        });
        // Without dropping the power to pass over permission bits, a privileged run would read
        // both folders and the test would mean nothing.
        WithoutPermissionOverride restricted;
        if (!restricted.usable())
            QSKIP("The process can't give up passing over permission bits");
        // Folders the process may not read or search fail; they never list as empty or partly.
        QCOMPARE(sortedKeys(plugin->GetFolders(plugin->Location())->keys()),
                 QStringList({"locked", "unsearchable"}));
        // Both folders are listed by their parent, which stays readable; only listing inside them
        // fails.
        QVERIFY(!plugin->GetFiles(below(plugin, QStringLiteral("locked"))));
        QVERIFY(!plugin->GetFiles(below(plugin, QStringLiteral("unsearchable"))));
        QCOMPARE(engine.host.messages(LogErrors).size(), 2);
        // LastErrorMessage holds the latest failure, which is the unsearchable folder's.
        QVERIFY(plugin->Properties().LastErrorMessage.startsWith(
            QStringLiteral("Error getting files for: ") +
            shownBelow(plugin, QStringLiteral("unsearchable"))));
    }

    // A connected location renamed away makes every call fail with "is missing", and renaming it
    // back makes it work again without connecting anew.
    void vanishedLocation()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("location/sub/a.txt"), "abc"));
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.absolute(QStringLiteral("location")));
        QVERIFY(plugin);
        // The connection is still connected. Only the folder behind its path has moved.
        QVERIFY(QDir(tree.path()).rename(QStringLiteral("location"), QStringLiteral("moved")));

        // Gone is an error, never an empty location whose counterpart would then look orphaned.
        QVERIFY(!plugin->GetFiles(plugin->Location()));
        QVERIFY(!plugin->GetFolders(plugin->Location()));
        QVERIFY(!plugin->GetFiles(below(plugin, QStringLiteral("sub"))));
        QVERIFY(!plugin->GetFile(below(plugin, QStringLiteral("sub/a.txt"))));
        // Four calls and four error lines: both listings of the location, the listing of sub, and
        // the look at a.txt.
        QCOMPARE(engine.host.messages(LogErrors).size(), 4);
        QVERIFY(engine.host.messages(LogErrors).first().contains(QStringLiteral("is missing")));

        // Back in place, it lists again.
        QVERIFY(QDir(tree.path()).rename(QStringLiteral("moved"), QStringLiteral("location")));
        // The same connection lists again once the folder is back, with no new connect.
        QCOMPARE(plugin->GetFolders(plugin->Location())->keys(), QStringList{"sub"});
    }

    // Swaps the folder behind the location's path for one on another device. Every listing then
    // fails, and each error says so.
    void locationOnAnotherDevice()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("disk/sub/a.txt"), "abc"));
        struct stat own;
        QVERIFY(::stat(raw(tree.path()).constData(), &own) == 0);
        QString elsewhere;
        // The first existing folder whose device differs from the tree's stands in for the bare
        // folder an unmounted disk leaves behind.
        for (const char *candidate : {"/dev/shm", "/run", "/dev", "/proc", "/sys", "/"}) {
            struct stat status;
            if (::stat(candidate, &status) == 0 && S_ISDIR(status.st_mode) && status.st_dev != own.st_dev) {
                elsewhere = QString::fromLatin1(candidate);
                break;
            }
        }
        // On a system where every candidate shares the tree's device, there is nothing to swap in.
        if (elsewhere.isEmpty())
            QSKIP("No folder on another device to stand for an unmounted disk's mount point");
        // The location is reached through a link, so the test can put another device in its place,
        // as unmounting leaves the mount point's folder of the disk below it.
        const QByteArray mount = raw(tree.absolute(QStringLiteral("mount")));
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("disk"))).constData(), mount.constData()) == 0);
        FsEngine engine;
        // Connecting through the link records the device that "disk" lies on.
        const iPCPtr plugin = engine.connected(tree.absolute(QStringLiteral("mount")));
        QVERIFY(plugin);
        QCOMPARE(plugin->GetFolders(plugin->Location())->keys(), QStringList{"sub"});

        // The link now leads to the other device, so the same path reaches a folder on a device
        // other than the one recorded at connect.
        QVERIFY(::unlink(mount.constData()) == 0 &&
                ::symlink(raw(elsewhere).constData(), mount.constData()) == 0);
        QVERIFY(!plugin->GetFiles(plugin->Location()));
        QVERIFY(!plugin->GetFolders(plugin->Location()));
        QVERIFY(!plugin->GetFiles(below(plugin, QStringLiteral("sub"))));
        // Each of the three failed calls logged one error, and each line must speak of another
        // device.
        QCOMPARE(engine.host.messages(LogErrors).size(), 3);
        for (const QString &line : engine.host.messages(LogErrors))
            QVERIFY2(line.contains(QStringLiteral("another device")), qPrintable(line));
    }

    // A change goes into a folder only where the folder lies as it lay when it was listed (one never
    // listed lies where the folder above it lay): a disk mounted over it since leaves the element
    // out, and what that disk holds stays as it is. With the location's own disk gone nothing is
    // made anywhere, not even the location's folder where its mount point went too. A disk that
    // the location spans when it connects or lists is a folder like any other.
    void changesWhereFoldersLay_data()
    {
        // Every way a change can go, crossed with every way the folder's place can change under
        // it: 6 roads by 5 changes, 30 rows in all.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("change");
        for (const char *road : {"write", "write finished later", "create folder", "delete file", "delete folder",
                                 "rename"})
            for (const char *change : {"a disk mounted over the folder", "the location's disk gone",
                                       "the location's disk gone with its mount point",
                                       "a disk the location spans", "a disk the location spans, never listed"})
                QTest::addRow("%s, %s", road, change) << QString::fromLatin1(road) << QString::fromLatin1(change);
    }

    // gone rows mount a disk at the location itself before connecting and then take it away. spans
    // rows mount a disk at sub before connecting, so that disk is part of what was connected and
    // listed. Mounts undoes what it mounted when the test ends.
    void changesWhereFoldersLay()
    {
        QFETCH(QString, road);
        QFETCH(QString, change);
        const bool gone = change.startsWith(QStringLiteral("the location's disk gone"));
        const bool spans = change.startsWith(QStringLiteral("a disk the location spans"));
        TreeFixture tree;
        Mounts mounts;
        const QString location = tree.absolute(QStringLiteral("location"));
        // The folder the change goes into, and what lies there: on a disk of its own where it spans.
        const QString folder = QStringLiteral("sub");
        // Puts x.txt with the given content and an empty folder "old" into sub, onto whatever disk
        // is mounted there at that moment.
        const auto fill = [&](const QByteArray &x) {
            return tree.createFile(QStringLiteral("location/sub/x.txt"), x, Modified) &&
                   tree.createDir(QStringLiteral("location/sub/old"));
        };
        // The disk the rows start with is mounted before fill runs, so the listed files lie on
        // that disk.
        if ((gone && !mounts.disk(location)) || (spans && !mounts.disk(tree.absolute(QStringLiteral("location/sub")))))
            QSKIP("No file system can be mounted here");
        // "listed x" is 8 bytes, which is the size the record x below gives.
        QVERIFY(fill("listed x"));
        FsEngine engine;
        const iPCPtr plugin = engine.connected(location);
        QVERIFY(plugin);
        // The location's listing records where sub lies.
        QVERIFY(plugin->GetFolders(plugin->Location()));
        // Listing sub records where its own contents lie. The never-listed row skips this, so sub
        // is judged by the location's listing.
        if (change != u"a disk the location spans, never listed") {
            QVERIFY(plugin->GetFiles(below(plugin, folder)));
            QVERIFY(plugin->GetFolders(below(plugin, folder)));
        }
        // A disk is mounted over sub after listing and filled, so what the change would reach now
        // is "disk x", not the listed file.
        if (change == u"a disk mounted over the folder") {
            if (!mounts.disk(tree.absolute(QStringLiteral("location/sub"))))
                QSKIP("No file system can be mounted here");
            QVERIFY(fill("disk x"));
        } else if (gone) {
            // The location's disk goes away after listing; in the last gone row its mount-point
            // folder goes as well.
            QVERIFY(mounts.unplug(location));
            if (change.endsWith(QStringLiteral("mount point")))
                QVERIFY(QDir().rmdir(location));
        }
        // The whole tree after the change and before the operation, so a refused operation can be
        // shown to have touched nothing.
        const QString before = TreeFixture::contents(tree.path());

        bool done = false;
        bool leftOut = false;
        // LastErrorLeftOut counts only when the operation failed; a success leaves leftOut false.
        const auto answered = [&](bool result) {
            done = result;
            leftOut = !result && plugin->Properties().LastErrorLeftOut;
        };
        // A record for sub/x.txt with the listed size 8 and the listed date, as a compare would
        // hand it over.
        const cpFilePtr x = std::make_shared<cpFile>();
        x->Build(below(plugin, folder + QStringLiteral("/x.txt")), QStringLiteral("x.txt"), 8, Modified);
        if (road == u"write" || road == u"write finished later") {
            const bool later = road == u"write finished later";
            // A plain write replaces x.txt. A later write makes a new new.txt, built with the
            // trailing true that these tests pass for a file not yet there.
            const cpFilePtr record = later ? std::make_shared<cpFile>() : x->Clone();
            if (later)
                record->Build(below(plugin, folder + QStringLiteral("/new.txt")), QStringLiteral("new.txt"), 0,
                              Modified, 0, true);
            cFileStream target;
            target.MayFinishLater = later;
            QByteArray data("new content");
            qint32 size = qint32(data.size());
            record->Size = size;
            // 11 bytes: "new content" is written in one call and the stream is then closed.
            done = target.OpenStream(record, plugin.get(), Block, FileStreamWrite) && target.WriteData(data, size) &&
                   target.CloseStream();
            leftOut = target.LeftOut;
            // A write the worker finishes comes back through FinishedWrites. Exactly one is
            // expected, and it counts as done only when it carries a Written record.
            if (done && later) {
                const QList<FinishedWrite> finished = plugin->FinishedWrites(true);
                QCOMPARE(finished.size(), 1);
                done = finished[0].Written != nullptr;
                leftOut = finished[0].LeftOut;
            }
        } else if (road == u"create folder") {
            // Two levels are asked for at once, so the refusal has to cover folders that were
            // never listed.
            const cpFolderPtr made = plugin->CreateFolder(below(plugin, folder + QStringLiteral("/new/deeper")));
            answered(made && !made->Deleted);
        } else if (road == u"delete file") {
            // x was never deleted or renamed, so the call goes for the file that the listing saw.
            answered(plugin->DeleteFile(*x, DeleteDefault));
        } else if (road == u"delete folder") {
            cpFolder old;
            old.Build(below(plugin, folder + QStringLiteral("/old")), QStringLiteral("old"));
            // DeleteOnlyEmpty, and "old" was made empty by fill.
            answered(plugin->DeleteFolder(old, DeleteOnlyEmpty));
        } else {
            // Renaming x.txt to y.txt in the same folder.
            answered(plugin->RenameFile(*x, QStringLiteral("y.txt")) != nullptr);
        }

        // All log lines, errors and events alike, joined for the checks and the failure messages
        // below.
        const QString log = engine.host.messages().join(u'\n');
        // A disk mounted at sub before connecting is simply where sub lies, so every road must
        // succeed and change the tree.
        if (spans) {
            QVERIFY2(done, qPrintable(log));
            QVERIFY(TreeFixture::contents(tree.path()) != before);
            return;
        }
        // Every other row must refuse, leave the tree exactly as the snapshot, and leave no
        // temporary copy in whatever sub now is.
        QVERIFY(!done);
        // Whatever is in the folder's place now, and below the location's, stays as it is.
        QCOMPARE(TreeFixture::contents(tree.path()), before);
        QVERIFY(temporaries(tree.absolute(QStringLiteral("location/sub"))).isEmpty());
        // A lost location is a failure, not a left-out element. The message says whether its
        // folder is missing or now lies on another device.
        if (gone) {
            QVERIFY(!leftOut);
            QVERIFY2(log.contains(change.endsWith(QStringLiteral("mount point"))
                                      ? QStringLiteral("The location folder ") + location + QStringLiteral(" is missing")
                                      : QStringLiteral("The location folder ") + location +
                                            QStringLiteral(" lies on another device than when it was connected")),
                     qPrintable(log));
        } else {
            // A disk mounted over a listed folder makes the element left out, with a message
            // naming the folder and the device.
            QVERIFY(leftOut);
            QVERIFY2(log.contains(QStringLiteral("Left out, ") + location +
                                  QStringLiteral("/sub lies on another device than when it was listed")),
                     qPrintable(log));
            // With the disk over sub taken away, the listed x.txt below it must still hold its
            // content "listed x".
            QVERIFY(mounts.unplug(tree.absolute(QStringLiteral("location/sub"))));
            QCOMPARE(tree.readFile(QStringLiteral("location/sub/x.txt")), QByteArray("listed x"));
        }
    }

    // A location at or below a mount point that the system's table of file systems names, where
    // nothing is mounted, is the bare folder a disk not mounted leaves: it is not listed, nothing is
    // made or written there, and it tells why. A folder inside a location that is such a mount point
    // is left out of the location's listing. Lines count as mount reads them: the table's escapes
    // read, links followed on either side, a bind line like any other; a swap line, the root's, a
    // comment and a malformed line name nothing, and neither does a table that can't be read.
    void disksTheTableNames_data()
    {
        // The table's lines, "@" standing for the test's folder; the location below that folder;
        // whether a disk is mounted at the folder named mounted (" (bound)" after it: the folder is
        // bound onto itself); what becomes of the location: "gone", "listed", or the name of a
        // folder its listing leaves out.
        QTest::addColumn<QString>("lines");
        // Relative to the tree, like the folder named in mounted.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("mounted");
        QTest::addColumn<QString>("outcome");
        // A table line for the tree's "point" folder that is not mounted at boot; most rows build
        // on it.
        const QString point = QStringLiteral("tmpfs @/point tmpfs noauto,nofail 0 0");
        // Nothing is mounted at point, so the bare folder must not pass for the disk.
        QTest::newRow("at a mount point") << point << "point" << "" << "gone";
        QTest::newRow("below a mount point") << point << "point/sub" << "" << "gone";
        // point/new does not exist, so connecting would have to create it, which is refused as
        // well.
        QTest::newRow("below a mount point, not made yet") << point << "point/new" << "" << "gone";
        // A disk of its own mounted below the point holds what lies on it; the point's bare folder
        // bound onto itself is no disk of its own.
        QTest::newRow("below a mount point, on a disk mounted between") << point << "point/sub" << "point/sub"
                                                                       << "listed";
        QTest::newRow("deeper below a mount point, on a disk mounted between")
            << point << "point/sub/deeper" << "point/sub" << "listed";
        QTest::newRow("below a mount point, on a disk mounted between that the table names too")
            << point + "\ntmpfs @/point/sub tmpfs noauto 0 0" << "point/sub" << "point/sub" << "listed";
        // A bind of point/sub onto itself makes a mount but shows the same bare folder, so the
        // location still counts as gone.
        QTest::newRow("below a mount point, its bare folder bound onto itself")
            << point << "point/sub" << "point/sub (bound)" << "gone";
        QTest::newRow("at a mount point, mounted") << point << "point" << "point" << "listed";
        // Automount mounts the folder when it is first visited, so the location must be found
        // mounted once it is listed.
        QTest::newRow("at a mount point, mounted on the first visit")
            << "tmpfs @/point tmpfs noauto,x-systemd.automount 0 0" << "point" << "point (first visit)" << "listed";
        // The table writes a space as \040; "my disk" must match once that escape is read.
        QTest::newRow("a mount point written with an escape") << "tmpfs @/my\\040disk tmpfs noauto 0 0"
                                                              << "my disk" << "" << "gone";
        // Connecting through the link to point must still be recognised as lying below point.
        QTest::newRow("a location through a link") << point << "link/sub" << "" << "gone";
        // The table names the link, and the location is its target: both ends are followed before
        // they are compared.
        QTest::newRow("a mount point through a link") << "tmpfs @/link tmpfs noauto" << "point" << "" << "gone";
        // A bind line names its target like any other line.
        QTest::newRow("a bind line") << "@/srv @/point none bind 0 0" << "point" << "" << "gone";
        QTest::newRow("a bind line, mounted") << "@/srv @/point none bind 0 0" << "point" << "point" << "listed";
        // Swap lines, the root's line and comment lines name no folder of the tree, so the
        // location lists normally.
        QTest::newRow("a swap line") << "@/point none swap sw 0 0" << "point" << "" << "listed";
        QTest::newRow("the root's line") << "UUID=0a1b2c3d / ext4 errors=remount-ro 0 1" << "point" << ""
                                         << "listed";
        QTest::newRow("a comment") << "# " + point << "point" << "" << "listed";
        // Lines missing their type, with a word where a number belongs, or with a seventh field
        // are malformed and name nothing.
        QTest::newRow("a line without type") << "tmpfs @/point" << "point" << "" << "listed";
        QTest::newRow("a line with a word for a number") << "tmpfs @/point tmpfs noauto zero 0" << "point" << ""
                                                         << "listed";
        QTest::newRow("a line with more than six fields") << point + " 0" << "point" << "" << "listed";
        // "poin" and "pointed" share a prefix with "point" but are other names, so neither of them
        // covers point.
        QTest::newRow("a mount point whose name the location's begins with")
            << "tmpfs @/poin tmpfs noauto 0 0\ntmpfs @/pointed tmpfs noauto 0 0" << "point" << "" << "listed";
        // Lines around the good one that can't be read don't stop it from being used.
        QTest::newRow("malformed lines around a mount point") << "broken\n" + point + "\n\t\n" << "point" << ""
                                                                << "gone";
        // A mount point inside the location leaves only that folder out of the listing. The deeper
        // row leaves out keep/deep, and keep itself is still listed.
        QTest::newRow("a mount point inside") << "tmpfs @/srv/archive tmpfs noauto 0 0" << "srv" << "" << "archive";
        QTest::newRow("a mount point deeper inside") << "tmpfs @/srv/keep/deep tmpfs noauto 0 0" << "srv" << ""
                                                     << "keep/deep";
        QTest::newRow("a mount point inside, mounted") << "tmpfs @/srv/archive tmpfs noauto 0 0" << "srv"
                                                       << "srv/archive" << "listed";
        // Both lines reach into point by way of the link: archive directly, and sub through the
        // bind line's target. So both are left out, in the order the listing finds them.
        QTest::newRow("a mount point inside, through a link")
            << "tmpfs @/link/archive tmpfs noauto 0 0\n@/srv @/link/sub none bind" << "point" << ""
            << "archive sub";
        // A folder stands where the table file should be, so reading it fails, and the failure
        // alone must not make anything gone.
        QTest::newRow("a table that can't be read") << "(unreadable)" << "point" << "" << "listed";
    }

    void disksTheTableNames()
    {
        QFETCH(QString, lines);
        QFETCH(QString, location);
        QFETCH(QString, mounted);
        QFETCH(QString, outcome);
        TreeFixture tree;
        // A second tree keeps the table file outside the tree that is listed.
        TreeFixture tables;
        for (const char *file : {"point/sub/a.txt", "point/stray.txt", "point/archive/x.txt", "my disk/a.txt",
                                 "srv/archive/x.txt", "srv/keep/k.txt", "srv/keep/deep/d.txt"})
            QVERIFY(tree.createFile(QString::fromLatin1(file), "x"));
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("point"))).constData(),
                          raw(tree.absolute(QStringLiteral("link"))).constData()) == 0);
        const QString table = tables.absolute(QStringLiteral("fstab"));
        // "@" becomes the tree's path, so every line names folders of this test.
        QVERIFY(lines == u"(unreadable)" ? tables.createDir(QStringLiteral("fstab"))
                                          : tables.createFile(QStringLiteral("fstab"),
                                                              QString(lines).replace(u'@', tree.path()).toUtf8()));
        // libmount reads the table named by LIBMOUNT_FSTAB instead of the system's. The guard
        // removes the variable when the test ends.
        qputenv("LIBMOUNT_FSTAB", raw(table));
        const auto systemTable = qScopeGuard([] { qunsetenv("LIBMOUNT_FSTAB"); });
        Mounts mounts;
        const bool onVisit = mounted.endsWith(QStringLiteral(" (first visit)"));
        const bool bound = mounted.endsWith(QStringLiteral(" (bound)"));
        // chopped(8) removes " (bound)", leaving the folder that is bound onto itself.
        if (bound && !mounts.bind(tree.absolute(mounted.chopped(8)), tree.absolute(mounted.chopped(8))))
            QSKIP("No folder can be bound here");
        // A plain mounted entry gets a fresh disk, and the location's folders are then made on
        // that disk.
        if (!mounted.isEmpty() && !onVisit && !bound) {
            if (!mounts.disk(tree.absolute(mounted)))
                QSKIP("No file system can be mounted here");
            // The disk holds the location's folders.
            QVERIFY(QDir().mkpath(tree.absolute(location)));
        }
        // The tree before anything is connected; a gone outcome must leave it exactly so.
        const QString before = TreeFixture::contents(tree.path());
        std::optional<test::Automount> automount;
        if (onVisit) {
            // chopped(14) removes " (first visit)", leaving the folder Automount watches.
            automount.emplace(tree.absolute(mounted.chopped(14)), mounts);
            if (!automount->watching())
                QSKIP("No folder can be watched for its visits here");
        }

        FsEngine engine;
        // A new connection, not yet connected. The test connects it itself below, with a create
        // flag that depends on the disk.
        const iPCPtr plugin = engine.plugin(tree.absolute(location));
        // Not made where the disk it would lie on is not mounted, whoever says to.
        const bool made = QFileInfo::exists(tree.absolute(location));
        // An existing folder connects with BoolFalse. A missing one is told to create and must
        // still fail, because its disk is not mounted.
        QCOMPARE(plugin->Connect(made ? BoolFalse : BoolTrue), made);
        // Empty when the location is not gone; otherwise the reason, which the checks below take
        // apart.
        const QString gone = plugin->LocationGone();
        if (outcome != u"gone") {
            QVERIFY2(gone.isEmpty(), qPrintable(gone));
            // The whole location, read ahead where the tests walk.
            if (qEnvironmentVariableIsSet("ZALTOR_TEST_WALK"))
                plugin->BeginWalk();
            QStringList leftOut;
            // Lists every folder below the location. A folder marked LeftOut is recorded by its
            // relative path instead of being entered; any failed listing fails the walk.
            const std::function<bool(const QString &)> list = [&](const QString &relative) {
                const cpFoldersPtr folders =
                    plugin->GetFolders(relative.isEmpty() ? plugin->Location() : below(plugin, relative));
                if (!folders)
                    return false;
                for (const cpFolderPtr &folder : *folders) {
                    const QString path = relative.isEmpty() ? folder->Name : relative + u'/' + folder->Name;
                    if (folder->LeftOut)
                        leftOut.append(path);
                    else if (!list(path))
                        return false;
                }
                return true;
            };
            // The whole walk must succeed. Its left-out paths, joined by spaces, must equal the
            // outcome, or be empty for "listed".
            QVERIFY(list(QString()));
            QCOMPARE(leftOut.join(u' '), outcome == u"listed" ? QString() : outcome);
            // An automounted row must have been mounted by the walk's first visit.
            QVERIFY(!automount || automount->mounted());
            const QStringList told = engine.host.messages(LogErrors);
            // One error line for each left-out folder, each naming the table and that folder below
            // the location.
            QCOMPARE(told.size(), leftOut.size());
            for (const QString &name : std::as_const(leftOut))
                QVERIFY2(told.filter(QStringLiteral("Left out, ") + table +
                                     QStringLiteral(" names it as a mount point, but nothing is mounted there; is its "
                                                    "disk plugged in and mounted?: ") +
                                     tree.absolute(location) + u'/' + name)
                             .size() == 1,
                         qPrintable(told.join(u'\n')));
            return;
        }
        // The table names the folder at the location's first component. The link leads to point,
        // so the link rows blame point.
        const QString top = location.section(u'/', 0, 0);
        const QString mountPoint = tree.absolute(top == u"link" ? QStringLiteral("point") : top);
        // A nested location lies below the mount point, and a bare one is the mount point. For
        // example, "point/sub" gives " lies below <tree>/point, which <table> names but where
        // nothing is mounted".
        const QString said = location.contains(u'/') ? QStringLiteral(" lies below ") + mountPoint +
                                                           QStringLiteral(", which ") + table +
                                                           QStringLiteral(" names but where nothing is mounted")
                                                     : QStringLiteral(" is a mount point that ") + table +
                                                           QStringLiteral(" names, but nothing is mounted there");
        // The start names the location and why; the end says the table line keeps refusing the
        // folder until that line is removed.
        QVERIFY2(gone.startsWith(QStringLiteral("The location folder ") + tree.absolute(location) + said) &&
                     gone.endsWith(QStringLiteral("its line in ") + table +
                                   QStringLiteral(" refuses the folder until the line goes")),
                 qPrintable(gone));
        if (made) {
            // Nothing is listed, made or written there.
            QVERIFY(!plugin->GetFolders(plugin->Location()));
            QVERIFY(!plugin->GetFiles(plugin->Location()));
            QVERIFY(!plugin->CreateFolder(below(plugin, QStringLiteral("new"))));
            cpFilePtr file = std::make_shared<cpFile>();
            file->Build(below(plugin, QStringLiteral("new.txt")), QStringLiteral("new.txt"), 1, Modified, 0, true);
            cFileStream target;
            // The write may be refused at opening or at closing; either way nothing may land.
            QVERIFY(!target.OpenStream(file, plugin.get(), Block, FileStreamWrite) || !target.CloseStream());
            // The refusal is flagged as the location being gone, not as an ordinary error.
            QVERIFY(plugin->Properties().LastErrorLocationGone);
            cpFile stray;
            stray.Build(below(plugin, QStringLiteral("sub/a.txt")), QStringLiteral("a.txt"), 1, Modified);
            QVERIFY(!plugin->DeleteFile(stray, DeleteDefault));
        }
        // Whatever the connection tried, the tree is as it was before connecting.
        QCOMPARE(TreeFixture::contents(tree.path()), before);

        // Once the disk that holds it is mounted, the location lies on it.
        QVERIFY(mounts.disk(mountPoint) && QDir().mkpath(tree.absolute(location)));
        // LocationGone is worked out afresh on each call: with the disk mounted and the location
        // made, it clears without a new connect.
        QCOMPARE(plugin->LocationGone(), QString());
        if (made)
            QVERIFY(plugin->GetFolders(plugin->Location()));
    }

    void copies_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<int>("sourceMode");
        QTest::addColumn<int>("targetMode"); // -1: no target yet
        QTest::addColumn<int>("mode");
        // The host lets the connection finish the write on a worker of its own; it does so for a
        // file that fits in a chunk, and writes a larger one as it goes.
        QTest::addColumn<bool>("later");
        // A new file takes the source's bits within the umask (022 here), as cp does; a replaced
        // file keeps its own.
        QTest::newRow("empty, new") << qsizetype(0) << 0644 << -1 << 0644 << false;
        QTest::newRow("empty, new, finished later") << qsizetype(0) << 0644 << -1 << 0644 << true;
        QTest::newRow("one byte, new") << qsizetype(1) << 0755 << -1 << 0755 << false;
        QTest::newRow("one byte, new, finished later") << qsizetype(1) << 0755 << -1 << 0755 << true;
        QTest::newRow("private, new") << qsizetype(3) << 0600 << -1 << 0600 << false;
        QTest::newRow("private, new, finished later") << qsizetype(3) << 0600 << -1 << 0600 << true;
        // 0777 lands as 0755 under the umask of 022.
        QTest::newRow("wide open, new") << qsizetype(3) << 0777 << -1 << 0755 << false;
        QTest::newRow("wide open, new, finished later") << qsizetype(3) << 0777 << -1 << 0755 << true;
        // The set-user-ID bit is not carried over to a new file.
        QTest::newRow("set-user-ID, new") << qsizetype(3) << 04755 << -1 << 0755 << false;
        QTest::newRow("set-user-ID, new, finished later") << qsizetype(3) << 04755 << -1 << 0755 << true;
        QTest::newRow("one block, new") << qsizetype(Block) << 0644 << -1 << 0644 << false;
        QTest::newRow("one block, new, finished later") << qsizetype(Block) << 0644 << -1 << 0644 << true;
        QTest::newRow("a block and a byte, new") << qsizetype(Block + 1) << 0644 << -1 << 0644 << false;
        QTest::newRow("a block and a byte, new, finished later") << qsizetype(Block + 1) << 0644 << -1 << 0644 << true;
        QTest::newRow("read-only source, new") << qsizetype(10) << 0444 << -1 << 0444 << false;
        QTest::newRow("read-only source, new, finished later") << qsizetype(10) << 0444 << -1 << 0444 << true;
        // A replaced file keeps its own 0640, not the source's 0644.
        QTest::newRow("over an existing file") << qsizetype(200000) << 0644 << 0640 << 0640 << false;
        QTest::newRow("over an existing file, finished later") << qsizetype(200000) << 0644 << 0640 << 0640 << true;
        QTest::newRow("over a read-only file") << qsizetype(Block + 1) << 0644 << 0400 << 0400 << false;
        QTest::newRow("over a read-only file, finished later") << qsizetype(Block + 1) << 0644 << 0400 << 0400 << true;
        QTest::newRow("empty over a file") << qsizetype(0) << 0644 << 0600 << 0600 << false;
        QTest::newRow("empty over a file, finished later") << qsizetype(0) << 0644 << 0600 << 0600 << true;
        // Blocks gather into chunks: every size around where one ends or the next begins.
        QTest::newRow("a byte short of a chunk") << qsizetype(Chunk - 1) << 0644 << -1 << 0644 << false;
        QTest::newRow("a byte short of a chunk, finished later") << qsizetype(Chunk - 1) << 0644 << -1 << 0644 << true;
        QTest::newRow("one chunk") << qsizetype(Chunk) << 0644 << -1 << 0644 << false;
        QTest::newRow("one chunk, finished later") << qsizetype(Chunk) << 0644 << -1 << 0644 << true;
        QTest::newRow("a chunk and a byte") << qsizetype(Chunk + 1) << 0644 << -1 << 0644 << false;
        QTest::newRow("a chunk and a byte, finished later") << qsizetype(Chunk + 1) << 0644 << -1 << 0644 << true;
        QTest::newRow("two blocks") << qsizetype(2 * Block) << 0644 << -1 << 0644 << false;
        QTest::newRow("two blocks, finished later") << qsizetype(2 * Block) << 0644 << -1 << 0644 << true;
        QTest::newRow("two blocks and a byte, over a file")
            << qsizetype(2 * Block + 1) << 0644 << 0600 << 0600 << false;
        QTest::newRow("two blocks and a byte, over a file, finished later")
            << qsizetype(2 * Block + 1) << 0644 << 0600 << 0600 << true;
        // 9 × 131072 + 3 × 65537 + 7 = 1376266 bytes, which ends neither on a block nor on a
        // chunk.
        QTest::newRow("many chunks and blocks") << qsizetype(9 * Chunk + 3 * Block + 7) << 0644 << -1 << 0644 << false;
        QTest::newRow("many chunks and blocks, finished later") << qsizetype(9 * Chunk + 3 * Block + 7) << 0644 << -1 << 0644 << true;
    }

    // Copies f.bin between two connected trees and checks the bytes, the positions, the mode, that
    // no temporary is left, and that the stream's record equals a fresh look.
    void copies()
    {
        QFETCH(qsizetype, size);
        QFETCH(int, sourceMode);
        QFETCH(int, targetMode);
        QFETCH(int, mode);
        QFETCH(bool, later);
        TreeFixture sourceTree, targetTree;
        // pattern gives deterministic contents of the given length, and readFile compares against
        // it.
        const QByteArray data = pattern(size);
        QVERIFY(sourceTree.createFile(QStringLiteral("f.bin"), data, Modified));
        QVERIFY(::chmod(raw(sourceTree.absolute(QStringLiteral("f.bin"))).constData(), mode_t(sourceMode)) ==
                0);
        if (targetMode >= 0) {
            QVERIFY(targetTree.createFile(QStringLiteral("f.bin"), pattern(12345, 3), OtherModified));
            QVERIFY(::chmod(raw(targetTree.absolute(QStringLiteral("f.bin"))).constData(),
                            mode_t(targetMode)) == 0);
        }
        FsEngine engine;
        const iPCPtr from = engine.connected(sourceTree.path());
        const iPCPtr to = engine.connected(targetTree.path(), QStringLiteral("t1000"));
        QVERIFY(from && to);
        cFileStream source, target;
        // later lets the target hand its write to a worker. The message shows both streams'
        // errors.
        QVERIFY2(test::copyBetween(from, below(from, QStringLiteral("f.bin")), to, below(to, QStringLiteral("f.bin")),
                                   Block, source, target, -1, later),
                 qPrintable(source.LastErrorMessage + target.LastErrorMessage));
        // Only a file that fits in one chunk is finished later. For example, Chunk + 1 bytes with
        // later set is still written by the stream itself.
        QCOMPARE(target.FinishesLater, later && size <= Chunk);
        QCOMPARE(source.Position, size);
        QCOMPARE(target.Position, size);
        QCOMPARE(targetTree.readFile(QStringLiteral("f.bin")), data);
        // lstat on the landed file, so the umask and replace rules of copies_data are checked on
        // the real bits.
        QCOMPARE(modeOf(targetTree.absolute(QStringLiteral("f.bin"))), mode);
        QCOMPARE(temporaries(targetTree.path()), QStringList());
        // The stream's record is the written file's, as a fresh look at it gives it.
        QCOMPARE(target.File->Size, size);
        QCOMPARE(target.File->DateModified, Modified);
        QVERIFY(!target.File->Deleted);
        // describe puts every field into one string, so the whole record is compared in one step.
        QCOMPARE(describe(*target.File), describe(*to->GetFile(below(to, QStringLiteral("f.bin")))));
        QVERIFY(engine.host.log.isEmpty());
    }

    // Two files written at once through one connection each keep their own blocks.
    void writesTwoFilesAtOnce()
    {
        TreeFixture targetTree;
        FsEngine engine;
        const iPCPtr to = engine.connected(targetTree.path());
        QVERIFY(to);
        const QByteArray first = pattern(3 * Block + 11, 1);
        const QByteArray second = pattern(2 * Block + 5, 2);
        cFileStream streams[2];
        const QByteArray *data[2] = {&first, &second};
        for (int i = 0; i < 2; ++i) {
            const QString name = QStringLiteral("f%1.bin").arg(i);
            auto record = std::make_shared<cpFile>();
            record->Build(below(to, name), name, data[i]->size(), Modified);
            QVERIFY(streams[i].OpenStream(record, to.get(), Block, FileStreamWrite));
        }
        // The loop runs over the longer file, 3 × Block + 11 bytes, which is four blocks. The
        // second file's three blocks stop once at passes its end.
        for (qsizetype at = 0; at < first.size(); at += Block)
            for (int i = 0; i < 2; ++i) {
                if (at >= data[i]->size())
                    continue;
                QByteArray block = data[i]->mid(at, Block);
                qint32 size = qint32(block.size());
                QVERIFY(streams[i].WriteData(block, size));
            }
        // Closed in the other order from opening, so neither stream can depend on the other
        // closing first.
        QVERIFY(streams[1].CloseStream());
        QVERIFY(streams[0].CloseStream());
        QCOMPARE(targetTree.readFile(QStringLiteral("f0.bin")), first);
        QCOMPARE(targetTree.readFile(QStringLiteral("f1.bin")), second);
        QCOMPARE(temporaries(targetTree.path()), QStringList());
    }

    // A write that fails for want of room, whether on the block that fills a chunk or at closing,
    // is reported there and leaves the old target as it was and no temporary file.
    void writeFailsForWantOfRoom_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("oldTarget");
        QTest::addColumn<QString>("failingCall");
        // 3 × Block: after two blocks a full chunk of 131072 bytes is written, which passes the
        // Block-byte limit, so WriteFile fails.
        QTest::newRow("at a full chunk, over a file") << qsizetype(3 * Block) << true << "WriteFile: ";
        // Block + 100 = 65637 bytes is less than a chunk, so nothing is written until closing, and
        // CloseFile hits the limit.
        QTest::newRow("at closing, over a file") << qsizetype(Block + 100) << true << "CloseFile: ";
        QTest::newRow("at closing, new file") << qsizetype(Block + 100) << false << "CloseFile: ";
    }

    void writeFailsForWantOfRoom()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, oldTarget);
        QFETCH(QString, failingCall);
        TreeFixture sourceTree, targetTree;
        QVERIFY(sourceTree.createFile(QStringLiteral("f.bin"), pattern(size), Modified));
        const QByteArray old = pattern(5000, 11);
        if (oldTarget)
            QVERIFY(targetTree.createFile(QStringLiteral("f.bin"), old, OtherModified));
        FsEngine engine;
        const iPCPtr from = engine.connected(sourceTree.path());
        const iPCPtr to = engine.connected(targetTree.path(), QStringLiteral("t1000"));
        QVERIFY(from && to);
        cFileStream source, target;
        bool copied;
        {
            // The limit on how large a file the process may write lasts only for this block, so
            // the copy after it runs without it.
            const FileSizeLimit limit(Block);
            copied = copy(from, below(from, QStringLiteral("f.bin")), to, below(to, QStringLiteral("f.bin")),
                          source, target);
        }
        // The copy fails, the target's status is exactly FileStreamError, the message names the
        // failing call, and one error is logged.
        QVERIFY(!copied);
        QCOMPARE(target.Status, qint32(FileStreamError));
        QVERIFY2(target.LastErrorMessage.startsWith(failingCall), qPrintable(target.LastErrorMessage));
        QCOMPARE(engine.host.messages(LogErrors).size(), 1);
        // The old target keeps both its content and its own date; a new target is not created at
        // all.
        if (oldTarget) {
            QCOMPARE(targetTree.readFile(QStringLiteral("f.bin")), old);
            QCOMPARE(to->GetFile(below(to, QStringLiteral("f.bin")))->DateModified, OtherModified);
        } else {
            QVERIFY(!targetTree.exists(QStringLiteral("f.bin")));
        }
        QCOMPARE(temporaries(targetTree.path()), QStringList());

        // The connection writes the next file whole.
        cFileStream again, written;
        // The same connections and the same source succeed for another name once the limit is
        // gone.
        QVERIFY(copy(from, below(from, QStringLiteral("f.bin")), to, below(to, QStringLiteral("g.bin")),
                     again, written));
        QCOMPARE(targetTree.readFile(QStringLiteral("g.bin")), pattern(size));
    }

    // A file that grew after it was listed is copied at its current size, because opening the
    // stream refreshes the listed record.
    void readsTheSizeOfNow()
    {
        TreeFixture tree, targetTree;
        QVERIFY(tree.createFile(QStringLiteral("grows.bin"), pattern(10)));
        FsEngine engine;
        const iPCPtr from = engine.connected(tree.path());
        const iPCPtr to = engine.connected(targetTree.path(), QStringLiteral("t1000"));
        // The listing records size 10 before the file grows.
        const cpFilesPtr listed = from->GetFiles(from->Location());
        QCOMPARE(listed->item(QStringLiteral("grows.bin"))->Size, 10);
        const QByteArray grown = pattern(Block + 5);
        // createFile writes the file again at Block + 5 bytes.
        QVERIFY(tree.createFile(QStringLiteral("grows.bin"), grown));

        // The record from the listing is refreshed when the file is opened.
        cFileStream source, target;
        const cpFilePtr record = listed->item(QStringLiteral("grows.bin"));
        auto targetRecord = std::make_shared<cpFile>();
        // The target record still carries the stale listed size of 10.
        targetRecord->Build(below(to, QStringLiteral("grows.bin")), QStringLiteral("grows.bin"),
                            record->Size);
        // The record that opening leaves on the source stream shows the new size.
        QVERIFY(source.OpenStream(record, from.get(), Block, FileStreamRead));
        QCOMPARE(source.File->Size, Block + 5);
        QVERIFY(target.OpenStream(targetRecord, to.get(), Block, FileStreamWrite));
        QByteArray buffer(Block, Qt::Uninitialized);
        // Reads until the stream is no longer open, writing each piece on at the size the read
        // returned.
        while (source.Status & FileStreamOpen) {
            qint32 size = Block;
            QVERIFY(source.ReadData(buffer, size));
            QVERIFY(target.WriteData(buffer, size));
        }
        target.CloseStream();
        QCOMPARE(targetTree.readFile(QStringLiteral("grows.bin")), grown);
    }

    void sizeChangesUnderTheStream_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("changedTo");
        QTest::addColumn<QString>("failingCall");
        // 100000 bytes take two reads of Block. A file that grew is caught by a read, as is one
        // that shrank under the second block.
        QTest::newRow("grew before the last block") << qsizetype(100000) << qsizetype(100010) << "ReadFile: ";
        QTest::newRow("shrank") << qsizetype(100000) << qsizetype(70000) << "ReadFile: ";
        // An empty file reads nothing, so its growth is found only when the stream closes.
        QTest::newRow("empty file grew") << qsizetype(0) << qsizetype(5) << "CloseFile: ";
        QTest::newRow("single block grew") << qsizetype(100) << qsizetype(200) << "ReadFile: ";
    }

    // The file is opened at one size and then truncated or extended to another. The stream must
    // fail, naming the call that noticed, and log one error.
    void sizeChangesUnderTheStream()
    {
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, changedTo);
        QFETCH(QString, failingCall);
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("f.bin"), pattern(size)));
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        cFileStream source;
        QVERIFY(source.OpenStream(plugin->GetFile(below(plugin, QStringLiteral("f.bin"))), plugin.get(),
                                  Block, FileStreamRead));
        // truncate to a larger size fills with zeros, so even growth needs no new write.
        QVERIFY(::truncate(raw(tree.absolute(QStringLiteral("f.bin"))).constData(), off_t(changedTo)) == 0);
        QByteArray buffer(Block, Qt::Uninitialized);
        bool failed = false;
        // Keeps reading until the stream closes itself, remembering whether any read failed.
        while (source.Status & FileStreamOpen) {
            qint32 block = Block;
            if (!source.ReadData(buffer, block))
                failed = true;
        }
        // A copy of the wrong length never passes for a whole one.
        QVERIFY(failed || source.Status == FileStreamError);
        QVERIFY2(source.LastErrorMessage.startsWith(failingCall), qPrintable(source.LastErrorMessage));
        // One error line, whichever call noticed the change.
        QCOMPARE(engine.host.messages(LogErrors).size(), 1);
    }

    // A FIFO and a folder can't be opened as read streams, and a look at the FIFO gives no record.
    void readsOnlyRegularFiles()
    {
        TreeFixture tree;
        QVERIFY(tree.createDir(QStringLiteral("dir")));
        QVERIFY(::mkfifo(raw(tree.absolute(QStringLiteral("pipe"))).constData(), 0644) == 0);
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        // The look at the FIFO fails and logs one error.
        QVERIFY(!plugin->GetFile(below(plugin, QStringLiteral("pipe"))));
        // Opened without waiting for a writer, and refused.
        for (const char *name : {"pipe", "dir"}) {
            auto record = std::make_shared<cpFile>();
            record->Build(below(plugin, QString::fromLatin1(name)), QString::fromLatin1(name), 10);
            cFileStream source;
            QVERIFY(!source.OpenStream(record, plugin.get(), Block, FileStreamRead));
            QVERIFY2(source.LastErrorMessage.startsWith(QStringLiteral("OpenFile: Error opening file '") +
                                                        shownBelow(plugin, QString::fromLatin1(name)) +
                                                        QStringLiteral("': OpenFileStream: ")),
                     qPrintable(source.LastErrorMessage));
        }
        // One error from the look and one from each of the two refused opens.
        QCOMPARE(engine.host.messages(LogErrors).size(), 3);
    }

    // A cancelled copy, a write stream dropped while open, and a cancelled first copy all leave
    // the target, its mode and its date as they were, with no temporary copy.
    void cancelledWriteKeepsTheTarget()
    {
        TreeFixture sourceTree, targetTree;
        QVERIFY(sourceTree.createFile(QStringLiteral("f.bin"), pattern(200000), Modified));
        const QByteArray old = pattern(5000, 11);
        QVERIFY(targetTree.createFile(QStringLiteral("f.bin"), old, OtherModified));
        QVERIFY(::chmod(raw(targetTree.absolute(QStringLiteral("f.bin"))).constData(), 0600) == 0);
        FsEngine engine;
        const iPCPtr from = engine.connected(sourceTree.path());
        const iPCPtr to = engine.connected(targetTree.path(), QStringLiteral("t1000"));
        const QString targetPath = below(to, QStringLiteral("f.bin"));
        // The old target's bytes, its 0600 mode and its OtherModified date are all intact, and no
        // temporary copy lies beside it.
        const auto unchanged = [&] {
            return targetTree.readFile(QStringLiteral("f.bin")) == old &&
                   modeOf(targetTree.absolute(QStringLiteral("f.bin"))) == 0600 &&
                   to->GetFile(targetPath)->DateModified == OtherModified &&
                   temporaries(targetTree.path()).isEmpty();
        };
        {
            cFileStream source, target;
            // cancelAfter 1 stops the copy, so copy returns false.
            QVERIFY(!copy(from, below(from, QStringLiteral("f.bin")), to, targetPath, source, target, 1));
            // A cancel leaves status 0, not FileStreamError.
            QCOMPARE(target.Status, 0);
            QVERIFY(unchanged());
            // The stream's record describes the target as it stayed.
            QCOMPARE(target.File->Size, old.size());
            QVERIFY(!target.File->Deleted);
        }
        {
            // A write stream dropped while open is discarded too.
            auto record = std::make_shared<cpFile>();
            record->Build(targetPath, QStringLiteral("f.bin"), 200000, Modified);
            cFileStream target;
            // Opening starts the temporary copy; the write puts one block into it.
            QVERIFY(target.OpenStream(record, to.get(), Block, FileStreamWrite));
            QByteArray block = pattern(Block);
            qint32 size = Block;
            QVERIFY(target.WriteData(block, size));
            // While the stream is open its temporary copy is f.bin.zlt. The stream goes out of
            // scope at the closing brace without CloseStream.
            QCOMPARE(temporaries(targetTree.path()), QStringList{"f.bin.zlt"});
        }
        QVERIFY(unchanged());
        {
            // A first copy cancelled leaves nothing, and its record says so.
            cFileStream source, target;
            // With no old target, cancelling leaves no file, and the record handed back says it is
            // deleted.
            QVERIFY(!copy(from, below(from, QStringLiteral("f.bin")), to,
                          below(to, QStringLiteral("new.bin")), source, target, 1));
            QVERIFY(target.File->Deleted);
            QVERIFY(!targetTree.exists(QStringLiteral("new.bin")));
            QVERIFY(temporaries(targetTree.path()).isEmpty());
        }
        QVERIFY(engine.host.log.isEmpty());
    }

    // A name too long for the suffix gets a shorter temporary name of the same kind: within the
    // limit, always the same for the same file, marked as ours and never listed.
    void temporaryNames_data()
    {
        QTest::addColumn<QString>("name");
        // 250 bytes plus the 4 of ".zlt" is 254, within the 255-byte limit.
        QTest::newRow("250 bytes") << QString(250, u'a');
        // 251 + 4 = 255, exactly the limit.
        QTest::newRow("251 bytes, the suffix just fits") << QString(251, u'b');
        // 252 + 4 = 256 is over the limit, so a shorter name is needed.
        QTest::newRow("252 bytes") << QString(252, u'c');
        QTest::newRow("255 bytes") << QString(255, u'd');
        // Each character is 3 bytes in UTF-8, so 85 of them fill all 255 bytes.
        QTest::newRow("85 CJK characters, 255 bytes") << QString(85, QChar(0x6F22));
        // 230 + 8 × 3 = 254 bytes; adding the suffix makes 258, so the cut falls inside the 3-byte
        // characters.
        QTest::newRow("a CJK character across the cut") << QString(230, u'e') + QString(8, QChar(0x6F22));
    }

    // Opens and cancels a write twice, checking the temporary name each time, then copies for real
    // under the long name.
    void temporaryNames()
    {
        QFETCH(QString, name);
        TreeFixture sourceTree, targetTree;
        QVERIFY(sourceTree.createFile(QStringLiteral("f.bin"), pattern(3 * Block), Modified));
        FsEngine engine;
        const iPCPtr from = engine.connected(sourceTree.path());
        const iPCPtr to = engine.connected(targetTree.path(), QStringLiteral("t1000"));
        const QString targetPath = below(to, name);
        QString seen;
        // Two rounds, so the second can show that the same file gets the same temporary name.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto record = std::make_shared<cpFile>();
            record->Build(targetPath, name, 3, Modified, 0, true);
            cFileStream target;
            QVERIFY2(target.OpenStream(record, to.get(), Block, FileStreamWrite), qPrintable(target.LastErrorMessage));
            // The temporary copy is the only regular file in the folder.
            const QStringList entries = QDir(targetTree.path()).entryList(QDir::Files);
            QCOMPARE(entries.size(), 1);
            const QByteArray temporary = raw(entries.first());
            QVERIFY(temporary.endsWith(".zlt"));
            QVERIFY(temporary.size() <= 255);
            QVERIFY(QString::fromUtf8(temporary).toUtf8() == temporary); // whole characters only
            // The same file, the same temporary name.
            if (attempt == 1)
                QCOMPARE(entries.first(), seen);
            seen = entries.first();
            // The temporary is never listed, so the folder lists as empty.
            QCOMPARE(to->GetFiles(to->Location())->count(), 0);
            // Cancelling and closing discards the temporary copy, and CloseStream reports success.
            target.Status |= FileStreamCanceled;
            QVERIFY(target.CloseStream());
        }
        cFileStream source, target;
        // The real write goes through the same temporary name and must leave exactly the long name
        // behind.
        QVERIFY2(copy(from, below(from, QStringLiteral("f.bin")), to, targetPath, source, target),
                 qPrintable(target.LastErrorMessage));
        QCOMPARE(QDir(targetTree.path()).entryList(QDir::Files), QStringList{name});
        QCOMPARE(targetTree.readFile(name), pattern(3 * Block));
        QVERIFY(engine.host.messages(LogErrors).isEmpty());
    }

    // Long names that share their start still get temporary names of their own.
    void longNamesDoNotShareTemporaries()
    {
        TreeFixture tree;
        FsEngine engine;
        const iPCPtr to = engine.connected(tree.path());
        cFileStream streams[2];
        for (int i = 0; i < 2; ++i) {
            // 254 "x" followed by one digit, 255 bytes each, so both need shortened temporaries
            // that differ only in what follows the common start.
            const QString name = QString(254, u'x') + QString::number(i);
            auto record = std::make_shared<cpFile>();
            record->Build(below(to, name), name, 0, Modified, 0, true);
            QVERIFY(streams[i].OpenStream(record, to.get(), Block, FileStreamWrite));
        }
        // Two temporaries are open at once, one for each stream.
        QCOMPARE(QDir(tree.path()).entryList(QDir::Files).size(), 2);
        for (cFileStream &stream : streams)
            QVERIFY(stream.CloseStream());
        // Closing writes both empty files under their full names and leaves no temporaries.
        QCOMPARE(QDir(tree.path()).entryList(QDir::Files).size(), 2);
        QVERIFY(temporaries(tree.path()).isEmpty());
    }

    // A run killed while it writes leaves its marked temporary copy: never listed, removed by the
    // next listing (its file's source may be gone, so that no write comes for it), and replaced by
    // the next write of that file. One that a live stream holds is left to it.
    void killedWriteLeavesNoTrace()
    {
        TreeFixture sourceTree, targetTree;
        QVERIFY(sourceTree.createFile(QStringLiteral("big.bin"), pattern(8 * Block + 3), Modified));
        QVERIFY(targetTree.createFile(QStringLiteral("keep.txt"), "keep"));
        // The mark on temporary copies needs user attributes; a file system without them can't run
        // the test.
        if (::setxattr(raw(targetTree.absolute(QStringLiteral("keep.txt"))).constData(), "user.zaltor.probe", "1", 1,
                       0) != 0)
            QSKIP("The test folder's file system keeps no user attributes");
        FsEngine engine;
        const iPCPtr from = engine.connected(sourceTree.path());
        const iPCPtr to = engine.connected(targetTree.path(), QStringLiteral("t1000"));
        const QString targetPath = below(to, QStringLiteral("big.bin"));

        // The child writes part of big.bin and is killed, so no destructor or close runs and the
        // temporary copy stays.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child never returns to the test code: it kills itself whether or not its stream
        // opened.
        if (child == 0) {
            auto record = std::make_shared<cpFile>();
            record->Build(targetPath, QStringLiteral("big.bin"), 8 * Block + 3, Modified, 0, true);
            cFileStream target;
            if (target.OpenStream(record, to.get(), Block, FileStreamWrite)) {
                QByteArray block = pattern(Block);
                for (int i = 0; i < 3; ++i) {
                    qint32 size = Block;
                    target.WriteData(block, size);
                }
            }
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // The child ended by its signal, not by a return.
        QVERIFY(WIFSIGNALED(status));
        // Three blocks went into the temporary, which is left as big.bin.zlt.
        QCOMPARE(temporaries(targetTree.path()), QStringList{"big.bin.zlt"});

        // A compare does not see it, and the listing removes it.
        engine.host.log.clear();
        // The listing leaves the leftover out of the keys and removes it.
        const cpFilesPtr listed = to->GetFiles(to->Location());
        QCOMPARE(sortedKeys(listed->keys()), QStringList{"keep.txt"});
        // The removal is an event naming the temporary's full path, and the only one logged.
        QCOMPARE(engine.host.messages(LogEvents),
                 QStringList{
                     QStringLiteral("FS(t1000) Removed the temporary copy of a write that never finished: ") +
                     targetTree.path() + QStringLiteral("/big.bin.zlt")});
        QVERIFY(temporaries(targetTree.path()).isEmpty());

        // A live stream's copy is neither taken over nor removed, and not listed.
        auto record = std::make_shared<cpFile>();
        record->Build(targetPath, QStringLiteral("big.bin"), 0, Modified, 0, true);
        {
            cFileStream first, second;
            QVERIFY(first.OpenStream(record, to.get(), Block, FileStreamWrite));
            // The first stream's live temporary blocks a second write to the same file, which must
            // not take it over.
            QVERIFY(!second.OpenStream(record->Clone(), to.get(), Block, FileStreamWrite));
            QVERIFY2(second.LastErrorMessage.contains(QStringLiteral("is in the way of the temporary copy")),
                     qPrintable(second.LastErrorMessage));
            engine.host.log.clear();
            // A live temporary is left out of the listing and reported as an event, but not
            // removed.
            QCOMPARE(sortedKeys(to->GetFiles(to->Location())->keys()), QStringList{"keep.txt"});
            QCOMPARE(engine.host.messages(LogEvents),
                     QStringList{
                         QStringLiteral("FS(t1000) Left out, the temporary copy of an unfinished write: ") +
                         targetTree.path() + QStringLiteral("/big.bin.zlt")});
            QCOMPARE(temporaries(targetTree.path()), QStringList{"big.bin.zlt"});
            // The first stream is cancelled so that its temporary goes before the next step.
            first.Status |= FileStreamCanceled;
            QVERIFY(first.CloseStream());
        }

        // Make the leftover again, then write the file: it is replaced and goes.
        const pid_t again = ::fork();
        // The second child only opens a stream before it is killed, leaving a temporary of the
        // same name.
        if (again == 0) {
            cFileStream target;
            target.OpenStream(record->Clone(), to.get(), Block, FileStreamWrite);
            ::kill(::getpid(), SIGKILL);
        }
        QCOMPARE(::waitpid(again, &status, 0), again);
        // Exactly one temporary, the killed child's.
        QCOMPARE(temporaries(targetTree.path()), QStringList{"big.bin.zlt"});
        cFileStream source, target;
        // A full copy takes the leftover's place and puts the finished file where it belongs.
        QVERIFY2(copy(from, below(from, QStringLiteral("big.bin")), to, targetPath, source, target),
                 qPrintable(target.LastErrorMessage));
        QCOMPARE(targetTree.readFile(QStringLiteral("big.bin")), pattern(8 * Block + 3));
        QVERIFY(temporaries(targetTree.path()).isEmpty());
        // The file in place carries no mark that could hide it.
        QCOMPARE(sortedKeys(to->GetFiles(to->Location())->keys()), QStringList({"big.bin", "keep.txt"}));
    }

    // Every operation refuses a path that is not its location or below it by whole names.
    void pathsOutsideTheLocation_data()
    {
        // Each path below must be refused by every operation, and nothing may change on disk.
        QTest::addColumn<QString>("path"); // "<loc>" and "<tree>" stand for the folders
        QTest::newRow("empty") << "";
        // A path that starts at the separator names nothing below any location.
        QTest::newRow("a dropped folder's element") << "\\x";
        QTest::newRow("the parent") << "<tree>";
        // "<loc>b" shares the location's text as a prefix, but locb is a sibling folder, not a
        // folder below it.
        QTest::newRow("a sibling with a longer name") << "<loc>b\\x";
        // Starts below the location but leads out through ".."; the next row does the same with
        // slashes.
        QTest::newRow("up and out") << "<loc>\\..\\locb\\x";
        QTest::newRow("up and out, system separators") << "<loc>/../locb/x";
        // A "." level is refused even though it stays below the location.
        QTest::newRow("a dot level") << "<loc>\\.\\x";
        QTest::newRow("elsewhere") << "/etc\\x";
    }

    // Tries every operation, and both stream modes, on each outside path and expects the "lies
    // outside" refusal each time.
    void pathsOutsideTheLocation()
    {
        QFETCH(QString, path);
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("loc/x"), "inside"));
        QVERIFY(tree.createFile(QStringLiteral("locb/x"), "outside"));
        QVERIFY(tree.createDir(QStringLiteral("locb/d")));
        path.replace(QStringLiteral("<loc>"), tree.absolute(QStringLiteral("loc")));
        path.replace(QStringLiteral("<tree>"), tree.path());
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.absolute(QStringLiteral("loc")));
        QVERIFY(plugin);
        // Reads the latest error and clears it, so each check sees only the message of its own
        // call.
        const auto refused = [&] {
            const bool said = plugin->Properties().LastErrorMessage.contains(QStringLiteral("lies outside the location"));
            plugin->Properties().LastErrorMessage.clear();
            return said;
        };
        // One file record and one folder record at the path, reused by the delete, rename and
        // stream calls.
        cpFile file;
        file.Build(path, QStringLiteral("x"), 7);
        cpFolder folder;
        folder.Build(path, QStringLiteral("d"));

        // A refused listing returns null rather than an empty list.
        QVERIFY(!plugin->GetFiles(path) && refused());
        QVERIFY(!plugin->GetFolders(path) && refused());
        QVERIFY(!plugin->GetFile(path) && refused());
        QVERIFY(!plugin->GetFolder(path) && refused());
        QVERIFY(!plugin->CreateFolder(path + QStringLiteral("\\new")) && refused());
        QVERIFY(!plugin->DeleteFile(file, DeleteDefault) && refused());
        QVERIFY(!plugin->DeleteFolder(folder, DeleteDefault) && refused());
        QVERIFY(!plugin->RenameFile(file, QStringLiteral("y")) && refused());
        QVERIFY(!plugin->RenameFolder(folder, QStringLiteral("e")) && refused());
        // FolderIdentities gives an empty list for a refused path.
        QVERIFY(plugin->FolderIdentities(path).isEmpty() && refused());
        for (const qint32 mode : {FileStreamRead, FileStreamWrite}) {
            cFileStream stream;
            QVERIFY(!stream.OpenStream(file.Clone(), plugin.get(), Block, mode) && refused());
        }
        // The exact contents: loc and locb hold what setup put there, and nothing more.
        QCOMPARE(TreeFixture::contents(tree.path()), QStringLiteral("loc/ loc/x=inside locb/ locb/d/ locb/x=outside"));
    }

    // A hidden run has nobody to ask, and a missing location is no reason to make one.
    void hiddenRunCreatesNothing()
    {
        TreeFixture tree;
        FsEngine engine;
        // A hidden start has nobody to ask, so the connect must neither ask nor create.
        engine.front.Settings->StartupHidden = true;
        const QString location = tree.absolute(QStringLiteral("gone"));
        const iPCPtr plugin = engine.plugin(location);
        // The default create argument is used, and the connect still fails without making the
        // folder.
        QVERIFY(!engine.front.ConnectPlugin(plugin));
        QVERIFY(!QFileInfo::exists(location));
        QVERIFY(engine.host.questions.isEmpty());
        QVERIFY(engine.host.messages(LogEvents).contains(QStringLiteral("A hidden run creates no missing location: ") +
                                                         location));
    }

    // The folders that hold a folder, as the file system links them, also through a link.
    void folderIdentities()
    {
        // The identities of the folders holding sub are those of the real folders, not of the link
        // the location was reached through, up to the root.
        TreeFixture tree;
        QVERIFY(tree.createDir(QStringLiteral("real/sub")));
        QVERIFY(QFile::link(tree.absolute(QStringLiteral("real")), tree.absolute(QStringLiteral("link"))));
        // The device and inode of whatever the path leads to, with links followed.
        const auto identityOf = [](const QByteArray &path) {
            struct stat status;
            ::stat(path.constData(), &status);
            return ElementIdentity{quint64(status.st_dev), quint64(status.st_ino)};
        };
        const auto identity = [&](const QString &relative) { return identityOf(raw(tree.absolute(relative))); };
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.absolute(QStringLiteral("link")));
        // The chain starts at the folder itself and goes up one folder at a time.
        const QList<ElementIdentity> chain = plugin->FolderIdentities(below(plugin, QStringLiteral("sub")));
        QVERIFY(chain.size() >= 3);
        QCOMPARE(chain[0], identity(QStringLiteral("real/sub")));
        QCOMPARE(chain[1], identity(QStringLiteral("real")));
        // tree.absolute of an empty name is the tree's own folder.
        QCOMPARE(chain[2], identity(QString()));
        QCOMPARE(chain.constLast(), identityOf("/"));
        // A folder not made yet lies where its parent is.
        QCOMPARE(plugin->FolderIdentities(below(plugin, QStringLiteral("sub/new/deeper"))), chain);
    }

    // Below a bind mount the identities of every folder need the mount table: it is read once, and
    // again only once the kernel told of a mount, which is then seen. What a mount below a folder
    // shows is told with the identities of the folders that hold it.
    void mountTableReadOnce()
    {
        // Bind-mounts "real" onto "shown" and connects below "shown". Asking identities for 50
        // folders may read the mount table a few times at most, not once for each folder.
        TreeFixture tree;
        QVERIFY(tree.createDir(QStringLiteral("real/location")));
        QVERIFY(tree.createDir(QStringLiteral("other/photos")));
        Mounts mounts;
        if (!mounts.bind(tree.absolute(QStringLiteral("real")), tree.absolute(QStringLiteral("shown"))))
            QSKIP("No bind mount here");
        // Made here, so that the table it reads is this process's own.
        FsEngine engine;
        // Built directly, so the test can reach fs::Connection and its counters as well as the
        // interface.
        const auto connection = std::make_shared<fs::Connection>();
        connection->Init(engine.front.PluginInterface.get(), QStringLiteral("s1000"),
                         tree.absolute(QStringLiteral("shown/location")));
        QVERIFY(connection->Connect(BoolFalse));
        const iPCPtr plugin = connection;
        // Nothing is mounted inside the location yet.
        QVERIFY(plugin->MountIdentities(plugin->Location()).isEmpty());

        // A process-wide count of table reads; only the difference over the loop matters.
        const quint64 before = fs::MountTable::reads();
        constexpr int Folders = 50;
        for (int i = 0; i < Folders; ++i)
            QVERIFY(plugin->FolderIdentities(below(plugin, QStringLiteral("f%1/new").arg(i))).size() >= 3);
        // Once, and once more for each mount another test makes meanwhile: not once a folder.
        QVERIFY2(fs::MountTable::reads() - before <= 5, qPrintable(QString::number(fs::MountTable::reads() - before)));

        // A second bind puts other/photos at location/in, inside the location.
        QVERIFY(mounts.bind(tree.absolute(QStringLiteral("other/photos")), tree.absolute(QStringLiteral("shown/location/in"))));
        // One entry for the single mount inside the location: the identities of the folders that
        // hold what it shows.
        const QList<QList<ElementIdentity>> shown = plugin->MountIdentities(plugin->Location());
        QCOMPARE(shown.size(), 1);
        const auto identity = [&](const QString &relative) {
            struct stat status;
            ::stat(raw(tree.absolute(relative)).constData(), &status);
            return ElementIdentity{quint64(status.st_dev), quint64(status.st_ino)};
        };
        // The mounted folder itself comes first, and the chain also covers the source's parent and
        // the location's real folder.
        QCOMPARE(shown[0].first(), identity(QStringLiteral("other/photos")));
        QVERIFY(shown[0].contains(identity(QStringLiteral("other"))));
        QVERIFY(shown[0].contains(identity(QStringLiteral("real/location"))));
        // Below the mount point itself, no other mount is shown.
        QVERIFY(plugin->MountIdentities(below(plugin, QStringLiteral("in"))).isEmpty());
    }

    // A file named like our temporary copy that a stream did not make is never overwritten,
    // deleted or put in place.
    void foreignTemporaryFile()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("x"), "old x"));
        // The exact temporary name that a write to x would use.
        QVERIFY(tree.createFile(QStringLiteral("x.zlt"), "someone else's"));
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        auto record = std::make_shared<cpFile>();
        record->Build(below(plugin, QStringLiteral("x")), QStringLiteral("x"), 3, Modified);
        {
            cFileStream target;
            // The open fails, its message names x and the foreign x.zlt, and one error is logged.
            QVERIFY(!target.OpenStream(record, plugin.get(), Block, FileStreamWrite));
            QVERIFY(target.LastErrorMessage.startsWith(QStringLiteral("OpenFile: Error opening file '") +
                                                       shownBelow(plugin, QStringLiteral("x"))));
            QVERIFY2(target.LastErrorMessage.contains(tree.absolute(QStringLiteral("x.zlt"))),
                     qPrintable(target.LastErrorMessage));
            QCOMPARE(engine.host.messages(LogErrors).size(), 1);
        }
        QCOMPARE(tree.readFile(QStringLiteral("x.zlt")), QByteArray("someone else's"));
        QCOMPARE(tree.readFile(QStringLiteral("x")), QByteArray("old x"));

        // One put in place of ours while the stream writes is neither deleted nor put in place.
        for (const bool cancel : {true, false}) {
            // The first round cancels, and the second tries to finish.
            QVERIFY(QFile::remove(tree.absolute(QStringLiteral("x.zlt"))));
            cFileStream target;
            QVERIFY(target.OpenStream(record, plugin.get(), Block, FileStreamWrite));
            QByteArray data("new");
            qint32 size = 3;
            QVERIFY(target.WriteData(data, size));
            // The stream's own copy is moved aside to "mine" and a foreign x.zlt takes its place.
            QVERIFY(
                QFile::rename(tree.absolute(QStringLiteral("x.zlt")), tree.absolute(QStringLiteral("mine"))));
            QVERIFY(tree.createFile(QStringLiteral("x.zlt"), "someone else's"));
            if (cancel)
                target.Status |= FileStreamCanceled;
            // A cancel succeeds without touching the foreign file. Finishing fails, because what
            // stands there is not the stream's copy.
            QCOMPARE(target.CloseStream(), cancel);
            QCOMPARE(tree.readFile(QStringLiteral("x.zlt")), QByteArray("someone else's"));
            QCOMPARE(tree.readFile(QStringLiteral("x")), QByteArray("old x"));
            QVERIFY(QFile::remove(tree.absolute(QStringLiteral("mine"))));
        }
    }

    // A new file written where nothing was listed must not replace one that appeared while it was
    // written.
    void newFileNeverReplacesOneThatAppeared()
    {
        TreeFixture tree;
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        // A look at a missing name gives a record marked deleted, which tells the stream that no
        // file is expected there.
        const cpFilePtr record = plugin->GetFile(below(plugin, QStringLiteral("n")));
        QVERIFY(record && record->Deleted);
        cFileStream target;
        QVERIFY(target.OpenStream(record, plugin.get(), Block, FileStreamWrite));
        QByteArray data("new");
        qint32 size = 3;
        QVERIFY(target.WriteData(data, size));
        // Another writer creates n after the stream has started.
        QVERIFY(tree.createFile(QStringLiteral("n"), "theirs"));
        // Left out, as a file changed since it was listed is.
        QVERIFY(!target.CloseStream());
        QVERIFY(target.LeftOut);
        QVERIFY2(target.LastErrorMessage.contains(QStringLiteral("appeared meanwhile")),
                 qPrintable(target.LastErrorMessage));
        QCOMPARE(tree.readFile(QStringLiteral("n")), QByteArray("theirs"));
        QVERIFY(temporaries(tree.path()).isEmpty());
        // The record handed back describes what is there now.
        QVERIFY(!target.File->Deleted);
        // 6 is the length of "theirs", so the record describes the file that appeared.
        QCOMPARE(target.File->Size, 6);
    }

    // Writes the host lets finish later are made, dated and put in place by the connection's
    // workers: each comes back once, with the record of the file written, while the host goes on.
    void writesFinishedLater()
    {
        // Hands fifty small writes to the workers and collects each of them exactly once, matching
        // it to its record by pointer.
        TreeFixture tree;
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        QVERIFY(plugin);
        constexpr int Files = 50;
        // FinishedWrite.File is the very record the stream was given, so the record's address
        // finds the name again.
        QHash<cpFile *, QString> names;
        for (int i = 0; i < Files; ++i) {
            const QString name = QStringLiteral("n%1.txt").arg(i);
            QByteArray data = pattern(100 + i, i);
            // Each name is missing, so GetFile gives a deleted record whose date is then set to
            // the one the write should give the file.
            const cpFilePtr record = plugin->GetFile(below(plugin, name));
            record->DateModified = Modified;
            cFileStream target;
            target.MayFinishLater = true;
            QVERIFY(target.OpenStream(record, plugin.get(), Block, FileStreamWrite));
            qint32 size = qint32(data.size());
            QVERIFY(target.WriteData(data, size));
            // CloseStream returns once the write is handed over, with FinishesLater set.
            QVERIFY(target.CloseStream());
            QVERIFY(target.FinishesLater);
            names.insert(record.get(), name);
        }
        QSet<QString> written;
        // Collects until a call returns an empty list; the name check below catches a write that
        // comes back twice.
        for (QList<FinishedWrite> finished = plugin->FinishedWrites(true); !finished.isEmpty();
             finished = plugin->FinishedWrites(true))
            for (const FinishedWrite &write : finished) {
                QVERIFY2(write.Failure.isEmpty() && !write.Dropped && write.Written, qPrintable(write.Failure));
                const QString name = names.value(write.File.get());
                QVERIFY2(!name.isEmpty() && !written.contains(name), qPrintable(name));
                written.insert(name);
                QCOMPARE(describe(*write.Written), describe(*plugin->GetFile(below(plugin, name))));
            }
        // All fifty came back, and each file holds its own pattern.
        QCOMPARE(written.size(), Files);
        for (int i = 0; i < Files; ++i)
            QCOMPARE(tree.readFile(QStringLiteral("n%1.txt").arg(i)), pattern(100 + i, i));
        QVERIFY(temporaries(tree.path()).isEmpty());
        QVERIFY(engine.host.log.isEmpty());
    }

    // A write that fails on a worker is handed back with its failure, which names the file and is
    // logged; the workers start no other write until the host says whether the waiting ones go on
    // or are dropped, unwritten.
    void laterWriteFailureWaitsForTheHost_data()
    {
        // Whether the host, told of the failure, lets the waiting writes go on or drops them.
        QTest::addColumn<bool>("proceed");
        QTest::newRow("the others go on") << true;
        QTest::newRow("the others are dropped") << false;
    }

    // One write fails on a worker. The next one handed over is not started until ContinueWrites
    // says what happens to the waiting writes.
    void laterWriteFailureWaitsForTheHost()
    {
        QFETCH(bool, proceed);
        TreeFixture tree;
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        QVERIFY(plugin);
        // Opens, writes "mine" (4 bytes) and closes with MayFinishLater. Gives the record only
        // when the write was handed to a worker, otherwise null.
        const auto handOver = [&](const QString &name) {
            const cpFilePtr record = plugin->GetFile(below(plugin, name));
            cFileStream target;
            target.MayFinishLater = true;
            QByteArray data("mine");
            qint32 size = 4;
            if (!target.OpenStream(record, plugin.get(), Block, FileStreamWrite) || !target.WriteData(data, size))
                return cpFilePtr();
            return target.CloseStream() && target.FinishesLater ? record : cpFilePtr();
        };
        // The write fails on the worker: the file is larger than the process may write.
        QList<FinishedWrite> finished;
        cpFilePtr failing;
        {
            // With the limit at 2 bytes, the worker's 4-byte write fails as too large.
            const FileSizeLimit limit(2);
            failing = handOver(QStringLiteral("n"));
            QVERIFY(failing);
            // Collected while the limit still holds, so the failure is certain to have happened
            // under it.
            finished = plugin->FinishedWrites(true);
        }
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0].File, failing);
        QVERIFY(!finished[0].Written);
        QVERIFY(!finished[0].LeftOut);
        // The failure names the file as a person sees it, together with the system's text for a
        // file too large.
        QVERIFY2(finished[0].Failure.contains(shownBelow(plugin, QStringLiteral("n"))) &&
                     finished[0].Failure.contains(QStringLiteral("File too large")),
                 qPrintable(finished[0].Failure));
        const QStringList errors = engine.host.messages(LogErrors);
        // Exactly one error line, ending with that failure text.
        QVERIFY2(errors.size() == 1 && errors[0].endsWith(finished[0].Failure), qPrintable(errors.join(u'\n')));
        QVERIFY(!tree.exists(QStringLiteral("n")));

        // Handed over after the failure, it waits for the host.
        const cpFilePtr waiting = handOver(QStringLiteral("m"));
        // m's write is held because a failure is pending.
        QVERIFY(waiting);
        // Nothing comes back and nothing is written until the host answers.
        QVERIFY(plugin->FinishedWrites(true).isEmpty());
        QVERIFY(!tree.exists(QStringLiteral("m")));
        // true lets m be written; false drops it without writing.
        plugin->ContinueWrites(proceed);
        finished = plugin->FinishedWrites(true);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0].File, waiting);
        // A dropped write comes back marked Dropped, without a Written record and without a file.
        QCOMPARE(finished[0].Dropped, !proceed);
        QCOMPARE(finished[0].Written != nullptr, proceed);
        QCOMPARE(tree.exists(QStringLiteral("m")), proceed);
        QVERIFY(temporaries(tree.path()).isEmpty());
    }

    // A rename is refused onto any existing name, and for names with a separator, "..", an empty
    // name or a line feed.
    void renames_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("file") << false << "b.txt" << true;
        QTest::newRow("file, odd legal name") << false << "b:?*.txt" << true;
        // An existing file or folder at the new name is never replaced.
        QTest::newRow("file onto an existing file") << false << "other.txt" << false;
        QTest::newRow("file onto an existing folder") << false << "otherdir" << false;
        QTest::newRow("folder") << true << "newdir" << true;
        QTest::newRow("folder onto an existing empty folder") << true << "otherdir" << false;
        QTest::newRow("folder onto an existing file") << true << "other.txt" << false;
        // Either separator would move the element into another folder, so both are refused.
        QTest::newRow("backslash") << false << "x\\y" << false;
        QTest::newRow("slash") << false << "x/y" << false;
        QTest::newRow("dot dot") << true << ".." << false;
        QTest::newRow("empty") << false << "" << false;
        QTest::newRow("line feed") << false << "a\nb" << false;
    }

    // On success the old record is marked deleted and the new record describes the element under
    // its new name. On failure exactly one error is logged and nothing moves.
    void renames()
    {
        QFETCH(bool, folder);
        QFETCH(QString, newName);
        QFETCH(bool, renamed);
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("a.txt"), "content a", Modified));
        QVERIFY(tree.createFile(QStringLiteral("dir/inside.txt"), "inside"));
        QVERIFY(tree.createFile(QStringLiteral("other.txt"), "other"));
        QVERIFY(tree.createDir(QStringLiteral("otherdir")));
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        const QString oldName = folder ? QStringLiteral("dir") : QStringLiteral("a.txt");
        QString newPath, newRecordName;
        bool oldDeleted;
        // Folders and files go through their own rename calls, with their own checks of the new
        // record.
        if (folder) {
            const cpFolderPtr record = plugin->GetFolder(below(plugin, oldName));
            const cpFolderPtr result = plugin->RenameFolder(*record, newName);
            QCOMPARE(bool(result), renamed);
            if (result) {
                QVERIFY(!result->Deleted);
                QCOMPARE(result->Attributes, 16);
                newPath = result->Path;
                newRecordName = result->Name;
            }
            oldDeleted = record->Deleted;
        } else {
            const cpFilePtr record = plugin->GetFile(below(plugin, oldName));
            const cpFilePtr result = plugin->RenameFile(*record, newName);
            QCOMPARE(bool(result), renamed);
            if (result) {
                QVERIFY(!result->Deleted);
                QCOMPARE(result->Size, 9);
                QCOMPARE(result->DateModified, Modified);
                newPath = result->Path;
                newRecordName = result->Name;
            }
            oldDeleted = record->Deleted;
        }
        // The old record is marked deleted exactly when the rename succeeded.
        QCOMPARE(oldDeleted, renamed);
        QCOMPARE(tree.exists(oldName), !renamed);
        QCOMPARE(tree.readFile(QStringLiteral("other.txt")), QByteArray("other"));
        QVERIFY(QFileInfo(tree.absolute(QStringLiteral("otherdir"))).isDir());
        // The new path is the location joined to the new name, and the folder's contents moved
        // along with it.
        if (renamed) {
            QCOMPARE(newPath, below(plugin, newName));
            QCOMPARE(newRecordName, newName);
            QVERIFY(tree.exists(folder ? newName + QStringLiteral("/inside.txt") : newName));
            QVERIFY(engine.host.log.isEmpty());
        } else {
            // One error naming the element in shown form and the new name as given.
            QCOMPARE(engine.host.messages(LogErrors).size(), 1);
            QVERIFY(engine.host.messages(LogErrors).first().startsWith(
                QStringLiteral("FS(s1000) Error renaming ") + (folder ? "folder: " : "file: ") +
                shownBelow(plugin, oldName) + QStringLiteral(" to: ") + newName + QStringLiteral(": ")));
        }
    }

    // Makes nested folders in one call and accepts a folder that already exists. Refuses "..", a
    // control character, a link, and a path through a file, each with one error; the template logs
    // under its own identifier.
    void createsFolders()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("elsewhere/keep.txt")));
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("elsewhere"))).constData(),
                          raw(tree.absolute(QStringLiteral("link"))).constData()) == 0);
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());

        // Three missing levels are made at once; the ":" in "b:c" is legal here.
        const cpFolderPtr nested = plugin->CreateFolder(below(plugin, QStringLiteral("a/b:c/d")));
        QVERIFY(nested && !nested->Deleted);
        QCOMPARE(nested->Name, QStringLiteral("d"));
        QCOMPARE(nested->Path, below(plugin, QStringLiteral("a/b:c/d")));
        QVERIFY(!nested->DateModified.isZero());
        QVERIFY(QFileInfo(tree.absolute(QStringLiteral("a/b:c/d"))).isDir());
        // One that exists already is there afterwards, which is what counts.
        const cpFolderPtr again = plugin->CreateFolder(below(plugin, QStringLiteral("a")));
        QVERIFY(again && !again->Deleted);
        QVERIFY(engine.host.log.isEmpty());

        // "a/.." resolves into the location itself, and it is refused rather than created.
        QVERIFY(!plugin->CreateFolder(below(plugin, QStringLiteral("a/.."))));
        QVERIFY(!plugin->CreateFolder(below(plugin, QStringLiteral("tab\there"))));
        // "link" leads to "elsewhere", but a link is never taken as the folder to create.
        QVERIFY(!plugin->CreateFolder(below(plugin, QStringLiteral("link"))));
        // A path through a file can't be made.
        QVERIFY(!plugin->CreateFolder(below(plugin, QStringLiteral("elsewhere/keep.txt"))));
        // One error for each of the four refused calls.
        QCOMPARE(engine.host.messages(LogErrors).size(), 4);
        QVERIFY(engine.host.messages(LogErrors).first().startsWith(
            QStringLiteral("FS(s1000) Error creating folder: '")));
        QVERIFY(!tree.exists(QStringLiteral("tab\there")));

        // The template reports under its own identifier.
        engine.host.log.clear();
        // The template has no location, so it is given an absolute path containing a control
        // character.
        QVERIFY(!engine.fileSystemTemplate()->CreateFolder(tree.absolute(QStringLiteral("bad\x01name"))));
        QCOMPARE(engine.host.messages(LogErrors).size(), 1);
        QVERIFY(engine.host.messages(LogErrors).first().startsWith(
            QStringLiteral("FS(template) Error creating folder: '")));
    }

    // Single deletes. result is what the call returns, and deleted is both the record's mark and
    // the entry's absence on disk.
    void deletes_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("file") << false << "file.txt" << int(DeleteDefault) << true << true;
        QTest::newRow("read-only file") << false << "readonly.txt" << int(DeleteDefault) << true << true;
        // The call fails, yet the record is marked deleted, since nothing stands there.
        QTest::newRow("missing file") << false << "none.txt" << int(DeleteDefault) << false << true;
        QTest::newRow("folder with contents") << true << "full" << int(DeleteDefault) << true << true;
        // DeleteDefault removes the link to a folder itself; keep stays untouched.
        QTest::newRow("link to a folder") << true << "linkdir" << int(DeleteDefault) << true << true;
        QTest::newRow("link to a file") << false << "linkfile" << int(DeleteDefault) << true << true;
        QTest::newRow("folder holding a link") << true << "holder" << int(DeleteDefault) << true << true;
        QTest::newRow("only empty: empty") << true << "empty" << int(DeleteOnlyEmpty) << true << true;
        QTest::newRow("only empty: not empty") << true << "full" << int(DeleteOnlyEmpty) << false << false;
        // DeleteOnlyEmpty refuses a link to a folder, even though it is not a folder with
        // contents.
        QTest::newRow("only empty: link") << true << "linkdir" << int(DeleteOnlyEmpty) << false << false;
        QTest::newRow("a folder as file") << false << "full" << int(DeleteDefault) << false << false;
        QTest::newRow("a file as folder") << true << "file.txt" << int(DeleteDefault) << false << false;
    }

    // Builds records from names alone, deletes them, and checks the call's result, the record's
    // mark, the entry on disk, and that what links lead to is never touched.
    void deletes()
    {
        QFETCH(bool, folder);
        QFETCH(QString, name);
        QFETCH(int, options);
        QFETCH(bool, result);
        QFETCH(bool, deleted);
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("file.txt"), "f"));
        QVERIFY(tree.createFile(QStringLiteral("readonly.txt"), "r"));
        QVERIFY(::chmod(raw(tree.absolute(QStringLiteral("readonly.txt"))).constData(), 0444) == 0);
        QVERIFY(tree.createFile(QStringLiteral("full/inner.txt"), "i"));
        QVERIFY(tree.createDir(QStringLiteral("empty")));
        QVERIFY(tree.createFile(QStringLiteral("keep/keep.txt"), "k"));
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("keep"))).constData(),
                          raw(tree.absolute(QStringLiteral("linkdir"))).constData()) == 0);
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("keep/keep.txt"))).constData(),
                          raw(tree.absolute(QStringLiteral("linkfile"))).constData()) == 0);
        QVERIFY(tree.createDir(QStringLiteral("holder")));
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("keep"))).constData(),
                          raw(tree.absolute(QStringLiteral("holder/into"))).constData()) == 0);
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        bool done, marked;
        if (folder) {
            // A record built only from the name, as the host would hand over one that was listed.
            cpFolder record;
            record.Build(below(plugin, name), name);
            done = plugin->DeleteFolder(record, options);
            marked = record.Deleted;
        } else {
            cpFile record;
            record.Build(below(plugin, name), name, 0);
            done = plugin->DeleteFile(record, options);
            marked = record.Deleted;
        }
        QCOMPARE(done, result);
        QCOMPARE(marked, deleted);
        // present uses lstat, so a deleted link must be gone itself, whatever it leads to.
        QCOMPARE(!present(tree.absolute(name)), deleted);
        // What a link leads to is never touched.
        QCOMPARE(tree.readFile(QStringLiteral("keep/keep.txt")), QByteArray("k"));
        if (name == u"full" && !deleted)
            QCOMPARE(tree.readFile(QStringLiteral("full/inner.txt")), QByteArray("i"));
        // No error on success; otherwise one line naming the kind and the shown path.
        QCOMPARE(engine.host.messages(LogErrors).size(), result ? 0 : 1);
        if (!result)
            QVERIFY(engine.host.messages(LogErrors).first().startsWith(
                QStringLiteral("FS(s1000) An error occurred while deleting ") +
                (folder ? "folder: " : "file: ") + shownBelow(plugin, name) + QStringLiteral(": ")));
    }

    // The batch delete: the folders, then the files; with the trash all in one go. Without it a
    // read-only element or a failure ends the call; every record tells what is gone.
    void batchDelete_data()
    {
        // gone is the order in which records are marked: folders first, then files. trashed is the
        // sorted list of entries the trash's files folder holds afterwards.
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("trashed");
        const QStringList none;
        QTest::newRow("folders and files")
            << QStringList{"full", "empty"} << QStringList{"file.txt", "other.txt"} << int(DeleteDefault)
            << true << QStringList{"full", "empty", "file.txt", "other.txt"} << none;
        QTest::newRow("nothing") << none << none << int(DeleteDefault) << true << none << none;
        QTest::newRow("links, not what they lead to")
            << QStringList{"linkdir"} << QStringList{"linkfile"} << int(DeleteDefault) << true
            << QStringList{"linkdir", "linkfile"} << none;
        // full goes first as a folder. The read-only file then ends the call, so file.txt is never
        // reached.
        QTest::newRow("a read-only file ends it")
            << QStringList{"full"} << QStringList{"readonly.txt", "file.txt"} << int(DeleteDefault) << false
            << QStringList{"full"} << none;
        // locked (0555) comes first among the folders and ends the call before full.
        QTest::newRow("a read-only folder ends it")
            << QStringList{"locked", "full"} << QStringList{"file.txt"} << int(DeleteDefault) << false << none
            << none;
        // The missing file is marked gone but still ends the call, so file.txt stays.
        QTest::newRow("a missing file ends it")
            << none << QStringList{"none.txt", "file.txt"} << int(DeleteDefault) << false
            << QStringList{"none.txt"} << none;
        // empty goes and full stops the call, before any file is reached.
        QTest::newRow("only empty folders") << QStringList{"empty", "full"} << QStringList{"file.txt"}
                                            << int(DeleteOnlyEmpty) << false << QStringList{"empty"} << none;
        QTest::newRow("outside the location")
            << none << QStringList{"../outside.txt"} << int(DeleteDefault) << false << none << none;
        // With the trash everything goes in one call, locked and read-only entries included.
        QTest::newRow("to the trash")
            << QStringList{"full", "locked"} << QStringList{"file.txt", "readonly.txt"} << int(DeleteToBin)
            << true << QStringList{"full", "locked", "file.txt", "readonly.txt"}
            << QStringList{"file.txt", "full", "locked", "readonly.txt"};
        // Sent to the trash together: full lands there and the missing file is marked, yet the
        // call fails and file.txt is not trashed.
        QTest::newRow("to the trash, one missing")
            << QStringList{"full"} << QStringList{"none.txt", "file.txt"} << int(DeleteToBin) << false
            << QStringList{"full", "none.txt"} << QStringList{"full"};
    }

    // Deletes a set of folder and file records in one call and checks which records are marked,
    // what is gone on disk, what landed in the trash, and the single error on failure.
    void batchDelete()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(int, options);
        QFETCH(bool, result);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, trashed);
        // The trash folder below the user's data folder, as the freedesktop trash layout places
        // it.
        const QString trash =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
        // Emptied first, so the trash listing below holds only this row's entries.
        QVERIFY(QDir(trash).removeRecursively());
        // Left empty for the tests after this one.
        const auto emptyTrash = qScopeGuard([&trash] { QDir(trash).removeRecursively(); });
        // The location is a folder of the tree; beside it lies a file outside it.
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("outside.txt"), "o"));
        const auto in = [](const QString &name) { return QStringLiteral("location/") + name; };
        QVERIFY(tree.createFile(in(QStringLiteral("file.txt")), "f"));
        QVERIFY(tree.createFile(in(QStringLiteral("other.txt")), "o"));
        QVERIFY(tree.createFile(in(QStringLiteral("readonly.txt")), "r"));
        QVERIFY(::chmod(raw(tree.absolute(in(QStringLiteral("readonly.txt")))).constData(), 0444) == 0);
        QVERIFY(tree.createFile(in(QStringLiteral("full/inner.txt")), "i"));
        QVERIFY(tree.createFile(in(QStringLiteral("locked/inner.txt")), "i"));
        // 0555 takes away the write permission that removing locked's contents needs; the guard
        // restores it for the fixture's cleanup.
        QVERIFY(::chmod(raw(tree.absolute(in(QStringLiteral("locked")))).constData(), 0555) == 0);
        const auto unlock =
            qScopeGuard([&] { ::chmod(raw(tree.absolute(in(QStringLiteral("locked")))).constData(), 0755); });
        QVERIFY(tree.createDir(in(QStringLiteral("empty"))));
        QVERIFY(tree.createFile(in(QStringLiteral("keep/keep.txt")), "k"));
        QVERIFY(::symlink(raw(tree.absolute(in(QStringLiteral("keep")))).constData(),
                          raw(tree.absolute(in(QStringLiteral("linkdir")))).constData()) == 0);
        QVERIFY(::symlink(raw(tree.absolute(in(QStringLiteral("keep/keep.txt")))).constData(),
                          raw(tree.absolute(in(QStringLiteral("linkfile")))).constData()) == 0);
        FsEngine engine;
        // Made directly, because the batch call iPC_Delete belongs to fs::Connection.
        const auto connection = std::make_shared<fs::Connection>();
        connection->Init(engine.front.PluginInterface.get(), QStringLiteral("s1000"),
                         tree.absolute(QStringLiteral("location")));
        QVERIFY(connection->Connect(BoolFalse));
        const iPCPtr plugin = connection;

        // Collections keyed by name, filled in the row's order.
        cpFolders folderRecords;
        for (const QString &name : folders) {
            auto record = std::make_shared<cpFolder>();
            record->Build(below(plugin, name), name);
            folderRecords.add(name, record);
        }
        cpFiles fileRecords;
        for (const QString &name : files) {
            auto record = std::make_shared<cpFile>();
            record->Build(below(plugin, name), name, 0);
            fileRecords.add(name, record);
        }
        // One call deletes both sets.
        QCOMPARE(connection->iPC_Delete(fileRecords, folderRecords, options), result);

        // Marked folders first and then marked files, compared with gone in that order.
        QStringList marked;
        for (const cpFolderPtr &record : folderRecords)
            if (record->Deleted)
                marked.append(record->Name);
        for (const cpFilePtr &record : fileRecords)
            if (record->Deleted)
                marked.append(record->Name);
        QCOMPARE(marked, gone);
        for (const QString &name : folders + files)
            QCOMPARE(!present(tree.absolute(in(name))), gone.contains(name));
        QCOMPARE(tree.readFile(in(QStringLiteral("keep/keep.txt"))), QByteArray("k"));
        QCOMPARE(tree.readFile(QStringLiteral("outside.txt")), QByteArray("o"));
        // The trash's files folder holds exactly the entries expected, sorted by name.
        QCOMPARE(
            sortedKeys(
                QDir(trash + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)),
            trashed);
        const QStringList errors = engine.host.messages(LogErrors);
        // A failing batch logs one error line.
        QCOMPARE(errors.size(), result ? 0 : 1);
        if (!result)
            QVERIFY2(errors.first().startsWith(QStringLiteral("FS(s1000) Error deleting items: ")),
                     qPrintable(errors.first()));
    }

    // Sends a file and a folder with its contents to the trash. When the trash can't be used, a
    // delete to the trash fails and the file stays.
    void deletesToTheTrash()
    {
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("file.txt"), "f"));
        QVERIFY(tree.createFile(QStringLiteral("kept.txt"), "k"));
        QVERIFY(tree.createFile(QStringLiteral("dir/inner.txt"), "i"));
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.path());
        // The connection offers deleting to the trash in its settings.
        QVERIFY(plugin->Settings() & PluginBinDelete);
        const QString trash =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");

        cpFile file;
        file.Build(below(plugin, QStringLiteral("file.txt")), QStringLiteral("file.txt"), 1);
        // The file is gone from the tree and its record is marked deleted.
        QVERIFY(plugin->DeleteFile(file, DeleteToBin));
        QVERIFY(file.Deleted);
        QVERIFY(!tree.exists(QStringLiteral("file.txt")));
        cpFolder folder;
        folder.Build(below(plugin, QStringLiteral("dir")), QStringLiteral("dir"));
        QVERIFY(plugin->DeleteFolder(folder, DeleteToBin));
        QVERIFY(folder.Deleted);
        QCOMPARE(
            sortedKeys(
                QDir(trash + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)),
            QStringList({"dir", "file.txt"}));
        // The folder arrived with its contents: inner.txt holds its one byte.
        QCOMPARE(QFile(trash + QStringLiteral("/files/dir/inner.txt")).size(), 1);

        // Without a usable trash the file stays: it is never deleted for good instead.
        QVERIFY(QDir(trash).removeRecursively());
        // A plain file now stands where the trash folder would be.
        QVERIFY(tree.createFile(QStringLiteral("blocker"), "x") &&
                QFile::rename(tree.absolute(QStringLiteral("blocker")), trash));
        cpFile kept;
        kept.Build(below(plugin, QStringLiteral("kept.txt")), QStringLiteral("kept.txt"), 1);
        // The delete fails and the file stays; it is not deleted for good instead.
        QVERIFY(!plugin->DeleteFile(kept, DeleteToBin));
        QVERIFY(!kept.Deleted);
        QCOMPARE(tree.readFile(QStringLiteral("kept.txt")), QByteArray("k"));
        QCOMPARE(engine.host.messages(LogErrors).size(), 1);
        QVERIFY(engine.host.messages(LogErrors).first().startsWith(
            QStringLiteral("FS(s1000) An error occurred while deleting file: ") +
            shownBelow(plugin, QStringLiteral("kept.txt")) + QStringLiteral(": ShellDelete: ")));
        // The blocking file is removed so later tests find the trash usable.
        QVERIFY(QFile::remove(trash));
    }

    // A folder on the way to an element, taken by a link to a folder outside the location since
    // the element was listed: no operation of the connection reaches through it, on the host's
    // thread or on a worker. Each is left out rather than failed: marked so, logged as an error
    // that names the link, counted by the host once; nothing outside the location changes.
    void linkOnTheWay_data()
    {
        // Fifteen ways to reach an element below "dir", each tried once dir has been replaced by a
        // link to the outside folder.
        QTest::addColumn<QString>("operation");
        for (const char *operation :
             {"delete a file", "delete a folder with its contents", "delete an emptied folder", "delete to the trash",
              "delete several", "create a folder", "write a new file", "write over a file", "write on a worker",
              "rename a file", "rename a folder", "read a file", "look at a file", "look at a folder",
              "list a folder"})
            QTest::newRow(operation) << QString::fromLatin1(operation);
    }

    void linkOnTheWay()
    {
        QFETCH(QString, operation);
        TreeFixture tree;
        // location/dir and outside are built alike, so every path an operation takes exists on
        // both sides.
        for (const QString &folder : {QStringLiteral("location/dir"), QStringLiteral("outside")}) {
            QVERIFY(tree.createFile(folder + QStringLiteral("/x.txt"), folder.toUtf8()));
            QVERIFY(tree.createFile(folder + QStringLiteral("/full/inner.txt"), "inner"));
            QVERIFY(tree.createDir(folder + QStringLiteral("/empty")));
        }
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.absolute(QStringLiteral("location")));
        QVERIFY(plugin);
        // The listed folder goes elsewhere, and a link to the outside folder takes its place.
        QVERIFY(QDir(tree.path()).rename(QStringLiteral("location/dir"), QStringLiteral("moved")));
        // location/dir is now a link to outside, and the real folder lies at "moved".
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("outside"))).constData(),
                          raw(tree.absolute(QStringLiteral("location/dir"))).constData()) == 0);
        // Snapshots of both real folders, which every row must leave as they are.
        const QString outside = TreeFixture::contents(tree.absolute(QStringLiteral("outside")));
        const QString moved = TreeFixture::contents(tree.absolute(QStringLiteral("moved")));
        const QString trash =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
        const auto emptyTrash = qScopeGuard([&trash] { QDir(trash).removeRecursively(); });

        // A record for the element. The trailing flag is !listed, true for a file the listing
        // never saw.
        const auto file = [&](const QString &name, bool listed) {
            auto record = std::make_shared<cpFile>();
            record->Build(below(plugin, name), name.mid(name.lastIndexOf(u'/') + 1), 7, Modified, 0, !listed);
            return record;
        };
        const auto folder = [&](const QString &name) {
            auto record = std::make_shared<cpFolder>();
            record->Build(below(plugin, name), name.mid(name.lastIndexOf(u'/') + 1));
            return record;
        };
        // Writes three bytes through a stream, as a copy does.
        const auto write = [&](const cpFilePtr &record, bool later, bool &leftOut) {
            // A write of three bytes through a stream. When the write finishes on a worker, the
            // result and the left-out flag come from its single finished entry.
            cFileStream target;
            target.MayFinishLater = later;
            bool written = target.OpenStream(record, plugin.get(), Block, FileStreamWrite);
            qint32 size = 3;
            written = written && target.WriteData(QByteArray("new"), size) && target.CloseStream();
            leftOut = target.LeftOut;
            if (written && target.FinishesLater) {
                const QList<FinishedWrite> finished = plugin->FinishedWrites(true);
                written = finished.size() == 1 && finished[0].Failure.isEmpty();
                leftOut = finished.size() == 1 && finished[0].LeftOut;
            }
            return written;
        };
        // Most operations aim at dir/x.txt; the others set their own element first.
        QString element = QStringLiteral("dir/x.txt");
        bool done = true;
        bool leftOut = false;
        // Each branch sets done from the call's result; the stream branches also set leftOut.
        if (operation == u"delete a file") {
            done = plugin->DeleteFile(*file(element, true), DeleteDefault);
        } else if (operation == u"delete a folder with its contents") {
            element = QStringLiteral("dir/full");
            done = plugin->DeleteFolder(*folder(element), DeleteDefault);
        } else if (operation == u"delete an emptied folder") {
            element = QStringLiteral("dir/empty");
            done = plugin->DeleteFolder(*folder(element), DeleteOnlyEmpty);
        } else if (operation == u"delete to the trash") {
            done = plugin->DeleteFile(*file(element, true), DeleteToBin);
        } else if (operation == u"delete several") {
            cpFiles files;
            files.add(QStringLiteral("x.txt"), file(element, true));
            cpFolders folders;
            // The batch delete, through fs::Connection, with one file and no folders.
            done = dynamic_cast<fs::Connection &>(*plugin).iPC_Delete(files, folders, DeleteDefault);
        } else if (operation == u"create a folder") {
            element = QStringLiteral("dir/new");
            done = plugin->CreateFolder(below(plugin, element)) != nullptr;
        } else if (operation == u"write a new file") {
            element = QStringLiteral("dir/new.txt");
            done = write(file(element, false), false, leftOut);
        } else if (operation == u"write over a file") {
            done = write(file(element, true), false, leftOut);
        } else if (operation == u"write on a worker") {
            element = QStringLiteral("dir/new.txt");
            done = write(file(element, false), true, leftOut);
        } else if (operation == u"rename a file") {
            done = plugin->RenameFile(*file(element, true), QStringLiteral("y.txt")) != nullptr;
        } else if (operation == u"rename a folder") {
            element = QStringLiteral("dir/full");
            done = plugin->RenameFolder(*folder(element), QStringLiteral("other")) != nullptr;
        } else if (operation == u"read a file") {
            cFileStream source;
            done = source.OpenStream(file(element, true), plugin.get(), Block, FileStreamRead);
            leftOut = source.LeftOut;
        } else if (operation == u"look at a file") {
            done = plugin->GetFile(below(plugin, element)) != nullptr;
        } else if (operation == u"look at a folder") {
            element = QStringLiteral("dir/full");
            done = plugin->GetFolder(below(plugin, element)) != nullptr;
        } else if (operation == u"list a folder") {
            element = QStringLiteral("dir/full");
            done = plugin->GetFiles(below(plugin, element)) != nullptr;
        }
        // Every operation fails.
        QVERIFY(!done);
        // Either the stream's flag or the connection's last error marks the element as left out.
        QVERIFY(leftOut || plugin->Properties().LastErrorLeftOut);
        QCOMPARE(TreeFixture::contents(tree.absolute(QStringLiteral("outside"))), outside);
        QCOMPARE(TreeFixture::contents(tree.absolute(QStringLiteral("moved"))), moved);
        QVERIFY(!QFileInfo::exists(trash + QStringLiteral("/files/x.txt")));
        const QStringList errors = engine.host.messages(LogErrors);
        // Exactly one error line, naming the link on the way and the element asked for.
        QCOMPARE(errors,
                 QStringList{QStringLiteral("FS(s1000) Left out, ") + tree.absolute(QStringLiteral("location/dir")) +
                             QStringLiteral(" on its way is a symbolic link, which is not followed: ") +
                             tree.absolute(QStringLiteral("location/")) + element});
        // The host counted the left-out element once.
        QCOMPARE(engine.front.LeftOut.size(), 1);
    }

    // A link in the element's own place is the element: a change removes or replaces the link,
    // never what it leads to. A read takes the file it leads to only where the listing took the link
    // for the file; a link that took a file's place since is left out, by the stream and by the
    // reading ahead alike.
    void linkInTheElementsPlace_data()
    {
        // Operations on location/x.txt while it is a link to outside/x.txt.
        QTest::addColumn<QString>("operation");
        for (const char *operation :
             {"delete", "write over", "rename", "read", "read, listed as a file", "read ahead, listed as a file"})
            QTest::newRow(operation) << QString::fromLatin1(operation);
    }

    void linkInTheElementsPlace()
    {
        QFETCH(QString, operation);
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("outside/x.txt"), "outside"));
        QVERIFY(tree.createDir(QStringLiteral("location")));
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("outside/x.txt"))).constData(),
                          raw(tree.absolute(QStringLiteral("location/x.txt"))).constData()) == 0);
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.absolute(QStringLiteral("location")));
        QVERIFY(plugin);
        // The listing's record of the link, which carries the reparse-point attribute as in
        // listedRecords.
        const cpFilePtr record = plugin->GetFile(below(plugin, QStringLiteral("x.txt")));
        QVERIFY(record && !record->Deleted);
        // What the location must hold afterwards, as "name=content"; "<link>" marks that the name
        // is still a link.
        QString left = QStringLiteral("x.txt=<link>");
        if (operation == u"delete") {
            QVERIFY(plugin->DeleteFile(*record, DeleteDefault));
            left.clear();
        } else if (operation == u"write over") {
            cFileStream target;
            // Writing over the record replaces the link with a regular file holding "new".
            QVERIFY(target.OpenStream(record, plugin.get(), Block, FileStreamWrite));
            qint32 size = 3;
            QVERIFY(target.WriteData(QByteArray("new"), size) && target.CloseStream());
            QCOMPARE(tree.readFile(QStringLiteral("location/x.txt")), QByteArray("new"));
            left = QStringLiteral("x.txt=new");
        } else if (operation == u"rename") {
            QVERIFY(plugin->RenameFile(*record, QStringLiteral("y.txt")));
            left = QStringLiteral("y.txt=<link>");
        } else if (operation == u"read") {
            cFileStream source;
            QByteArray block;
            qint32 size = Block;
            // A record listed as a link may be read through it, and the read gives the outside
            // file's content.
            QVERIFY(source.OpenStream(record, plugin.get(), Block, FileStreamRead) && source.ReadData(block, size));
            QCOMPARE(block.left(size), QByteArray("outside"));
        } else {
            // What the listing of a plain file there recorded.
            record->Attributes &= ~FileSystemEx::AttributeReparsePoint;
            // The stream waits for the reading ahead under way, which gives up on the link.
            if (operation.startsWith(QStringLiteral("read ahead")))
                plugin->ReadFileAhead(record->Path, record->Size);
            // With the reparse-point flag cleared the record claims a plain file, so the link in
            // its place is refused and left out.
            cFileStream source;
            QVERIFY(!source.OpenStream(record, plugin.get(), Block, FileStreamRead));
            QVERIFY(source.LeftOut);
            // One error naming the link's path, and one left-out element counted by the host.
            QCOMPARE(engine.host.messages(LogErrors),
                     QStringList{QStringLiteral("FS(s1000) Left out, a symbolic link stands in its place, which is "
                                                "not followed: ") +
                                 tree.absolute(QStringLiteral("location/x.txt"))});
            QCOMPARE(engine.front.LeftOut.size(), 1);
            // Cleared so that the check for an empty log at the end covers only the other rows.
            engine.host.log.clear();
        }
        // The name left in the location is a link exactly when the row expects "<link>".
        QFileInfo link(tree.absolute(QStringLiteral("location/") + left.section(u'=', 0, 0)));
        QCOMPARE(link.isSymLink(), left.endsWith(QStringLiteral("<link>")));
        // The location holds the expected name, or nothing after a delete.
        QCOMPARE(QDir(tree.absolute(QStringLiteral("location"))).entryList(QDir::AllEntries | QDir::System |
                                                                          QDir::NoDotAndDotDot),
                 left.isEmpty() ? QStringList() : QStringList{left.section(u'=', 0, 0)});
        QCOMPARE(tree.readFile(QStringLiteral("outside/x.txt")), QByteArray("outside"));
        QVERIFY(engine.host.log.isEmpty());
    }

    // A file changed while its new copy is written keeps the change: just before the copy would
    // take its place, what stands there is looked at again, without following a link, and where it
    // is not what stood there when the write began the copy is dropped and the file left out,
    // whether the stream puts the copy in place or a worker does.
    void changedWhileItsCopyIsWritten_data()
    {
        // Five changes, each tried with the stream putting the copy in place and with a worker
        // doing it.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("later");
        for (const char *change : {"rewritten in place", "appended to", "saved anew", "replaced by a link", "removed"})
            for (const bool later : {false, true})
                QTest::addRow("%s, %s", change, later ? "finished on a worker" : "put in place by its stream")
                    << QString::fromLatin1(change) << later;
    }

    // Starts writing a new copy of x.txt, changes x.txt meanwhile, and expects the copy to be
    // dropped and the change kept.
    void changedWhileItsCopyIsWritten()
    {
        QFETCH(QString, change);
        QFETCH(bool, later);
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("location/x.txt"), "old", Modified));
        QVERIFY(tree.createFile(QStringLiteral("outside/y.txt"), "out"));
        const QString path = tree.absolute(QStringLiteral("location/x.txt"));
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.absolute(QStringLiteral("location")));
        QVERIFY(plugin);
        // MayFinishLater decides whether closing hands the copy to a worker.
        cFileStream target;
        target.MayFinishLater = later;
        QVERIFY(target.OpenStream(plugin->GetFile(below(plugin, QStringLiteral("x.txt"))), plugin.get(), Block,
                                  FileStreamWrite));
        qint32 size = 3;
        // The copy now holds "new", and the old x.txt still stands in place.
        QVERIFY(target.WriteData(QByteArray("new"), size));

        // What the location's folder holds after the change.
        QString left;
        // QFile on the same path, opened only by the rows that change the file in place.
        QFile file(path);
        // Same size and same inode; only the bytes differ.
        if (change == u"rewritten in place") {
            QVERIFY(file.open(QIODevice::ReadWrite) && file.write("OLD") == 3);
            left = QStringLiteral("x.txt=OLD");
        } else if (change == u"appended to") {
            QVERIFY(file.open(QIODevice::Append) && file.write("er") == 2);
            left = QStringLiteral("x.txt=older");
        } else if (change == u"saved anew") {
            // As editors save: a new file takes the old one's name.
            QVERIFY(tree.createFile(QStringLiteral("location/x.new"), "saved") &&
                    ::rename(raw(tree.absolute(QStringLiteral("location/x.new"))).constData(), raw(path).constData()) ==
                        0);
            left = QStringLiteral("x.txt=saved");
        } else if (change == u"replaced by a link") {
            QVERIFY(QFile::remove(path) &&
                    ::symlink(raw(tree.absolute(QStringLiteral("outside/y.txt"))).constData(), raw(path).constData()) == 0);
            left = QStringLiteral("x.txt=out");
        } else {
            QVERIFY(QFile::remove(path));
        }
        // Closed before the stream closes, so the change is on disk when the stream looks again.
        file.close();
        bool leftOut = false;
        // A worker's CloseStream succeeds first, and its finished entry must then be left out with
        // no file written. A stream that puts the copy in place itself fails and flags LeftOut.
        if (target.CloseStream()) {
            QVERIFY(target.FinishesLater);
            const QList<FinishedWrite> finished = plugin->FinishedWrites(true);
            QCOMPARE(finished.size(), 1);
            leftOut = finished[0].LeftOut && !finished[0].Written;
        } else {
            leftOut = target.LeftOut;
        }
        QVERIFY(leftOut);
        // The location holds exactly what the change left, whichever way the copy would have been
        // put in place.
        QCOMPARE(TreeFixture::contents(tree.absolute(QStringLiteral("location"))), left);
        QCOMPARE(QFileInfo(path).isSymLink(), change == u"replaced by a link");
        QCOMPARE(tree.readFile(QStringLiteral("outside/y.txt")), QByteArray("out"));
        QCOMPARE(engine.host.messages(LogErrors),
                 QStringList{QStringLiteral("FS(s1000) Left out, the file was changed while its new copy was written; "
                                            "the copy was dropped and the file left as it is: ") +
                             path});
        QCOMPARE(engine.front.LeftOut.size(), 1);
    }

    // The two ways below the location agree, the kernel's and one name at a time (where the kernel
    // can't): a link on the way is refused, one in the element's place too, unless the file it
    // leads to is asked for; a location the user reached through a link is reached all the same.
    void locationFolderResolves_data()
    {
        // Both ways of resolving paths below the location, each with the location given directly
        // and through a link.
        QTest::addColumn<int>("resolution");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("kernel") << int(fs::LocationFolder::Resolution::Kernel) << false;
        QTest::newRow("kernel, location through a link") << int(fs::LocationFolder::Resolution::Kernel) << true;
        QTest::newRow("by name") << int(fs::LocationFolder::Resolution::ByName) << false;
        QTest::newRow("by name, location through a link") << int(fs::LocationFolder::Resolution::ByName) << true;
    }

    void locationFolderResolves()
    {
        QFETCH(int, resolution);
        QFETCH(bool, throughLink);
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("real/dir/x.txt"), "x"));
        QVERIFY(tree.createFile(QStringLiteral("outside/y.txt"), "y"));
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("real"))).constData(),
                          raw(tree.absolute(QStringLiteral("via"))).constData()) == 0);
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("outside"))).constData(),
                          raw(tree.absolute(QStringLiteral("real/dir/link"))).constData()) == 0);
        QVERIFY(::symlink(raw(tree.absolute(QStringLiteral("real/dir/x.txt"))).constData(),
                          raw(tree.absolute(QStringLiteral("real/dir/file"))).constData()) == 0);
        const QString location = tree.absolute(throughLink ? QStringLiteral("via") : QStringLiteral("real"));
        // The resolution is chosen when the folder is constructed, so both ways take the same
        // calls below.
        fs::LocationFolder place{fs::LocationFolder::Resolution(resolution)};
        place.setLocation(location);
        struct stat status;
        QVERIFY(::stat(raw(location).constData(), &status) == 0);
        // connected takes the device that the location lies on, as a connection would record it.
        place.connected(quint64(status.st_dev));
        // A raw path below the location as given, through the link in the throughLink rows.
        const auto at = [&](const char *relative) { return raw(location + u'/' + QLatin1String(relative)); };
        // Reads up to eight bytes from the opened descriptor.
        const auto contentOf = [](const Descriptor &file) {
            char buffer[8] = {};
            return QByteArray(buffer, int(::read(file.get(), buffer, sizeof buffer)));
        };

        Descriptor opened;
        // These calls return the error number, 0 on success, and the descriptor through opened.
        QCOMPARE(place.openFolder(at(""), O_RDONLY, opened), 0);
        QCOMPARE(place.openFolder(at("dir"), O_PATH, opened), 0);
        // A link on the way is refused with ELOOP.
        QCOMPARE(place.openFolder(at("dir/link"), O_RDONLY, opened), ELOOP);
        // A file where a folder is expected gives ENOTDIR, and a missing name ENOENT.
        QCOMPARE(place.openFolder(at("dir/x.txt"), O_RDONLY, opened), ENOTDIR);
        QCOMPARE(place.openFolder(at("none"), O_RDONLY, opened), ENOENT);
        const QByteArray file = at("dir/x.txt");
        QByteArrayView name;
        // Opens the file's folder and gives back the last name as a view into the path.
        QCOMPARE(place.openParent(file, opened, name), 0);
        QCOMPARE(name, QByteArrayView("x.txt"));
        // The parent itself lies through the link, so this fails too.
        QCOMPARE(place.openParent(at("dir/link/y.txt"), opened, name), ELOOP);
        QCOMPARE(place.openFile(at("dir/x.txt"), O_RDONLY, opened), 0);
        QCOMPARE(contentOf(opened), QByteArray("x"));
        // A link in the file's own place is not followed, unless asked for.
        QCOMPARE(place.openFile(at("dir/file"), O_RDONLY, opened), ELOOP);
        // openLinked follows a link in the file's own place.
        QCOMPARE(place.openLinked(at("dir/file"), O_RDONLY, opened), 0);
        QCOMPARE(contentOf(opened), QByteArray("x"));
        QCOMPARE(place.openFile(at("dir/link/y.txt"), O_RDONLY, opened), ELOOP);
        // Even openLinked refuses a link on the way.
        QCOMPARE(place.openLinked(at("dir/link/y.txt"), O_RDONLY, opened), ELOOP);
        // The first link on the way, as a path below the location; empty where there is none.
        QCOMPARE(place.firstLink(at("dir/link/y.txt")), at("dir/link"));
        QCOMPARE(place.firstLink(at("dir/x.txt")), QByteArray());
    }

    // Words the host sends to the template's ExecuteCommand, with the folders the host's picker
    // returns and the answer expected.
    void hostWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QVariant>("result");
        QTest::newRow("new location")
            << "INITNEW" << QStringList{"/picked"} << QVariant(QStringLiteral("/picked"));
        QTest::newRow("new location, lower case")
            << "initnew" << QStringList{"/picked"} << QVariant(QStringLiteral("/picked"));
        // A cancelled pick answers with an empty string, which still counts as an answer.
        QTest::newRow("new location, cancelled") << "InitNew" << QStringList() << QVariant(QString());
        QTest::newRow("options") << "SHOWOPTIONS" << QStringList() << QVariant();
        QTest::newRow("options changed") << "OnOptionsChange" << QStringList() << QVariant();
        // An unknown word gets no answer, even though a folder is queued.
        QTest::newRow("unknown word") << "SHOWHELP" << QStringList{"/picked"} << QVariant();
    }

    void hostWords()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, picked);
        QFETCH(QVariant, result);
        FsEngine engine;
        engine.host.folders = picked;
        // No command: the word and a parent widget of null make up the whole request.
        const QVariant answer = engine.fileSystemTemplate()->ExecuteCommand(
            nullptr, QVariant(), QVariant(), QVariantList{word, QVariant::fromValue<QWidget *>(nullptr)});
        QCOMPARE(answer, result);
        // QVariant(QString()) is valid but empty. This separates the cancelled answer from no
        // answer at all.
        QCOMPARE(answer.isValid(), result.isValid());
        QVERIFY(engine.host.log.isEmpty());
    }

    // The parent command gives the folder above the location. The open command gives the host's
    // pick, or nothing when none is left. A non-root command and a location without a parent give
    // no answer.
    void contextCommands()
    {
        TreeFixture tree;
        QVERIFY(tree.createDir(QStringLiteral("sub")));
        FsEngine engine;
        const iPCPtr plugin = engine.connected(tree.absolute(QStringLiteral("sub")));
        const cCommandPtr parent = plugin->Properties().Commands->Item(QStringLiteral("1_272"));
        const cCommandPtr open = plugin->Properties().Commands->Item(QStringLiteral("2_272"));
        // The location is the tree's sub, so the parent is the tree.
        QCOMPARE(plugin->ExecuteCommand(parent.get()), QVariant(tree.path()));
        engine.host.folders = QStringList{"/chosen"};
        // The queued folder is handed back as the answer.
        QCOMPARE(plugin->ExecuteCommand(open.get()), QVariant(QStringLiteral("/chosen")));
        // With the one queued folder taken by the first call, the second gets no answer, as a
        // cancelled pick does.
        QVERIFY(!plugin->ExecuteCommand(open.get()).isValid()); // cancelled

        // Only root commands act.
        cCommand plain;
        // Built as a plugin command with id 1, which the connection does not act on.
        plain.Build(1, QStringLiteral("x"), QString(), QString(), QString(), CommandTypePlugin);
        QVERIFY(!plugin->ExecuteCommand(&plain).isValid());

        // The root has no parent; a parent that is gone is none either.
        const iPCPtr root = engine.plugin(QStringLiteral("/"), QStringLiteral("t1000"));
        // The root has no parent.
        QVERIFY(!root->ExecuteCommand(parent.get()).isValid());
        const iPCPtr orphan =
            engine.plugin(tree.absolute(QStringLiteral("gone/deeper")), QStringLiteral("t1001"));
        // Neither gone nor deeper exists, so no parent is given.
        QVERIFY(!orphan->ExecuteCommand(parent.get()).isValid());
        const iPCPtr top = engine.plugin(QStringLiteral("/tmp"), QStringLiteral("t1002"));
        // The parent of /tmp is the root.
        QCOMPARE(top->ExecuteCommand(parent.get()), QVariant(QStringLiteral("/")));
    }

    // Opens the template's about box with a red image and checks its title, image, layout, version
    // text and close-on-click, from inside the box's own event loop.
    void showsTheAboutBox()
    {
        FsEngine engine;
        QPixmap red(48, 48);
        red.fill(Qt::red);
        engine.host.aboutImage = QIcon(red);
        QString shownTitle;
        QColor shownColour;
        bool closedByClick = false;
        bool laidOut = true;
        QString shownVersion;
        // Queued before the call, so it runs once the modal box's event loop is turning.
        QTimer::singleShot(0, this, [&] {
            // When no modal box is up, nothing is read and every check below fails.
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            shownTitle = box->findChild<QLabel *>(QStringLiteral("Label1"))->text();
            const QImage image = box->findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().toImage();
            // The pixel at the centre of the shown image, which must be the host's red.
            shownColour = image.pixelColor(image.width() / 2, image.height() / 2);
            // Every text whole and clear of the edges.
            const QRect inside = box->rect().marginsRemoved(QMargins(8, 8, 8, 8));
            // A text label fails when its text is wider than the label or when the label reaches
            // into the 8-pixel margin.
            for (const QLabel *label : box->findChildren<QLabel *>())
                if (!label->text().isEmpty() &&
                    (label->fontMetrics().horizontalAdvance(label->text()) > label->width() ||
                     !inside.contains(label->geometry())))
                    laidOut = false;
            shownVersion = box->findChild<QLabel *>(QStringLiteral("lblVersion"))->text();
            // A click on the version label closes the box.
            const QLabel *version = box->findChild<QLabel *>(QStringLiteral("lblVersion"));
            // Clicks the centre of the version label in the box's window.
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, version->geometry().center());
            // Closes the box itself when the click did not, so that the call below returns and the
            // test goes on.
            closedByClick = !box->isVisible();
            if (!closedByClick)
                box->close();
        });
        // Blocks while the box is shown; the queued call above closes it.
        const QVariant answer = engine.fileSystemTemplate()->ExecuteCommand(
            nullptr, QVariant(), QVariant(), QVariantList{QStringLiteral("ShowAbout"), 0});
        // The about word gives no answer.
        QVERIFY(!answer.isValid());
        QCOMPARE(shownTitle, QStringLiteral("File System Plug-in"));
        QCOMPARE(shownColour, QColor(Qt::red));
        QVERIFY(laidOut);
        // The program's version in full, not the descriptor's "0.1 beta 0".
        QCOMPARE(shownVersion, QStringLiteral("Version " ZALTOR_VERSION));
        QVERIFY(closedByClick);
    }
};

// Runs the tests in this class as a program; the moc output holds the slots' meta-data.
ZALTOR_TEST_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
