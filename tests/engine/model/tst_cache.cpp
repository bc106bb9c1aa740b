/*
 * Drives cCache, the saved cache of folder and file listings below one base location, inside the
 * test's TreeFixture directory. Each slot starts without the cache file, opens a cache on it,
 * fills it through SetFiles, SetFolders, SetItems_D, UpdateFile or UpdateFolder, and checks what
 * GetItems and the single lookups serve, mostly again after SaveCache and a new instance, which
 * shows the saved text carries everything. The anonymous helpers build records and listings and
 * turn served lists into one line per record, so whole listings compare as string lists. Some
 * slots write the file text directly to test reading of earlier, odd or damaged content.
 */
#include "contract/Error.h"
#include "engine/model/cCache.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/Utf16.h"

#include <QStandardPaths>

using namespace zaltor;
using zaltor::test::TreeFixture;

namespace {

const QString Base = QStringLiteral("ftp://host");

// The location path of a folder or file below the base location ("" for the base itself).
QString at(const QString &below)
{
    return below.isEmpty() ? Base : Base + u'\\' + below;
}

DateTime day(int d, int second = 0)
{
    // Every date falls on a day of March 2007 at 09:05, so the day alone tells records apart.
    return DateTime::fromParts(2007, 3, d, 9, 5, second);
}

cpFilePtr file(const QString &path, qint64 size, DateTime date = day(4), qint32 attributes = 0,
               bool deleted = false)
{
    auto record = std::make_shared<cpFile>();
    // The name is the text after the last backslash; for a path without one, lastIndexOf gives -1
    // and mid(0) takes the whole path.
    record->Build(path, path.mid(path.lastIndexOf(u'\\') + 1), size, date, attributes, deleted);
    return record;
}

cpFolderPtr folder(const QString &path, DateTime date = day(4), qint32 attributes = 16, bool deleted = false)
{
    auto record = std::make_shared<cpFolder>();
    record->Build(path, path.mid(path.lastIndexOf(u'\\') + 1), date, attributes, deleted);
    return record;
}

// A plug-in's listing: records keyed by name, names compared exactly.
cpFiles files(std::initializer_list<cpFilePtr> records)
{
    // Exact keys let case twins such as "Docs" and "docs" both enter one listing.
    cpFiles list(KeyCompare::Exact);
    for (const cpFilePtr &record : records)
        list.add(record->Name, record);
    return list;
}

cpFolders folders(std::initializer_list<cpFolderPtr> records)
{
    cpFolders list(KeyCompare::Exact);
    for (const cpFolderPtr &record : records)
        list.add(record->Name, record);
    return list;
}

// One line per record: key, path, size, stored date, attributes.
QStringList describe(const cpFilesPtr &list)
{
    QStringList lines;
    // A missing list shows as "none", so a null list is visible in a comparison rather than
    // looking empty.
    if (!list)
        return {QStringLiteral("none")};
    // Entries in their listing order, each with the key it is stored under, which can differ from
    // the record's Name.
    for (const auto &entry : list->entries())
        lines.append(QStringLiteral("%1: %2 %3 %4 %5")
                         .arg(entry.key, entry.item->Path)
                         .arg(entry.item->Size)
                         .arg(entry.item->DateModified.toStoredText())
                         .arg(entry.item->Attributes));
    return lines;
}

QStringList describe(const cpFoldersPtr &list)
{
    QStringList lines;
    if (!list)
        return {QStringLiteral("none")};
    for (const auto &entry : list->entries())
        lines.append(QStringLiteral("%1: %2 %3 %4")
                         .arg(entry.key, entry.item->Path, entry.item->DateModified.toStoredText())
                         .arg(entry.item->Attributes));
    return lines;
}

} // namespace

class TestCache : public QObject
{
    Q_OBJECT

    TreeFixture m_dir;

    QString cacheFile() const { return m_dir.absolute(QStringLiteral("host.qmg")); }

    // A failed InitializeCache is only logged, so slots see it through what the cache serves;
    // initializingFails checks the return value itself.
    std::unique_ptr<cCache> opened()
    {
        auto cache = std::make_unique<cCache>();
        if (!cache->InitializeCache(cacheFile(), Base))
            qWarning() << cache->LastError();
        return cache;
    }

