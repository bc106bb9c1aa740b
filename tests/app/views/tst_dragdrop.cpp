/*
 * Qt Test cases for the drag-and-drop controller cDragDrop. They cover drags started from a
 * compared root as plain paths or as a marker file written by DragMarker. They also cover which
 * sides of a drop folder may take the dragged elements, drops from outside that are hosted in a
 * temporary root, the watch of shown folders for the marker, the end of a drag, the drop menu's
 * commands with the copy window, and the list view's drop hook. Most cases build a fresh
 * DragFolders, start a drag into a QMimeData, then call ExecuteDrop, CompleteDrag or
 * DropMenuCommand in that order and read the controller's public fields. The drop menu is replaced
 * by a shared counter, so menuShown can tell whether it would have come up. initTestCase points
 * the runtime folder at a temporary folder, so every marker these cases write lands there.
 */
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/views/DragMarker.h"
#include "app/views/ViewDragDrop.h"
#include "app/views/cDragDrop.h"
#include "app/views/cqListView.h"
#include "app/views/qeltShellNotification.h"
#include "engine/model/cFile.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cSettings.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/FtpServer.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>

using namespace zaltor;
using namespace zaltor::test;

namespace {

QMimeData *urlData(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(path.contains(QStringLiteral("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Reads the URLs back as local paths in their order; a URL that is not local gives an empty
// string, as QUrl::toLocalFile does.
QStringList localFiles(const QMimeData &data)
{
    QStringList paths;
    for (const QUrl &url : data.urls())
        paths.append(url.toLocalFile());
    return paths;
}

// Collects the Name of each element pointer in list order, so lists of folders or files can be
// compared as plain names.
template <typename List> QStringList names(const List &list)
{
    QStringList all;
    for (const auto &element : list)
        all.append(element->Name);
    return all;
}

// The program with one shown root over two real folders, compared. The source holds the folders
// "a" (with "a/sub"), "ab" and "abc", the files "f1.txt" and "f2.txt"; the target "a", a folder and
// a file of its own. The drop menu is counted instead of shown.
struct DragFolders
{
    // Writing the files creates the folders "a", "a/sub", "ab" and "abc" on the source. The
    // target's "a/x.txt" has the same content as the source's, so the recursive compare sees "a"
    // on both sides, while "tdir" and "t.txt" exist only on the target.
    DragFolders()
    {
        for (const char *file : {"a/x.txt", "a/sub/y.txt", "ab/z.txt", "abc/w.txt"})
            source.createFile(QLatin1String(file), "s");
        source.createFile(QStringLiteral("f1.txt"), "one");
        source.createFile(QStringLiteral("f2.txt"), "two");
        target.createFile(QStringLiteral("a/x.txt"), "s");
        target.createFile(QStringLiteral("t.txt"), "t");
        target.createFile(QStringLiteral("tdir/t.txt"), "t");
        // The root's folder tree must be compared before any drag, because StartDrag and
        // ExecuteDrop work on the compared folders and files, not on the disk.
        root = f.engine->GetNewRoot(source.path(), target.path(), true, RootDisplay);
        const cFolder::FolderList roots = f.engine->GetDisplayRootFolders();
        const std::shared_ptr<cJobTask> task = cJobTask::GetNewTask(*f.engine, TaskCompare, &roots, nullptr);
        task->CompareOptions = CompareRecursive;
        cCompareInterface::of(*f.engine).CompareSelection(task);
        // Queued: a drop the test did not wait for may bring it up after the fixture is gone.
        dragDrop().PopupDropMenu = [menus = menus] { ++*menus; };
        // Drags start as plain paths; cases that need the marker set this to true after building
        // the fixture.
        modMain::gSettings->DragAndDropVirtual = false;
        modMain::gSettings->CopyAutoClose = false;
    }

    // The controller lives in the fixture's base, so it is shared by every call made through this
    // fixture.
    cDragDrop &dragDrop() const { return *f.base->DragDrop; }
    cFolderPtr top() const { return root->RootFolder; }
    // A folder by its names below the root folder, "" for the root folder.
    cFolderPtr folder(const QString &relative) const
    {
        // The relative path is walked one name at a time from the root folder; "a/sub" takes
        // Folder("a") and then Folder("sub"). SkipEmptyParts makes "" yield no names, so the root
        // folder itself comes back.
        cFolderPtr found = top();
        for (const QString &name : relative.split(u'/', Qt::SkipEmptyParts))
            found = found->Folder(name);
        return found;
    }
    cFolder::FolderList folders(const QStringList &relatives) const
    {
        cFolder::FolderList list;
        for (const QString &relative : relatives)
            list.add(folder(relative));
        return list;
    }
    // Names are looked up only in the root folder. After the compare it holds the elements of both
    // sides, so "t.txt" is found even though only the target has it.
    cFolder::FileList files(const QStringList &namesInTop) const
    {
        cFolder::FileList list;
        for (const QString &name : namesInTop)
            list.add(top()->File(name));
        return list;
    }
    // Side 1 is the source and 2 the target, as the target-side drag in startDragPaths shows.
    // StartDrag fills both the data and the allowed actions.
    bool start(const QStringList &folderNames, const QStringList &fileNames, QMimeData &data,
               Qt::DropActions &allowed, qint32 side = 1)
    {
        return dragDrop().StartDrag(folders(folderNames), files(fileNames), data, side, allowed);
    }
    // Whether the drop menu came up, once the events of the drop have run.
    bool menuShown()
    {
        // The popup is queued, so the events must run before the counter reflects the drop. The
        // counter is then cleared, so the next call sees only later drops.
        QCoreApplication::processEvents();
        const bool shown = *menus > 0;
        *menus = 0;
        return shown;
    }

    // Members are built in declaration order, so the engine in f exists before the constructor
    // body makes the root, and the two sides' folders exist before their files are written.
    ControllerFixture f;
    TestSide source;
    TestSide target;
    cRootPtr root;
    // Held through a shared_ptr because the popup lambda keeps its own copy. A queued popup that
    // runs after the fixture is destroyed still increments a live counter.
    std::shared_ptr<int> menus = std::make_shared<int>(0);
};

} // namespace

// Each private slot is one Qt Test case; data slots feed rows to the case of the same name without
// the suffix.
class TestDragDrop : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        // The marker's folder, of this test's own.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        // The runtime variable is set before any marker call, so the marker folder must lie inside
        // this case's temporary folder.
        QVERIFY(DragMarker::folder().startsWith(m_runtime.path()));
    }

    // The folder a location bar takes from data dragged from another program.
    void locationFolderFromData_data()
    {
        // Only a row naming exactly one existing local folder expects that folder back. A file,
        // two elements, a missing path, a remote URL or no URL all expect an empty string.
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("folder");
        QTest::newRow("folder") << QStringList{"a/b"} << "a/b";
        QTest::newRow("file") << QStringList{"a/b/file.txt"} << "";
        QTest::newRow("two folders") << QStringList{"a/b", "c"} << "";
        QTest::newRow("missing") << QStringList{"gone"} << "";
        QTest::newRow("remote") << QStringList{"ftp://example.org/pub"} << "";
        QTest::newRow("none") << QStringList() << "";
    }
    void locationFolderFromData()
    {
        QFETCH(QStringList, urls);
        QFETCH(QString, folder);
        TreeFixture dir;
        QVERIFY(dir.createFile(QStringLiteral("a/b/file.txt"), "x"));
        QVERIFY(dir.createDir(QStringLiteral("c")));
        QStringList paths;
        for (const QString &url : std::as_const(urls))
            paths.append(url.contains(QStringLiteral("://")) ? url : dir.absolute(url));
        const std::unique_ptr<QMimeData> data(urlData(paths));
        // The text also names "a/b", yet every row except "folder" expects an empty result, so the
        // text alone never supplies the folder.
        data->setText(dir.absolute(QStringLiteral("a/b")));
        cDragDrop dragDrop;
        QCOMPARE(dragDrop.GetLocationFolderFromData(data.get()),
                 folder.isEmpty() ? QString() : dir.absolute(folder));
        // Null data gives an empty string instead of failing.
        QCOMPARE(dragDrop.GetLocationFolderFromData(nullptr), QString());
    }

    // Names holding "|", "f:" or blanks come back as they went, and so does a base path that
    // begins with what reads as a byte-order mark.
    void markerRoundTrip_data()
    {
        QTest::addColumn<QString>("basePath");
        // The ordinary base path mixes "|", a backslash and a blank, which must survive the
        // encoding unchanged.
        QTest::newRow("ordinary") << QStringLiteral("ftp://127.0.0.1:2121/da|ta\\sub folder");
        QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFF/data");
        QTest::newRow("leading U+FFFE") << QStringLiteral("\uFFFE/data");
    }
    void markerRoundTrip()
    {
        QFETCH(QString, basePath);
        DragMarker marker;
        marker.basePath = basePath;
        // The entries whose flag is true are files and the others folders, as startDragMarker's
        // comparison shows. Names that look like kind prefixes or separators must come back
        // unchanged.
        marker.entries = {{true, QStringLiteral("a|b.txt")},  {true, QStringLiteral("f:odd")},
                          {true, QStringLiteral(" blank ")},  {false, QStringLiteral("d:x|y")},
                          {false, QStringLiteral("ünïcode")}, {false, QStringLiteral("|")}};
        const QByteArray bytes = marker.encode();
        // The encoding is UTF-16 little endian with the FF FE byte-order mark first, and its lines
        // end in CR LF, each character taking two bytes.
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QVERIFY(bytes.contains(QByteArray("\r\0\n\0", 4)));
        const std::optional<DragMarker> back = DragMarker::decode(bytes);
        QVERIFY(back);
        QCOMPARE(back->basePath, marker.basePath);
        QCOMPARE(back->entries, marker.entries);

        // Writing to the marker path must give exactly the bytes encode returned.
        QVERIFY(marker.write());
        QFile written(DragMarker::path());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytes);
        // The owner's alone.
        const QFile::Permissions bits = QFileInfo(DragMarker::folder()).permissions();
        QVERIFY(bits.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(int(bits & 0x0077), 0);
        // Reading the written file back through read must give the same entries.
        const std::optional<DragMarker> read = DragMarker::read(DragMarker::path());
        QVERIFY(read);
        QCOMPARE(read->entries, marker.entries);
    }

    // A marker whose entry names no single element is no marker.
    void craftedMarker_data()
    {
        // Each row breaks one rule: an entry must be "f:" or "d:" followed by one name with no
        // "/", "\" or line feed that is neither "." nor "..", and a base line plus at least one
        // entry are required.
        QTest::addColumn<QString>("text");
        QTest::newRow("parent") << "/data\r\nf:..";
        QTest::newRow("dot") << "/data\r\nd:.";
        QTest::newRow("two levels") << "/data\r\nd:a/b";
        QTest::newRow("backslash") << "/data\r\nf:a\\b";
        QTest::newRow("empty name") << "/data\r\nf:";
        QTest::newRow("no kind") << "/data\r\nname";
        QTest::newRow("lone line feed") << "/data\r\nf:a\nb";
        QTest::newRow("no entry") << "/data";
        QTest::newRow("no base") << "\r\nf:a";
    }
    void craftedMarker()
    {
        QFETCH(QString, text);
        // The text is laid out after the FF FE mark as two bytes per UTF-16 unit, the same way the
        // marker file is written in markerFromSecondInstance.
        QByteArray bytes("\xFF\xFE");
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QVERIFY(!DragMarker::decode(bytes));
        // Without the leading mark the bytes are refused as well, so the rejection does not rest
        // on the mark.
        QVERIFY(!DragMarker::decode(bytes.mid(2)));
    }

    // Only the "d~d" of our runtime folder is a marker; another is an ordinary file.
    void foreignMarker()
    {
        DragMarker marker;
        marker.basePath = QStringLiteral("/data");
        marker.entries = {{true, QStringLiteral("a.txt")}};
        TreeFixture elsewhere;
        // A file with the marker's name and valid marker content, but outside the runtime folder.
        QVERIFY(elsewhere.createFile(DragMarker::FileName, marker.encode()));
        // A symbolic link to the marker folder lets the same file be reached under another path.
        QVERIFY(QFile::link(DragMarker::folder(), elsewhere.absolute(QStringLiteral("link"))));
        QVERIFY(marker.write());
        QVERIFY(DragMarker::isOurs(DragMarker::path()));
        // Reached through the link it is still ours, so ownership follows where the file really
        // lies, not the path string.
        QVERIFY(DragMarker::isOurs(elsewhere.absolute(QStringLiteral("link/d~d"))));
        // The look-alike elsewhere is neither ours nor readable as a marker.
        QVERIFY(!DragMarker::isOurs(elsewhere.absolute(DragMarker::FileName)));
        QVERIFY(!DragMarker::read(elsewhere.absolute(DragMarker::FileName)));

        // Dropped from a file manager, it is a file like any other.
        DragFolders s;
        const std::unique_ptr<QMimeData> data(urlData({elsewhere.absolute(DragMarker::FileName)}));
        // Dropped as data, the look-alike is just one file, hosted in a root over its own folder.
        QVERIFY(s.dragDrop().ExecuteDrop(data.get(), s.top()));
        QCOMPARE(names(s.dragDrop().Files), QStringList{DragMarker::FileName});
        QCOMPARE(s.dragDrop().HostRoot->RootFolder->AbsolutePath(1), elsewhere.path());
    }

    // Paths: folders first, what the side lacks left out, copy and move.
    void startDragPaths()
    {
        DragFolders s;
        QMimeData data;
        Qt::DropActions allowed;
        // "tdir" and "t.txt" exist only on the target, so a source-side drag leaves them out. The
        // URLs list folders first, then files, each in the order given.
        QVERIFY(s.start({"tdir", "a"}, {"t.txt", "f1.txt", "f2.txt"}, data, allowed));
        // Path drags allow both copy and move.
        QCOMPARE(allowed, Qt::CopyAction | Qt::MoveAction);
        QCOMPARE(localFiles(data), (QStringList{s.source.absolute(QStringLiteral("a")),
                                                s.source.absolute(QStringLiteral("f1.txt")),
                                                s.source.absolute(QStringLiteral("f2.txt"))}));
        QVERIFY(s.dragDrop().FromFileSystem);
        QVERIFY(s.dragDrop().DragStarted);
        // No folder watch is registered for a path drag; only marker drags start one, as
        // startDragMarker shows.
        QVERIFY(!s.dragDrop().ShellNotification().Registered());

        // From the target side: its own elements only.
        QVERIFY(s.start({"tdir", "ab"}, {"f1.txt", "t.txt"}, data, allowed, 2));
        QCOMPARE(localFiles(data), (QStringList{s.target.absolute(QStringLiteral("tdir")),
                                                s.target.absolute(QStringLiteral("t.txt"))}));
    }

    // The marker: the base path, files before folders, copy only; the watch runs.
    void startDragMarker()
    {
        DragFolders s;
        modMain::gSettings->DragAndDropVirtual = true;
        QMimeData data;
        Qt::DropActions allowed;
        QVERIFY(s.start({"a", "tdir"}, {"t.txt", "f2.txt"}, data, allowed));
        // Marker drags allow copy only.
        QCOMPARE(allowed, Qt::DropActions(Qt::CopyAction));
        // The data carries only the marker file's path, not the dragged elements.
        QCOMPARE(localFiles(data), QStringList{DragMarker::path()});
        QVERIFY(!s.dragDrop().FromFileSystem);
        QVERIFY(s.dragDrop().ShellNotification().Registered());
        const std::optional<DragMarker> marker = DragMarker::read(DragMarker::path());
        QVERIFY(marker);
        QCOMPARE(marker->basePath, s.top()->AbsolutePath(1));
        // Files come before folders in the marker, whatever order they were dragged in, and
        // elements missing on the source side are left out.
        QCOMPARE(marker->entries,
                 (QList<DragMarker::Entry>{{true, QStringLiteral("f2.txt")}, {false, QStringLiteral("a")}}));
        // One folder dragged: a location bar takes it.
        QCOMPARE(s.dragDrop().GetLocationFolderFromData(&data),
                 s.folder(QStringLiteral("a"))->AbsolutePath(1));
        // Reset stops the folder watch started by the marker drag.
        s.dragDrop().Reset();
        QVERIFY(!s.dragDrop().ShellNotification().Registered());
    }

    // No drag: nothing on the side, or a root folder.
    void startDragRefused()
    {
        DragFolders s;
        QMimeData data;
        Qt::DropActions allowed;
        // Both elements exist only on the target, so the source side has nothing to drag. The drag
        // is refused, no action is allowed and the data stays empty.
        QVERIFY(!s.start({"tdir"}, {"t.txt"}, data, allowed));
        QCOMPARE(allowed, Qt::DropActions(Qt::IgnoreAction));
        QVERIFY(data.urls().isEmpty());
        QVERIFY(!s.dragDrop().DragStarted);

        cFolder::FolderList roots;
        roots.add(s.top());
        // A root folder in the list refuses the whole drag even though a valid file comes with it,
        // and the reason is logged.
        QVERIFY(!s.dragDrop().StartDrag(roots, s.files({"f1.txt"}), data, 1, allowed));
        QVERIFY(data.urls().isEmpty());
        QVERIFY(!s.dragDrop().DragStarted);
        QVERIFY(
            s.f.rows().last().endsWith(QStringLiteral("Start drag: Dragging root folders is not supported")));
    }

    // Which sides of the folder dropped on may take the dragged folders, by the file system.
    void dropSides_data()
    {
        QTest::addColumn<QStringList>("dragged");
        QTest::addColumn<QString>("dropOn");
        QTest::addColumn<bool>("source");
        QTest::addColumn<bool>("target");
        // "onto itself", "below itself" and "its own parent" refuse the source side because the
        // drop folder is a dragged folder, lies under one, or already holds it. "sibling with a
        // longer name" shows that "ab" is not taken as under "a".
        QTest::newRow("onto itself") << QStringList{"abc", "a"} << "a" << false << true;
        QTest::newRow("below itself") << QStringList{"abc", "a"} << "a/sub" << false << true;
        QTest::newRow("its own parent") << QStringList{"a"} << "" << false << true;
        QTest::newRow("sibling with a longer name") << QStringList{"a"} << "ab" << true << true;
        QTest::newRow("files only") << QStringList() << "a" << true << true;
    }
    void dropSides()
    {
        QFETCH(QStringList, dragged);
        QFETCH(QString, dropOn);
        QFETCH(bool, source);
        QFETCH(bool, target);
        DragFolders s;
        // The drop folder must exist, or the row would test nothing.
        QVERIFY(s.folder(dropOn));
        QMimeData data;
        Qt::DropActions allowed;
        QVERIFY(s.start(dragged, {"f1.txt"}, data, allowed));
        // ExecuteDrop succeeds even when one side is refused; the refusal only shows in the flags.
        QVERIFY(s.dragDrop().ExecuteDrop(&data, s.folder(dropOn)));
        QCOMPARE(s.dragDrop().SourceAllowed, source);
        QCOMPARE(s.dragDrop().TargetAllowed, target);
        // The four menu rows are enabled from the same two flags, copy and move alike.
        const MainMenuEx &menu = *s.f.window->Menu();
        QCOMPARE(menu.Item(QStringLiteral("dropCopySource"))->Enabled(), source);
        QCOMPARE(menu.Item(QStringLiteral("dropMoveSource"))->Enabled(), source);
        QCOMPARE(menu.Item(QStringLiteral("dropCopyTarget"))->Enabled(), target);
        QCOMPARE(menu.Item(QStringLiteral("dropMoveTarget"))->Enabled(), target);
        QVERIFY(s.menuShown());
        // The drag's end leaves the drop to its menu.
        s.dragDrop().CompleteDrag(Qt::CopyAction);
        QVERIFY(s.dragDrop().DropInitialized);
        QVERIFY(s.dragDrop().TargetFolder);
    }

    // A drag of our own that ended in the drop menu's copy leaves nothing behind: a later drop from
    // outside brings its own elements.
    void laterDropFromOutside()
    {
        DragFolders s;
        QMimeData own;
        Qt::DropActions allowed;
        // Only a file is dragged, so both sides of "ab" take it.
        QVERIFY(s.start({}, {"f1.txt"}, own, allowed));
        QVERIFY(s.dragDrop().ExecuteDrop(&own, s.folder(QStringLiteral("ab"))));
        // CompleteDrag ends the drag even though the drop still waits for the menu.
        s.dragDrop().CompleteDrag(Qt::CopyAction);
        QVERIFY(!s.dragDrop().DragStarted);
        // Choosing copy to the target from the menu opens the copy window.
        QVERIFY(s.dragDrop().DropMenuCommand(QStringLiteral("dropcopytarget")));
        QVERIFY(s.f.base->SimpleCopyForm);

        TestSide outside;
        outside.createFile(QStringLiteral("one.txt"), "1");
        const std::unique_ptr<QMimeData> data(urlData({outside.absolute(QStringLiteral("one.txt"))}));
        // A second drop of outside data lists only its own file, with nothing left over from the
        // earlier drag's "f1.txt".
        QVERIFY(s.dragDrop().ExecuteDrop(data.get(), s.folder(QStringLiteral("ab"))));
        QCOMPARE(names(s.dragDrop().Files), QStringList{"one.txt"});
    }

    // A folder below the dragged one, reached by another name: refused by what it is.
    void dropThroughLink()
    {
        DragFolders s;
        TestSide other;
        QVERIFY(other.createDir(QStringLiteral("copy")));
        const QString link = other.absolute(QStringLiteral("link"));
        // The link leads to the source's "a/sub", so a root over the link shows a folder that lies
        // under the dragged "a" under another path.
        QVERIFY(QFile::link(s.source.absolute(QStringLiteral("a/sub")), link));
        const cRootPtr linked =
            s.f.engine->GetNewRoot(link, other.absolute(QStringLiteral("copy")), true, RootDisplay);
        QMimeData data;
        Qt::DropActions allowed;
        QVERIFY(s.start({"abc", "a"}, {}, data, allowed));
        // The source side is refused because the drop folder resolves under a dragged folder. The
        // target side is allowed because the dragged elements come from the source.
        QVERIFY(s.dragDrop().ExecuteDrop(&data, linked->RootFolder));
        QVERIFY(!s.dragDrop().SourceAllowed);
        QVERIFY(s.dragDrop().TargetAllowed);
    }

    // On FTP the names decide, whole: "data2" is not below "data".
    void dropOnFtp_data()
    {
        QTest::addColumn<QString>("dropOn");
        QTest::addColumn<bool>("source");
        // "data2" only shares a prefix with "data", so it takes the dragged folder; "data/x" and
        // "data" itself refuse the source side.
        QTest::newRow("longer name") << "data2" << true;
        QTest::newRow("below") << "data/x" << false;
        QTest::newRow("itself") << "data" << false;
    }
    void dropOnFtp()
    {
        QFETCH(QString, dropOn);
        QFETCH(bool, source);
        ControllerFixture f;
        // No drop menu is counted here; this fixture's menu is simply switched off.
        f.base->DragDrop->PopupDropMenu = nullptr;
        TestSide home, local;
        QVERIFY(home.createFile(QStringLiteral("data/x/a.txt"), "a"));
        QVERIFY(home.createFile(QStringLiteral("data2/b.txt"), "b"));
        FtpServer server;
        // The server shares the home folder anonymously with full permissions.
        server.allowAnonymous(home.path(), QString::fromLatin1(FtpServer::FullPermissions));
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // The setting keyed by the server's address and port enables anonymous login for the root
        // made below.
        modMain::gSettings->INI->setItem(
            QStringLiteral("Plugins\\File Transfer Protocol\\ftp://127.0.0.1:%1\\Anonymous")
                .arg(server.port()),
            QStringLiteral("1"));
        const cRootPtr root = f.engine->GetNewRoot(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port()),
                                                   local.path(), true, RootDisplay);
        cFolderPtr target = root->RootFolder;
        // dropOn is never empty, so each name is walked directly from the root folder.
        for (const QString &name : dropOn.split(u'/'))
            target = target->Folder(name);
        QVERIFY(target);
        cFolder::FolderList dragged;
        dragged.add(root->RootFolder->Folder(QStringLiteral("data")));
        QMimeData data;
        Qt::DropActions allowed;
        QVERIFY(f.base->DragDrop->StartDrag(dragged, cFolder::FileList(), data, 1, allowed));
        // An FTP drag allows copy only.
        QCOMPARE(allowed, Qt::DropActions(Qt::CopyAction));
        QVERIFY(f.base->DragDrop->ExecuteDrop(&data, target));
        QCOMPARE(f.base->DragDrop->SourceAllowed, source);
        QVERIFY(f.base->DragDrop->TargetAllowed);
        // Reset clears the drag before the server and fixture are torn down.
        f.base->DragDrop->Reset();
    }

    // Both sides refused: no menu.
    void dropBothRefused()
    {
        DragFolders s;
        // A root whose two sides lie inside the dragged folder.
        QVERIFY(s.source.createDir(QStringLiteral("a/other")));
        // Both sides of this root lie inside the source's "a", so dropping "a" onto it is refused
        // on both sides.
        const cRootPtr inner =
            s.f.engine->GetNewRoot(s.source.absolute(QStringLiteral("a/sub")),
                                   s.source.absolute(QStringLiteral("a/other")), true, RootDisplay);
        QVERIFY(inner->Connected());
        QMimeData data;
        Qt::DropActions allowed;
        QVERIFY(
            s.dragDrop().StartDrag(s.folders({QStringLiteral("a")}), cFolder::FileList(), data, 1, allowed));
        // ExecuteDrop still returns true; only the flags and the missing menu show the refusal.
        QVERIFY(s.dragDrop().ExecuteDrop(&data, inner->RootFolder));
        QVERIFY(!s.dragDrop().SourceAllowed);
        QVERIFY(!s.dragDrop().TargetAllowed);
        QVERIFY(!s.menuShown());
    }

    // Files of one folder from a file manager: a temporary root, the menu, and the copy window
    // copying or moving them into the folder's chosen side.
    void shellFiles_data()
    {
        QTest::addColumn<QString>("command");
        // Each command ends in the side that receives the elements, and "move" in it decides
        // whether the originals leave the outside folder.
        QTest::newRow("copy to target") << "dropcopytarget";
        QTest::newRow("move to source") << "dropmovesource";
    }
    void shellFiles()
    {
        QFETCH(QString, command);
        DragFolders s;
        TestSide outside;
        outside.createFile(QStringLiteral("one.txt"), "1");
        outside.createFile(QStringLiteral("sub/inner.txt"), "2");
        outside.createFile(QStringLiteral("left.txt"), "3");
        // A file and a folder with the same parent folder; that shared parent lets the drop host
        // them in one root.
        const std::unique_ptr<QMimeData> data(
            urlData({outside.absolute(QStringLiteral("one.txt")), outside.absolute(QStringLiteral("sub"))}));
        const cFolderPtr dropOn = s.folder(QStringLiteral("ab"));
        // The data is accepted while dragging over, before any drop.
        QVERIFY(s.dragDrop().EvaluateDragOver(data.get()));
        QVERIFY(s.dragDrop().ExecuteDrop(data.get(), dropOn));
        QVERIFY(s.menuShown());
        // The outside elements are hosted in a temporary root, which ExecuteDrop creates.
        QVERIFY(s.dragDrop().HostRoot);
        QCOMPARE(names(s.dragDrop().Files), QStringList{"one.txt"});
        QCOMPARE(names(s.dragDrop().Folders), QStringList{"sub"});

        // The menu command opens the copy window, which first loads the elements in the
        // background; the copy can start only after that load ends.
        QVERIFY(s.dragDrop().DropMenuCommand(command));
        auto *form = qobject_cast<frmSimpleCopy *>(s.f.base->SimpleCopyForm.data());
        QVERIFY(form);
        QTRY_VERIFY(!form->loading());
        QVERIFY2(form->StartCopy(), qPrintable(s.f.rows().join(u'\n')));
        const bool move = command.contains(QStringLiteral("move"));
        // The side is chosen from the command's ending, so "copy to target" checks the target side
        // and "move to source" the source side.
        TestSide &side = command.endsWith(QStringLiteral("target")) ? s.target : s.source;
        QCOMPARE(side.readFile(QStringLiteral("ab/one.txt")), QByteArray("1"));
        QCOMPARE(side.readFile(QStringLiteral("ab/sub/inner.txt")), QByteArray("2"));
        // A move leaves only "left.txt" behind; a copy leaves all three. "left.txt" was never
        // dragged, so it must not appear on the receiving side.
        QCOMPARE(outside.entries(),
                 move ? QStringList{"left.txt"} : (QStringList{"left.txt", "one.txt", "sub"}));
        QVERIFY(!side.exists(QStringLiteral("ab/left.txt")));

        // Cancelling the drop removes the temporary host root from the engine, so the count of
        // roots drops by exactly one.
        const qint32 roots = s.f.engine->Roots.count();
        s.dragDrop().DropMenuCommand(QStringLiteral("dropcancel"));
        QVERIFY(!s.dragDrop().HostRoot);
        QCOMPARE(s.f.engine->Roots.count(), roots - 1);
    }

    // Files of two folders: no effect.
    void shellFilesTwoFolders()
    {
        DragFolders s;
        TestSide outside;
        outside.createFile(QStringLiteral("one.txt"), "1");
        outside.createFile(QStringLiteral("sub/two.txt"), "2");
        // "one.txt" and "sub/two.txt" have different parent folders, so no single root can host
        // them.
        const std::unique_ptr<QMimeData> data(urlData(
            {outside.absolute(QStringLiteral("one.txt")), outside.absolute(QStringLiteral("sub/two.txt"))}));
        // Refused both while dragging over and on the drop: no host root is made and no menu comes
        // up.
        QVERIFY(!s.dragDrop().EvaluateDragOver(data.get()));
        QVERIFY(!s.dragDrop().ExecuteDrop(data.get(), s.top()));
        QVERIFY(!s.dragDrop().HostRoot);
        QVERIFY(!s.menuShown());
    }

    // A second instance reads the marker and offers the listed elements.
    void markerFromSecondInstance()
    {
        DragFolders s;
        modMain::gSettings->DragAndDropVirtual = true;
        QMimeData data;
        Qt::DropActions allowed;
        QVERIFY(s.start({"a"}, {"f1.txt"}, data, allowed));
        // What the other instance knows: only the data.
        s.dragDrop().Reset();
        QVERIFY(s.dragDrop().ExecuteDrop(&data, s.folder(QStringLiteral("abc"))));
        QVERIFY(s.menuShown());
        // The host root sits on the marker's base path, which is the shown root's source path.
        QCOMPARE(s.dragDrop().HostRoot->RootFolder->AbsolutePath(1), s.top()->AbsolutePath(1));
        QCOMPARE(names(s.dragDrop().Files), QStringList{"f1.txt"});
        QCOMPARE(names(s.dragDrop().Folders), QStringList{"a"});

        // A marker whose entry leaves the base path is not read.
        s.dragDrop().Reset();
        QFile crafted(DragMarker::path());
        QVERIFY(crafted.open(QIODevice::WriteOnly));
        // A marker whose only entry is "d:..", which would leave the base path, written in place
        // of the real marker with the same layout.
        const QString text = s.source.path() + QStringLiteral("\r\nd:..");
        crafted.write("\xFF\xFE");
        crafted.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        crafted.close();
        // The data still names the marker path, but the drop is refused and the reason is logged.
        QVERIFY(!s.dragDrop().ExecuteDrop(&data, s.top()));
        QVERIFY(!s.menuShown());
        QVERIFY(s.f.rows().last().contains(QStringLiteral("Drag & drop: ")));
    }

    // A watched folder that receives "d~d" during the drag is the drop's; one that held it
    // before, a "D~D" and unwatched folders are not.
    void shellWatch()
    {
        cDragDrop dragDrop;
        TestSide before, other, renamed, replaced;
        // "before" already holds a marker, so its presence alone must not count. "replaced" holds
        // one that is rewritten later.
        QVERIFY(before.createFile(DragMarker::FileName, "old", day(1)));
        QVERIFY(replaced.createFile(DragMarker::FileName, "old", day(1)));
        qeltShellNotification &shell = dragDrop.ShellNotification();
        // The list includes a missing folder, yet registration succeeds because the other folders
        // exist.
        QVERIFY(shell.RegisterShellNotification({before.path(), other.path(), renamed.path(), replaced.path(),
                                                 before.absolute(QStringLiteral("missing"))}));
        // A new file that is not the marker does not count.
        QVERIFY(before.createFile(QStringLiteral("new.txt"), "x"));
        // "D~D" differs from the marker name only in case and is not taken.
        QVERIFY(other.createFile(QStringLiteral("D~D"), "x"));
        QVERIFY(renamed.createFile(QStringLiteral("part"), "x"));
        // A file renamed into the marker name counts as the marker arriving.
        QVERIFY(renamed.rename(QStringLiteral("part"), DragMarker::FileName));
        QTRY_COMPARE(dragDrop.ShellTargetFolder, renamed.path());
        // Rewriting the pre-existing marker with a different content and day(2) timestamp counts
        // too, so the last folder to receive one wins.
        QVERIFY(replaced.createFile(DragMarker::FileName, "new", day(2)));
        QTRY_COMPARE(dragDrop.ShellTargetFolder, replaced.path());

        // Registering again with a new list succeeds; a list holding only a missing folder fails.
        QVERIFY(shell.RegisterShellNotification({other.path()}));
        QVERIFY(!shell.RegisterShellNotification({before.absolute(QStringLiteral("missing"))}));
        // Unregistering after that failed registration reports false.
        QVERIFY(!shell.UnregisterShellNotification());
    }

    // The end of a marker drag: a copy that put "d~d" into a watched folder copies the elements
    // there; any other end copies nothing and leaves what the file manager made.
    void markerDragEnd_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("copied");
        QTest::newRow("copy") << int(Qt::CopyAction) << true;
        QTest::newRow("none") << int(Qt::IgnoreAction) << false;
        QTest::newRow("move") << int(Qt::MoveAction) << false;
    }
    void markerDragEnd()
    {
        QFETCH(int, action);
        QFETCH(bool, copied);
        DragFolders s;
        // The local locations of the shown roots are watched.
        TestSide shellFolder, partner;
        // A second shown root whose local source folder is among the folders the marker drag
        // watches.
        s.f.engine->GetNewRoot(shellFolder.path(), partner.path(), true, RootDisplay);
        modMain::gSettings->DragAndDropVirtual = true;
        QMimeData data;
        Qt::DropActions allowed;
        QVERIFY(s.start({"a"}, {"f1.txt"}, data, allowed));
        // Copying the marker into the watched folder plays the part of a file manager that
        // received the drop.
        QVERIFY(QFile::copy(DragMarker::path(), shellFolder.absolute(DragMarker::FileName)));
        // The watch reports the change asynchronously, so the case waits until it names the
        // folder.
        QTRY_COMPARE(s.dragDrop().ShellTargetFolder, shellFolder.path());
        s.dragDrop().CompleteDrag(Qt::DropAction(action));
        // Every ending stops the watch.
        QVERIFY(!s.dragDrop().ShellNotification().Registered());
        auto *form = qobject_cast<frmSimpleCopy *>(s.f.base->SimpleCopyForm.data());
        QCOMPARE(form != nullptr, copied);
        // A copy removes the marker from the folder it landed in; any other ending leaves it
        // there.
        QCOMPARE(shellFolder.exists(DragMarker::FileName), !copied);
        if (!copied) {
            QVERIFY(!s.dragDrop().DragStarted);
            return;
        }
        QTRY_VERIFY(!form->loading());
        // The copy window copies the listed elements; it never moves them.
        QVERIFY(!(form->Task->CopyOptions & CopyMove));
        QVERIFY2(form->StartCopy(), qPrintable(s.f.rows().join(u'\n')));
        // The elements land in the folder where the marker appeared, and the source keeps its
        // file.
        QCOMPARE(shellFolder.readFile(QStringLiteral("f1.txt")), QByteArray("one"));
        QCOMPARE(shellFolder.readFile(QStringLiteral("a/x.txt")), QByteArray("s"));
        QVERIFY(s.source.exists(QStringLiteral("f1.txt")));
    }