    // A cache saved and opened again by a new instance.
    std::unique_ptr<cCache> reopened(cCache &cache)
    {
        // The first instance stays alive; the new one knows only what SaveCache wrote to the file.
        if (!cache.SaveCache())
            qWarning() << cache.LastError();
        return opened();
    }

    // Both lists of a folder as the cache serves them, "not served" when it doesn't.
    static QStringList served(cCache &cache, const QString &folderPath)
    {
        cpFoldersPtr subfolders;
        cpFilesPtr listed;
        // GetItems serves a folder only when both of its lists are known; on refusal it must hand
        // back no list at all.
        const bool result = cache.GetItems(folderPath, subfolders, listed);
        if (!result) {
            if (subfolders || listed)
                return {QStringLiteral("not served, yet lists given")};
            return {QStringLiteral("not served")};
        }
        return describe(subfolders) + describe(listed);
    }

    // The base listed with two files and the folders docs and "year=2024"; docs listed with one
    // file and the folder deep; deep listed with one file.
    void listSample(cCache &cache)
    {
        cache.SetFiles(Base, files({file(at("a.txt"), 12, day(4), 32), file(at("b.txt"), 0)}));
        cache.SetFolders(Base, folders({folder(at("docs")), folder(at("year=2024"), day(5))}));
        cache.SetFiles(at("docs"), files({file(at("docs\\c.txt"), 3)}));
        cache.SetFolders(at("docs"), folders({folder(at("docs\\deep"))}));
        cache.SetFiles(at("docs\\deep"), files({file(at("docs\\deep\\e.txt"), 5)}));
        cache.SetFolders(at("docs\\deep"), folders({}));
        cache.SetFiles(at("year=2024"), files({file(at("year=2024\\m.txt"), 7)}));
        cache.SetFolders(at("year=2024"), folders({}));
    }

    // Served folders come before files, each list in the order it was given.
    const QStringList baseListing{
        "docs: ftp://host\\docs 2007/3/4 9:5:0 16", "year=2024: ftp://host\\year=2024 2007/3/5 9:5:0 16",
        "a.txt: ftp://host\\a.txt 12 2007/3/4 9:5:0 32", "b.txt: ftp://host\\b.txt 0 2007/3/4 9:5:0 0"};
    const QStringList docsListing{"deep: ftp://host\\docs\\deep 2007/3/4 9:5:0 16",
                                  "c.txt: ftp://host\\docs\\c.txt 3 2007/3/4 9:5:0 0"};
    const QStringList deepListing{"e.txt: ftp://host\\docs\\deep\\e.txt 5 2007/3/4 9:5:0 0"};
    const QStringList yearListing{"m.txt: ftp://host\\year=2024\\m.txt 7 2007/3/4 9:5:0 0"};

private slots:
    // Qt Test runs init before every slot, so each starts without a cache file.
    void init() { QFile::remove(cacheFile()); }

    void listingSurvivesSaveAndNewInstance()
    {
        auto cache = opened();
        listSample(*cache);
        QCOMPARE(served(*cache, Base), baseListing);

        auto again = reopened(*cache);
        QCOMPARE(served(*again, Base), baseListing);
        QCOMPARE(served(*again, at("docs")), docsListing);
        QCOMPARE(served(*again, at("docs\\deep")), deepListing);
        QCOMPARE(served(*again, at("year=2024")), yearListing);
        QCOMPARE(served(*again, at("unknown")), QStringList{"not served"});
        // Reading a saved file doesn't count as a change.
        QVERIFY(!again->INI->Changed);
    }

    void cacheFileText()
    {
        auto cache = opened();
        cache->SetFiles(Base, files({file(at("a.txt"), 12, DateTime::fromParts(2007, 3, 4, 9, 5, 7), 32)}));
        cache->SetFolders(Base, folders({folder(at("docs"), DateTime::fromParts(2007, 3, 4, 9, 5, 7))}));
        QVERIFY(cache->SaveCache());
        // The saved text is UTF-16 with CRLF line ends. The base is section [r0] and a subfolder
        // [r0\docs]; "@?" holds a folder's own record as size|date|attributes, 0|0|0 for the base,
        // and each file is a line name=size|date|attributes.
        QCOMPARE(
            m_dir.readFile(QStringLiteral("host.qmg")),
            test::utf16File(QStringLiteral("\r\n"
                                           "[r0]\r\n@?=0|0|0\r\na.txt=12|2007/3/4 9:5:7|32\r\n@@?=3\r\n\r\n"
                                           "[r0\\docs]\r\n@?=0|2007/3/4 9:5:7|16\r\n\r\n")));
    }

    void oneListAlone()
    {
        auto cache = opened();
        cache->SetFiles(Base, files({file(at("a.txt"), 1)}));
        // Files alone don't make the base served: GetItems wants both lists, though GetFiles
        // serves the one known list.
        QCOMPARE(served(*cache, Base), QStringList{"not served"});
        cpFilesPtr listed;
        QVERIFY(cache->GetFiles(Base, listed));
        QCOMPARE(describe(listed), QStringList{"a.txt: ftp://host\\a.txt 1 2007/3/4 9:5:0 0"});
        cpFoldersPtr subfolders;
        // A list never set gives false and leaves the pointer null.
        QVERIFY(!cache->GetFolders(Base, subfolders));
        QVERIFY(!subfolders);

        // Setting a list of a folder the cache never saw creates its section.
        cache->SetFolders(at("docs"), folders({folder(at("docs\\x"))}));
        QVERIFY(cache->GetFolders(at("docs"), subfolders));
        QCOMPARE(describe(subfolders), QStringList{"x: ftp://host\\docs\\x 2007/3/4 9:5:0 16"});
        QVERIFY(!cache->GetFiles(at("docs"), listed));
        QVERIFY(!listed);
    }

    void clearFolder_data()
    {
        QTest::addColumn<bool>("recursive");
        QTest::newRow("recursive") << true;
        QTest::newRow("alone") << false;
    }

    void clearFolder()
    {
        QFETCH(bool, recursive);
        auto cache = opened();
        listSample(*cache);
        cache->ClearFolder(at("docs"), recursive);
        // Clearing a folder the cache never saw passes without an error.
        cache->ClearFolder(at("never cached"), recursive);

        QCOMPARE(served(*cache, at("docs")), QStringList{"not served"});
        // Only the recursive clear also drops the listings below the folder.
        QCOMPARE(served(*cache, at("docs\\deep")), recursive ? QStringList{"not served"} : deepListing);
        // The folder's own record stays, so its parent is still served.
        QCOMPARE(served(*cache, Base), baseListing);
        // Files of a cleared folder are no longer found one by one either.
        QVERIFY(!cache->GetFile(at("docs\\c.txt")));

        // Listed again, the folder is served again, also after a clear without its subfolders.
        cache->SetFiles(at("docs"), files({file(at("docs\\new.txt"), 9)}));
        cache->SetFolders(at("docs"), folders({folder(at("docs\\deep"))}));
        const QStringList relisted{"deep: ftp://host\\docs\\deep 2007/3/4 9:5:0 16",
                                   "new.txt: ftp://host\\docs\\new.txt 9 2007/3/4 9:5:0 0"};
        QCOMPARE(served(*cache, at("docs")), relisted);
        auto again = reopened(*cache);
        QCOMPARE(served(*again, at("docs")), relisted);
        QCOMPARE(served(*again, at("docs\\deep")), recursive ? QStringList{"not served"} : deepListing);
    }