    // The end of a drag of paths: the engine reads them again and the drag is over.
    void pathDragEnd()
    {
        DragFolders s;
        QMimeData data;
        Qt::DropActions allowed;
        QVERIFY(s.start({}, {"f1.txt"}, data, allowed));
        // The file manager moved it.
        QVERIFY(s.source.remove(QStringLiteral("f1.txt")));
        s.dragDrop().CompleteDrag(Qt::MoveAction);
        // After the move ends the drag, the engine reads the folder again, so the moved file no
        // longer has a row.
        QCOMPARE(s.top()->rowOfFile(QStringLiteral("f1.txt")), -1);
        QVERIFY(!s.dragDrop().DragStarted);
        // The dragged files are cleared along with the drag.
        QCOMPARE(s.dragDrop().Files.count(), 0);
    }

    // The drop menu's rows without a drop to complete.
    void dropMenuCommands()
    {
        DragFolders s;
        // An unknown command returns false; known ones return true even when they cannot complete.
        QVERIFY(!s.dragDrop().DropMenuCommand(QStringLiteral("dropsomething")));
        // With no drop initialized, the command fails and logs the invalid drop data.
        QVERIFY(s.dragDrop().DropMenuCommand(QStringLiteral("dropcopysource")));
        QVERIFY(s.f.rows().last().endsWith(QStringLiteral("CompleteDrop #Invalid drop data")));
        // Forcing DropInitialized moves the failure to the missing target folder, and no copy
        // window opens.
        s.dragDrop().DropInitialized = true;
        QVERIFY(s.dragDrop().DropMenuCommand(QStringLiteral("dropmovetarget")));
        QVERIFY(s.f.rows().last().endsWith(QStringLiteral("CompleteDrop #Target drop folder not set")));
        QVERIFY(!s.f.base->SimpleCopyForm);
        // Cancel clears the initialized drop.
        QVERIFY(s.dragDrop().DropMenuCommand(QStringLiteral("dropcancel")));
        QVERIFY(!s.dragDrop().DropInitialized);
    }