    void updateFile()
    {
        auto cache = opened();
        listSample(*cache);
        // UpdateFile puts a record into its parent folder's list: c.txt is new to the base and
        // appended, a.txt is replaced, b.txt marked deleted leaves the listing, and a deleted file
        // never listed adds nothing.
        cache->UpdateFile(*file(at("c.txt"), 30, day(6)));
        cache->UpdateFile(*file(at("a.txt"), 13, day(7), 1));
        cache->UpdateFile(*file(at("b.txt"), 0, DateTime(), 0, true));
        cache->UpdateFile(*file(at("never there.txt"), 0, DateTime(), 0, true));
        const QStringList changed{
            "docs: ftp://host\\docs 2007/3/4 9:5:0 16", "year=2024: ftp://host\\year=2024 2007/3/5 9:5:0 16",
            "a.txt: ftp://host\\a.txt 13 2007/3/7 9:5:0 1", "c.txt: ftp://host\\c.txt 30 2007/3/6 9:5:0 0"};
        QCOMPARE(served(*cache, Base), changed);

        auto again = reopened(*cache);
        QCOMPARE(served(*again, Base), changed);
        cpFilePtr found = again->GetFile(at("a.txt"));
        QVERIFY(found && !found->Deleted);
        QCOMPARE(found->Name, QStringLiteral("a.txt"));
        QCOMPARE(found->Size, qint64(13));
        QCOMPARE(found->DateModified, day(7));
        cpFilePtr gone = again->GetFile(at("b.txt"));
        // A file deleted through UpdateFile still gives a record, marked Deleted, with its path
        // and name and a zero date.
        QVERIFY(gone && gone->Deleted);
        QCOMPARE(gone->Path, at("b.txt"));
        QCOMPARE(gone->Name, QStringLiteral("b.txt"));
        QVERIFY(gone->DateModified.isZero());
        // No record at all for a file in a folder the cache never saw.
        QVERIFY(!again->GetFile(at("never cached\\x.txt")));

        // A folder whose file list is incomplete can't tell a missing file from an unknown one.
        again->UpdateFile(*file(at("fresh\\x.txt"), 1));
        QVERIFY(again->GetFile(at("fresh\\x.txt")));
        QVERIFY(!again->GetFile(at("fresh\\y.txt")));
    }

    void updateFolder()
    {
        auto cache = opened();
        listSample(*cache);
        // A new folder is appended to its parent's list; updating an existing folder changes its
        // own record but keeps its listing.
        cache->UpdateFolder(*folder(at("new"), day(8), 0));
        cache->UpdateFolder(*folder(at("year=2024"), day(9)));
        QCOMPARE(served(*cache, Base).mid(0, 3),
                 QStringList({"docs: ftp://host\\docs 2007/3/4 9:5:0 16",
                              "year=2024: ftp://host\\year=2024 2007/3/9 9:5:0 16",
                              "new: ftp://host\\new 2007/3/8 9:5:0 0"}));
        QCOMPARE(served(*cache, at("year=2024")), yearListing);

        // Deleting a folder drops it from its parent's listing and stops serving its subtree, yet
        // GetFolder still returns its own record marked Deleted, while folders below it give
        // nothing.
        cache->UpdateFolder(*folder(at("docs"), DateTime(), 0, true));
        auto again = reopened(*cache);
        QCOMPARE(served(*again, Base).mid(0, 2),
                 QStringList({"year=2024: ftp://host\\year=2024 2007/3/9 9:5:0 16",
                              "new: ftp://host\\new 2007/3/8 9:5:0 0"}));
        QCOMPARE(served(*again, at("docs")), QStringList{"not served"});
        QCOMPARE(served(*again, at("docs\\deep")), QStringList{"not served"});
        cpFolderPtr gone = again->GetFolder(at("docs"));
        QVERIFY(gone && gone->Deleted);
        cpFolderPtr kept = again->GetFolder(at("year=2024"));
        QVERIFY(kept && !kept->Deleted);
        QCOMPARE(kept->DateModified, day(9));
        QCOMPARE(kept->Path, at("year=2024"));
        QVERIFY(!again->GetFolder(at("docs\\deep")));
    }

    void newFolderListKeepsListedSubtrees()
    {
        auto cache = opened();
        listSample(*cache);
        // A new folder list for the base drops docs, and with it the service of its subtree, but
        // keeps the listing of year=2024, which is in both lists.
        cache->SetFolders(Base, folders({folder(at("year=2024"), day(5)), folder(at("fresh"))}));
        QCOMPARE(served(*cache, Base).mid(0, 2),
                 QStringList({"year=2024: ftp://host\\year=2024 2007/3/5 9:5:0 16",
                              "fresh: ftp://host\\fresh 2007/3/4 9:5:0 16"}));
        QCOMPARE(served(*cache, at("year=2024")), yearListing);
        QCOMPARE(served(*cache, at("docs")), QStringList{"not served"});
        QCOMPARE(served(*cache, at("docs\\deep")), QStringList{"not served"});

        // Replacing the whole section keeps its own record and marks both lists complete.
        cache->UpdateFolder(*folder(at("year=2024"), day(6)));
        // SetItems_D replaces both lists in one call; the own record set by UpdateFolder just
        // before keeps its day(6) date.
        cache->SetItems_D(at("year=2024"), folders({folder(at("year=2024\\q"))}),
                          files({file(at("year=2024\\z.txt"), 2)}));
        QCOMPARE(served(*cache, at("year=2024")),
                 QStringList({"q: ftp://host\\year=2024\\q 2007/3/4 9:5:0 16",
                              "z.txt: ftp://host\\year=2024\\z.txt 2 2007/3/4 9:5:0 0"}));
        QCOMPARE(cache->GetFolder(at("year=2024"))->DateModified, day(6));
    }

    // Names that look like the cache's own markers, or hold characters of the file format, are
    // files like any other.
    void oddFileNames_data()
    {
        QTest::addColumn<QString>("name");
        // Names made of the characters the file uses for its markers, separators and headers: "@",
        // "?", "=", "[", "]" and "|".
        for (const char *name : {"a?.txt", "@?", "@@?", "?", "??", "a=b", "[c]", "x|y"})
            QTest::newRow(name) << QString::fromLatin1(name);
        // The text that stands for "=" in the file, as a name's own text.
        const QString mask = QStringLiteral("\u00F8\u00FE");
        // Parts of the mask, and the mask mixed with question marks, must stay ordinary text as
        // well.
        QTest::newRow("mask") << QStringLiteral("weird") + mask + QStringLiteral("name.txt");
        QTest::newRow("mask then equal") << mask + u'=';
        QTest::newRow("mask's first, equal") << QStringLiteral("\u00F8=");
        QTest::newRow("equal, mask's last") << QStringLiteral("=\u00FE");
        QTest::newRow("mask with question mark") << QStringLiteral("\u00F8?\u00FE");
        QTest::newRow("mask with two question marks") << QStringLiteral("\u00F8??\u00FE");
    }

    // Folder names the same, as the headers of their sections.
    void oddFolderNames_data() { oddFileNames_data(); }
    void oddFolderNames()
    {
        QFETCH(QString, name);
        auto cache = opened();
        // The odd name gets day 3 and "plain" the default day 4, so the two records stay
        // distinguishable in the listing.
        cache->SetFolders(Base, folders({folder(at(name), day(3)), folder(at("plain"))}));
        cache->SetFiles(Base, files({}));
        cache->SetFiles(at(name), files({file(at(name + "\\in.txt"), 5)}));
        cache->SetFolders(at(name), folders({}));
        const QStringList listing{name + ": " + at(name) + " 2007/3/3 9:5:0 16",
                                  "plain: ftp://host\\plain 2007/3/4 9:5:0 16"};
        QCOMPARE(served(*cache, Base), listing);

        auto again = reopened(*cache);
        QCOMPARE(served(*again, Base), listing);
        QCOMPARE(served(*again, at(name)),
                 QStringList({"in.txt: " + at(name) + "\\in.txt 5 2007/3/4 9:5:0 0"}));
    }

    // Caches written before read as they did: the mask there was always a masked "=".
    void earlierCacheFile()
    {
        const QString mask = QStringLiteral("\u00F8\u00FE");
        // The file holds the mask in a file name and in a section header; both must read back as
        // "=".
        m_dir.createFile(QStringLiteral("host.qmg"),
                         test::utf16File("\r\n[r0]\r\n@?=0|0|0\r\n@@?=3\r\na" + mask +
                                         "b.txt=1|2007/3/4 9:5:0|0\r\n\r\n[r0\\y" + mask +
                                         "2]\r\n@?=0|2007/3/4 9:5:0|16\r\n\r\n"));
        auto cache = opened();
        QCOMPARE(served(*cache, Base), QStringList({"y=2: ftp://host\\y=2 2007/3/4 9:5:0 16",
                                                    "a=b.txt: ftp://host\\a=b.txt 1 2007/3/4 9:5:0 0"}));
    }