    // Drops on the list: a folder row or empty space, never a file row, a loading list or a
    // locked engine.
    void listDrops()
    {
        DragFolders s;
        // The list must be initialized and the window shown, so rows have real rectangles to drop
        // on.
        s.f.base->InitializeListView(*s.f.window);
        s.f.window->resize(900, 700);
        s.f.window->show();
        cqListView &list = *s.f.base->ListView;
        list.BuildList(s.top(), true, false);
        QTreeView *view = s.f.window->lvwMain();
        auto *hook = view->findChild<ViewDragDrop *>();
        QVERIFY(hook);
        // The centre of the row whose key is the element's path.
        const auto at = [&](const QString &key) { return view->visualRect(list.Item(key)).center(); };
        const QPoint folderRow = at(s.folder(QStringLiteral("ab"))->Path());
        const QPoint fileRow = at(s.top()->File(QStringLiteral("f1.txt"))->Path());
        // A point near the bottom of the viewport, below every row, stands for empty space and
        // resolves to the shown folder.
        const QPoint empty(5, view->viewport()->height() - 3);
        QCOMPARE(hook->dropTarget(folderRow), s.folder(QStringLiteral("ab")));
        QCOMPARE(hook->dropTarget(empty), s.top());
        QVERIFY(!hook->dropTarget(fileRow));

        TestSide outside;
        outside.createFile(QStringLiteral("one.txt"), "1");
        const std::unique_ptr<QMimeData> data(urlData({outside.absolute(QStringLiteral("one.txt"))}));
        // A drop on a file row is refused.
        QVERIFY(!hook->drop(data.get(), fileRow));
        // A locked engine refuses the drag over, and so does a list still building.
        s.f.engine->LockProcess();
        QVERIFY(!hook->dragOver(data.get(), folderRow));
        s.f.engine->UnlockProcess();
        list.InProcess = true;
        QVERIFY(!hook->dragOver(data.get(), folderRow));
        list.InProcess = false;
        // The refused calls brought up no menu; the drop on the folder row does and sets that
        // folder as the drop's target.
        QVERIFY(!s.menuShown());
        QVERIFY(hook->drop(data.get(), folderRow));
        QVERIFY(s.menuShown());
        QCOMPARE(s.dragDrop().TargetFolder, s.folder(QStringLiteral("ab")));
    }
};

// Expands to the program's entry point, which runs TestDragDrop's cases.
ZALTOR_TEST_MAIN(TestDragDrop)
#include "tst_dragdrop.moc"