    void oddFileNames()
    {
        QFETCH(QString, name);
        auto cache = opened();
        // sub gets its own record first, so the base knows it before sub's lists are set.
        cache->UpdateFolder(*folder(Base + QStringLiteral("\\sub"), day(3)));
        const QString path = at("sub\\" + name);
        cache->SetFiles(at("sub"), files({file(path, 42), file(at("sub\\plain.txt"), 1)}));
        cache->SetFolders(at("sub"), folders({}));
        const QStringList listing{name + ": " + path + " 42 2007/3/4 9:5:0 0",
                                  "plain.txt: ftp://host\\sub\\plain.txt 1 2007/3/4 9:5:0 0"};
        QCOMPARE(served(*cache, at("sub")), listing);

        auto again = reopened(*cache);
        QCOMPARE(served(*again, at("sub")), listing);
        QCOMPARE(again->GetFile(path)->Size, qint64(42));
        QCOMPARE(again->GetFolder(at("sub"))->DateModified, day(3));

        // Updating, deleting and adding the same file again keeps one entry for it: the count
        // stays 2.
        again->UpdateFile(*file(path, 43));
        QCOMPARE(again->GetFile(path)->Size, qint64(43));
        again->UpdateFile(*file(path, 0, DateTime(), 0, true));
        QVERIFY(again->GetFile(path)->Deleted);
        again->UpdateFile(*file(path, 44));
        cpFilesPtr listed;
        QVERIFY(again->GetFiles(at("sub"), listed));
        QCOMPARE(listed->count(), 2);

        // A new listing without it replaces it.
        again->SetFiles(at("sub"), files({file(at("sub\\plain.txt"), 1)}));
        QCOMPARE(served(*again, at("sub")), listing.mid(1));
        QCOMPARE(again->GetFolder(at("sub"))->DateModified, day(3));
    }

    void caseTwins()
    {
        auto cache = opened();
        // Names are compared exactly: both case twins are kept in the listings, and Docs and docs
        // are separate folders.
        cache->SetFiles(Base, files({file(at("Readme.txt"), 1), file(at("README.TXT"), 2)}));
        cache->SetFolders(Base, folders({folder(at("Docs")), folder(at("docs"))}));
        cache->SetFiles(at("docs"), files({file(at("docs\\x"), 3)}));
        const QStringList listing{"Docs: ftp://host\\Docs 2007/3/4 9:5:0 16",
                                  "docs: ftp://host\\docs 2007/3/4 9:5:0 16",
                                  "Readme.txt: ftp://host\\Readme.txt 1 2007/3/4 9:5:0 0",
                                  "README.TXT: ftp://host\\README.TXT 2 2007/3/4 9:5:0 0"};
        auto again = reopened(*cache);
        QCOMPARE(served(*again, Base), listing);
        cpFilesPtr listed;
        // Only "docs" had files set, so "Docs" is not served.
        QVERIFY(!again->GetFiles(at("Docs"), listed));
        QVERIFY(again->GetFiles(at("docs"), listed));

        // Updates in a third spelling match neither twin, so the listing is unchanged.
        again->UpdateFile(*file(at("readme.txt"), 0, DateTime(), 0, true));
        again->UpdateFolder(*folder(at("DOCS"), DateTime(), 0, true));
        QCOMPARE(served(*again, Base), listing);
    }

    // A damaged record costs its folder's listing, which the next listing replaces; the rest of
    // the file is served.
    void damagedCacheFile_data()
    {
        // damaged is the text of section [r0\bad]; folderServed tells whether bad is still served,
        // parentServed whether the base is.
        QTest::addColumn<QString>("damaged");
        QTest::addColumn<bool>("folderServed");
        QTest::addColumn<bool>("parentServed");

        const QString good = QStringLiteral("@?=0|2007/3/4 9:5:7|16\r\n@@?=3\r\n");
        QTest::newRow("missing field") << good + "x.txt=12|2007/3/4 9:5:7\r\n" << false << true;
        QTest::newRow("bad date") << good + "x.txt=12|2007/13/45 9:5:7|0\r\n" << false << true;
        QTest::newRow("bad size") << good + "x.txt=twelve|2007/3/4 9:5:7|0\r\n" << false << true;
        QTest::newRow("attributes beyond 32 bits") << good + "x.txt=1|2007/3/4 9:5:7|4294967296\r\n"
                                                   << false << true;
        QTest::newRow("single question mark") << good + "x?.txt=1|2007/3/4 9:5:7|0\r\n" << false << true;
        // A section for a subfolder of bad, but without the subfolder's own record, costs bad's
        // listing.
        QTest::newRow("subfolder without own record") << good + "\r\n[r0\\bad\\sub]\r\n" << false << true;
        QTest::newRow("subfolder with empty own record") << good + "\r\n[r0\\bad\\sub]\r\n@?=\r\n"
                                                         << false << true;
        QTest::newRow("flags not a number")
            << QStringLiteral("@?=0|2007/3/4 9:5:7|16\r\n@@?=three\r\n") << false << true;
        // When bad's own "@?" record is damaged, bad's files still serve, but the base, whose
        // folder list holds that record, does not.
        QTest::newRow("own record damaged")
            << QStringLiteral("@?=0|yesterday|16\r\n@@?=3\r\nx.txt=1|2007/3/4 9:5:7|0\r\n") << true << false;
    }

    void damagedCacheFile()
    {
        QFETCH(QString, damaged);
        QFETCH(bool, folderServed);
        QFETCH(bool, parentServed);
        // Base with a.txt, then the damaged bad section, then a good section after it, which must
        // still be read.
        m_dir.createFile(
            QStringLiteral("host.qmg"),
            test::utf16File(QStringLiteral("\r\n[r0]\r\n@?=0|0|0\r\na.txt=1|2007/3/4 9:5:7|0\r\n@@?=3\r\n\r\n"
                                           "[r0\\bad]\r\n") +
                            damaged +
                            QStringLiteral("\r\n[r0\\good]\r\n@?=0|2007/3/4 9:5:7|16\r\n"
                                           "g.txt=2|2007/3/4 9:5:7|0\r\n@@?=3\r\n\r\n")));
        auto cache = opened();
        QVERIFY(cache->INI);
        QCOMPARE(served(*cache, at("good")),
                 QStringList{"g.txt: ftp://host\\good\\g.txt 2 2007/3/4 9:5:7 0"});
        QCOMPARE(served(*cache, at("bad")) == QStringList{"not served"}, !folderServed);
        QCOMPARE(served(*cache, Base) == QStringList{"not served"}, !parentServed);
        // Skipping damaged records doesn't count as a change either.
        QVERIFY(!cache->INI->Changed);

        // The caller lists the location again; the new listing replaces the damaged one.
        cache->SetFiles(at("bad"), files({file(at("bad\\x.txt"), 8)}));
        cache->SetFolders(at("bad"), folders({}));
        cache->SetFiles(Base, files({file(at("a.txt"), 1)}));
        cache->SetFolders(Base, folders({folder(at("bad")), folder(at("good"))}));
        auto again = reopened(*cache);
        QCOMPARE(served(*again, at("bad")), QStringList{"x.txt: ftp://host\\bad\\x.txt 8 2007/3/4 9:5:0 0"});
        // The base lists again the two folders and a.txt.
        QCOMPARE(served(*again, Base).size(), 3);
        QCOMPARE(served(*again, at("good")),
                 QStringList{"g.txt: ftp://host\\good\\g.txt 2 2007/3/4 9:5:7 0"});
    }

    // Lines under a header that names no folder are lost, not filed under the folder before it.
    void damagedHeader()
    {
        // The header "[r0\\x]" has an empty name between its backslashes; its lines, x.txt among
        // them, must not end up in r0, whose list stays empty.
        m_dir.createFile(QStringLiteral("host.qmg"),
                         test::utf16File(QStringLiteral("\r\n[r0]\r\n@?=0|0|0\r\n@@?=1\r\n\r\n"
                                                        "[r0\\\\x]\r\n@@?=0\r\nx.txt=1|0|0\r\n\r\n")));
        auto cache = opened();
        cpFilesPtr listed;
        QVERIFY(cache->GetFiles(Base, listed));
        QCOMPARE(listed->count(), 0);
    }

    void damagedRecordLookups()
    {
        // A bad date in a file line or in a folder's own record makes that record unknown and the
        // base's folder list unserved.
        m_dir.createFile(
            QStringLiteral("host.qmg"),
            test::utf16File(QStringLiteral("\r\n[r0]\r\n@?=0|0|0\r\nx.txt=1|bad|0\r\n@@?=3\r\n\r\n"
                                           "[r0\\sub]\r\n@?=0|bad|16\r\n\r\n")));
        auto cache = opened();
        QVERIFY(!cache->GetFile(at("x.txt")));
        QVERIFY(!cache->GetFolder(at("sub")));
        cpFoldersPtr subfolders;
        QVERIFY(!cache->GetFolders(Base, subfolders));
        QVERIFY(!subfolders);
    }

    void initializing()
    {
        auto cache = opened();
        // Initializing creates a file holding only CRLF.
        QCOMPARE(m_dir.readFile(QStringLiteral("host.qmg")), test::utf16File(QStringLiteral("\r\n")));
        QCOMPARE(cache->BaseLocation, Base);
        QCOMPARE(cache->INI->FilePath, cacheFile());
        QVERIFY(!cache->INI->Changed);

        // An unchanged cache is not written.
        m_dir.createFile(QStringLiteral("host.qmg"), "untouched");
        QVERIFY(cache->SaveCache(true));
        QCOMPARE(m_dir.readFile(QStringLiteral("host.qmg")), QByteArray("untouched"));

        // Clear marks the cache changed; with the file path emptied, SaveCache then fails without
        // an error text.
        cache->Clear();
        QVERIFY(cache->INI->Changed);
        cache->INI->FilePath.clear();
        QVERIFY(!cache->SaveCache());
        QCOMPARE(cache->LastError(), QString());

        // A cache never initialized can't save, and reading from it throws Error.
        cCache fresh;
        QVERIFY(!fresh.SaveCache());
        cpFilesPtr listed;
        QVERIFY_THROWS_EXCEPTION(Error, fresh.GetFiles(Base, listed));
    }

    void initializingFails()
    {
        cCache cache;
        const QString unwritable = m_dir.absolute(QStringLiteral("no/such/folder/host.qmg"));
        QVERIFY(!cache.InitializeCache(unwritable, Base));
        // The message joins the initializing prefix, the cache file path and the IniFile operation
        // that failed.
        QVERIFY2(cache.LastError().startsWith(
                     QStringLiteral("Error while initializing cache file:Error writing to "
                                    "cache file '") +
                     unwritable + QStringLiteral("' IniFile: WriteTextFile: ")),
                 qPrintable(cache.LastError()));

        // A directory where the file should be makes the read at initialization fail.
        m_dir.createDir(QStringLiteral("folder.qmg"));
        const QString folderPath = m_dir.absolute(QStringLiteral("folder.qmg"));
        QVERIFY(!cache.InitializeCache(folderPath, Base));
        QVERIFY2(
            cache.LastError().startsWith(QStringLiteral("Error while initializing cache file:Error opening "
                                                        "cache file '") +
                                         folderPath + QStringLiteral("' IniFile: ReadTextFile: ")),
            qPrintable(cache.LastError()));

        auto saving = opened();
        saving->SetFiles(Base, files({}));
        QVERIFY(QFile::remove(cacheFile()));
        // A directory put in the file's place after opening makes the write in SaveCache fail.
        QVERIFY(m_dir.createDir(QStringLiteral("host.qmg")));
        QVERIFY(!saving->SaveCache());
        QVERIFY2(saving->LastError().startsWith(QStringLiteral("Error writing to cache file '") +
                                                cacheFile() + QStringLiteral("' IniFile: WriteTextFile: ")),
                 qPrintable(saving->LastError()));
        // QFile::remove in init doesn't remove a directory, so the slot removes its own.
        QVERIFY(QDir(cacheFile()).removeRecursively());
    }

    void clearing()
    {
        auto cache = opened();
        listSample(*cache);
        cache->Clear();
        QCOMPARE(served(*cache, Base), QStringList{"not served"});
        auto again = reopened(*cache);
        QCOMPARE(served(*again, at("docs")), QStringList{"not served"});
        // A cleared cache saves back to a file holding only CRLF.
        QCOMPARE(m_dir.readFile(QStringLiteral("host.qmg")), test::utf16File(QStringLiteral("\r\n")));
    }

    void cacheFilePath()
    {
        // The file lies below the generic data location, in a folder named after the protocol, as
        // the host name with ".qmg".
        QCOMPARE(cCache::CacheFilePath(QStringLiteral("File Transfer Protocol"), QStringLiteral("host")),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/Zaltor/Cache/File Transfer Protocol/host.qmg"));
    }
};

ZALTOR_TEST_MAIN(TestCache)
#include "tst_cache.moc"
