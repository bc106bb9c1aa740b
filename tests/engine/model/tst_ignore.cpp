/*
 * Tests the ignore list through cIgnore and PatternSet. It covers how a shown wildcard pattern
 * turns into its stored form and back, how patterns match on their own and compiled into a set,
 * and how the four kinds of entries (relative paths, names, patterns, absolute paths) mark nodes
 * of a listed tree. Each test builds a ModelEngine, usually lays out the tree from makeTree, fills
 * the project's lists, and compares the sorted paths that ignoredPaths collects. Enabling, listing
 * and UpdateIgnored are called in different orders, and every order must give the same marks.
 */
#include "tests/support/ModelEngine.h"

#include "engine/model/PatternSet.h"
#include "engine/model/cIgnore.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The relative paths of the ignored nodes among the loaded ones below folder.
void collectIgnored(const cFolderPtr &folder, QStringList &paths)
{
    // A count of -1 means the subfolder list is not loaded, so the walk only reads nodes that are
    // already loaded.
    if (folder->CountFolders() != -1) {
        for (const cFolderPtr &child : folder->Folders()) {
            if (child->Ignored())
                paths.append(child->Path());
            // Recurses into ignored folders as well, so a mark below an ignored folder would also
            // be reported.
            collectIgnored(child, paths);
        }
    }
    // Files are checked separately because a folder's file list can be unloaded (-1) while its
    // subfolders are loaded.
    if (folder->CountFiles() != -1)
        for (const cFilePtr &file : folder->Files())
            if (file->Ignored())
                paths.append(file->Path());
}

// Sorted paths of every ignored node loaded under the root.
QStringList ignoredPaths(const cRootPtr &root)
{
    QStringList paths;
    collectIgnored(root->RootFolder, paths);
    // The default sort is case-sensitive, so uppercase sorts first: "r1000\docs\Old" comes before
    // "r1000\docs\old", and "THUMBS.DB" comes before "old".
    paths.sort();
    return paths;
}

// docs/a.txt, docs/THUMBS.DB, docs/Thumbs.db.bak, docs/old/x.txt, docs/Old/z.txt, keep/report.TMP,
// keep/report.tmp.txt, keep/sub/y.txt on the source; docs/ and keep/sub/ on the target.
void makeTree(ModelEngine &engine)
{
    // Creating the files also creates their folders on the source. The near-misses (Thumbs.db.bak,
    // Old, report.tmp.txt) are there to catch matches that are too loose.
    for (const char *path : {"docs/a.txt", "docs/THUMBS.DB", "docs/Thumbs.db.bak", "docs/old/x.txt",
                             "docs/Old/z.txt", "keep/report.TMP", "keep/report.tmp.txt", "keep/sub/y.txt"})
        engine.source.createFile(QString::fromLatin1(path), "x", day(1));
    // The target holds only folders, so docs and keep/sub exist on both sides and keep/sub can be
    // reached by a target absolute path.
    engine.target.createDir(QStringLiteral("docs"));
    engine.target.createDir(QStringLiteral("keep/sub"));
}

// The expected marks after fillLists, in sorted order. THUMBS.DB comes from the name "thumbs.DB",
// which matches regardless of case. docs\old comes from the exact relative path. report.TMP comes
// from the end pattern ".tmp>". keep\sub comes from the target absolute path.
const QStringList treeMarks = {"r1000\\docs\\THUMBS.DB", "r1000\\docs\\old", "r1000\\keep\\report.TMP",
                               "r1000\\keep\\sub"};

// Entries that match the tree as treeMarks says, each list padded with many that match nothing.
void fillLists(ModelEngine &engine)
{
    cProject &project = *engine.project;
    // Each of the 3000 padding entries misses: "old0" is not a whole path, "Thumbs.db0" is no name
    // in the tree, and no name starts with "keep0", contains "tmp0" or ends with "0.txt". Large
    // lists must still give exactly treeMarks.
    for (int i = 0; i < 3000; ++i) {
        const QString n = QString::number(i);
        project.IgnoreRelativePaths.setItem(QStringLiteral("r1000\\docs\\old") + n, QString());
        project.IgnoreNames.setItem(QStringLiteral("Thumbs.db") + n, QString());
        project.IgnorePatterns.setItem(QStringLiteral(">keep") + n, QString());
        project.IgnorePatterns.setItem(QStringLiteral("tmp") + n, QString());
        project.IgnorePatterns.setItem(n + QStringLiteral(".txt>"), QString());
        project.IgnoreAbsolutePaths.setItem(engine.target.path() + QStringLiteral("/keep/sub") + n,
                                            QString());
    }
    // The entries that actually match are added after the padding, so they are not simply the
    // first items of each list.
    project.IgnoreRelativePaths.setItem(QStringLiteral("r1000\\docs\\old"), QString());
    // Relative paths compare case exactly, so this entry does not mark docs\Old.
    project.IgnoreRelativePaths.setItem(QStringLiteral("r1000\\DOCS\\Old"), QString()); // no such path
    project.IgnoreNames.setItem(QStringLiteral("thumbs.DB"), QString());
    project.IgnorePatterns.setItem(QStringLiteral(".tmp>"), QString());
    // Stored with "/" separators, while the checks in kinds use "\" and must still match.
    project.IgnoreAbsolutePaths.setItem(engine.target.path() + QStringLiteral("/keep/sub"), QString());
}

// Builds the exact-key dictionary with empty values that AddElements takes.
Dictionary<QString> entries(const QStringList &keys)
{
    Dictionary<QString> dictionary(KeyCompare::Exact);
    for (const QString &key : keys)
        dictionary.setItem(key, QString());
    return dictionary;
}

} // namespace

class TestIgnore : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a pattern as shown, its stored form, a name, and whether the pattern applies
    // to that name. In the stored form, a leading ">" anchors the text at the start of the name
    // and a trailing ">" anchors it at the end.
    void patterns_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exact") << "Thumbs.db"
                               << ">Thumbs.db>"
                               << "Thumbs.db" << true;
        // Matching ignores case.
        QTest::newRow("exact, case") << "Thumbs.db"
                                     << ">Thumbs.db>"
                                     << "THUMBS.DB" << true;
        // Anchored at both ends, so the text must be the whole name and a longer name misses.
        QTest::newRow("exact, longer") << "Thumbs.db"
                                       << ">Thumbs.db>"
                                       << "Thumbs.db.bak" << false;
        QTest::newRow("exact, prefixed") << "Thumbs.db"
                                         << ">Thumbs.db>"
                                         << "xThumbs.db" << false;
        QTest::newRow("end") << "*.tmp"
                             << ".tmp>"
                             << "report.tmp" << true;
        QTest::newRow("end, case") << "*.TMP"
                                   << ".TMP>"
                                   << "report.tmp" << true;
        // The anchor is the end of the name, not the end of any word inside it.
        QTest::newRow("end, inside") << "*.tmp"
                                     << ".tmp>"
                                     << "report.tmp.txt" << false;
        QTest::newRow("end, whole") << "*.tmp"
                                    << ".tmp>"
                                    << ".tmp" << true;
        QTest::newRow("start") << "~*"
                               << ">~"
                               << "~lock" << true;
        QTest::newRow("start, inside") << "~*"
                                       << ">~"
                                       << "a~" << false;
        QTest::newRow("inside") << "*cache*"
                                << "cache"
                                << "MyCache.dat" << true;
        QTest::newRow("inside, shorter") << "*cache*"
                                         << "cache"
                                         << "cach" << false;
        // Case folding also covers non-ASCII letters: "ÄRGER" matches "ärger".
        QTest::newRow("inside, accents") << "*ÄRGER*"
                                         << "ÄRGER"
                                         << "kleiner ärger.txt" << true;
        // A lone star becomes a bare start anchor with no text, which applies to any name.
        QTest::newRow("all") << "*"
                             << ">"
                             << "anything" << true;
        QTest::newRow("all, twice") << "**"
                                    << ""
                                    << "anything" << true;
        // A star that is neither first nor last is kept as a literal character, so the stored form
        // anchors both ends around it.
        QTest::newRow("star inside") << "a*b"
                                     << ">a*b>"
                                     << "a*b" << true;
        QTest::newRow("star inside, case") << "a*b"
                                           << ">a*b>"
                                           << "A*B" << true;
        QTest::newRow("star inside, not a wildcard") << "a*b"
                                                     << ">a*b>"
                                                     << "axb" << false;
        // After "aa" the next character is 'a' again, so a matcher that restarts past a failed
        // partial match would miss "aab" at the end of "xaaab".
        QTest::newRow("repeated start") << "*aab"
                                        << "aab>"
                                        << "xaaab" << true;
        // The mismatch after "abcabc" has to fall back to the shared prefix "abc" to find "abcabd"
        // starting at the fourth character.
        QTest::newRow("overlapping") << "*abcabd*"
                                     << "abcabd"
                                     << "abcabcabd" << true;
    }

    void patterns()
    {
        QFETCH(QString, display);
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        // GetPattern and GetDisplayPattern return the converted text and also rewrite their
        // argument in place. Both directions are checked against the row's other column.
        QString argument = display;
        QCOMPARE(cIgnore::GetPattern(argument), stored);
        QCOMPARE(argument, stored);
        argument = stored;
        QCOMPARE(cIgnore::GetDisplayPattern(argument), display);
        QCOMPARE(argument, display);
        QCOMPARE(cIgnore::PatternApplies(name, stored), matches);

        // Compiled among many others that never match, it matches the same.
        QStringList many;
        // 6000 patterns that match none of the row names (start "q", end "zz", inside "w…w")
        // surround the pattern under test. The compiled set must give the same answer as
        // PatternApplies.
        for (int i = 0; i < 2000; ++i)
            many << QStringLiteral(">q%1").arg(i) << QStringLiteral("%1zz>").arg(i)
                 << QStringLiteral("w%1w").arg(i);
        many.append(stored);
        PatternSet set;
        set.assign(many);
        QCOMPARE(set.matches(name), matches);
    }

    // The expected value for each name is the OR of PatternApplies over the patterns in the set,
    // so PatternSet is checked against the single-pattern matcher.
    void patternSetAgreesWithSearch()
    {
        // Patterns sharing prefixes and suffixes exercise every fallback of the automaton.
        const QStringList patterns = {">ab", "bab", "abab>", "ba>", "aa", ">b>", "bbb", ">aab>", "x", "abba"};
        QStringList names;
        // Every string of 'A' and 'b' up to length 6 gives 127 names, including the empty one. The
        // uppercase 'A' against lowercase patterns also checks case folding.
        for (int length = 0; length <= 6; ++length)
            for (int bits = 0; bits < (1 << length); ++bits) {
                QString name;
                for (int i = 0; i < length; ++i)
                    name.append((bits >> i) & 1 ? u'b' : u'A');
                names.append(name);
            }
        // The set is rebuilt for each first-count slice of the patterns, so each added pattern
        // changes the automaton under test.
        for (qsizetype count = 1; count <= patterns.size(); ++count) {
            const QStringList some = patterns.first(count);
            PatternSet set;
            set.assign(some);
            for (const QString &name : names) {
                bool expected = false;
                for (const QString &pattern : some)
                    expected |= cIgnore::PatternApplies(name, pattern);
                QVERIFY2(set.matches(name) == expected, qPrintable(name + u' ' + some.join(u',')));
            }
        }
        // A default-constructed set is empty and matches nothing.
        PatternSet none;
        QVERIFY(none.isEmpty());
        QVERIFY(!none.matches(QStringLiteral("a")));
    }

    void kinds_data()
    {
        // Whether the tree is listed before the list is switched on or after.
        QTest::addColumn<bool>("listFirst");
        QTest::newRow("marked while listing") << false;
        QTest::newRow("marked after listing") << true;
    }

    void kinds()
    {
        QFETCH(bool, listFirst);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        makeTree(engine);
        fillLists(engine);
        cIgnore &ignore = *engine.front.Ignore;
        // The ignore list starts off, and then even a listed name is not reported as ignored.
        QVERIFY(!ignore.Enabled());
        QVERIFY(!ignore.IsIgnored(QStringLiteral("Thumbs.db"), QString()));
        // Absolute paths are answered whatever the switch; "\" and "/" separate alike.
        QVERIFY(ignore.IsIgnoredAbsolutePath(engine.target.path() + QStringLiteral("\\keep\\sub")));
        QVERIFY(!ignore.IsIgnoredAbsolutePath(engine.target.path() + QStringLiteral("\\KEEP\\sub")));

        const cRootPtr root = engine.root();
        // Listing while the list is off marks nothing.
        if (listFirst) {
            ModelEngine::list(root->RootFolder);
            QCOMPARE(ignoredPaths(root), QStringList());
        }
        // Switching on marks nodes that are already listed. In the other order, the listing that
        // follows marks them.
        ignore.setEnabled(true);
        // The switch is kept in the project.
        QVERIFY(engine.project->IgnoreEnabled);
        if (!listFirst)
            ModelEngine::list(root->RootFolder);
        QCOMPARE(ignoredPaths(root), treeMarks);
        // The relative path matches only in its exact case.
        QVERIFY(ignore.IsIgnored(QStringLiteral("x"), QStringLiteral("r1000\\docs\\old")));
        QVERIFY(!ignore.IsIgnored(QStringLiteral("x"), QStringLiteral("r1000\\docs\\OLD")));

        // Off clears every mark, on restores them.
        ignore.setEnabled(false);
        QVERIFY(!engine.project->IgnoreEnabled);
        // Listing while off must also leave everything unmarked.
        ModelEngine::list(root->RootFolder);
        QCOMPARE(ignoredPaths(root), QStringList());
        ignore.setEnabled(true);
        // Switching back on restores the marks without a new listing.
        QCOMPARE(ignoredPaths(root), treeMarks);

        // Switching to the value it has does nothing.
        const cFilePtr thumbs = engine.front.GetFile(QStringLiteral("r1000\\docs\\THUMBS.DB"));
        // The mark is cleared by hand so it can be seen whether setEnabled(true) re-marks
        // anything.
        thumbs->setIgnored(false);
        // The list is already on, so nothing is recomputed and the hand-cleared mark stays
        // cleared.
        ignore.setEnabled(true);
        QVERIFY(!thumbs->Ignored());
        // UpdateIgnored recomputes the marks from the lists whatever the switch did.
        ignore.UpdateIgnored();
        QVERIFY(thumbs->Ignored());
    }

    void editedLists()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        makeTree(engine);
        cIgnore &ignore = *engine.front.Ignore;
        // The entry is stored before the list is switched on, and still applies once it is on.
        engine.project->IgnoreNames.setItem(QStringLiteral("a.txt"), QString());
        ignore.setEnabled(true);
        const cRootPtr root = engine.root();
        ModelEngine::list(root->RootFolder);
        QCOMPARE(ignoredPaths(root), QStringList({"r1000\\docs\\a.txt"}));

        // Replaced by an entry of the same count, as a dialog does, then re-marked.
        engine.project->IgnoreNames.removeAll();
        engine.project->IgnoreNames.setItem(QStringLiteral("report.tmp.txt"), QString());
        ignore.UpdateIgnored();
        QCOMPARE(ignoredPaths(root), QStringList({"r1000\\keep\\report.tmp.txt"}));
        // An entry added directly counts at once.
        engine.project->IgnoreNames.setItem(QStringLiteral("Y.TXT"), QString());
        QVERIFY(ignore.IsIgnored(QStringLiteral("y.txt"), QString()));
        // So does another project.
        engine.front.setProject(std::make_shared<cProject>());
        QVERIFY(!ignore.IsIgnored(QStringLiteral("y.txt"), QString()));
    }

    // A root folder put on the list and taken off again lists its elements again.
    void rootFolderTakenOff_data()
    {
        // The kind of entry used to ignore the root folder, and whether the list is also switched
        // off after the entry is removed.
        QTest::addColumn<qint32>("kind");
        QTest::addColumn<bool>("switchedOff");
        QTest::newRow("its key, list left on") << qint32(IgnoreRelativePath) << false;
        QTest::newRow("its key, list then off") << qint32(IgnoreRelativePath) << true;
        QTest::newRow("its location, list left on") << qint32(IgnoreAbsolutePath) << false;
    }
    void rootFolderTakenOff()
    {
        QFETCH(qint32, kind);
        QFETCH(bool, switchedOff);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        makeTree(engine);
        cIgnore &ignore = *engine.front.Ignore;
        ignore.setEnabled(true);
        const cRootPtr root = engine.root();
        const cFolderPtr rootFolder = root->RootFolder;
        ModelEngine::list(rootFolder);
        // Listing the root gives its two folders, docs and keep.
        QCOMPARE(rootFolder->CountFolders(), 2);

        // For a relative entry the root folder's own path is used. For an absolute entry the
        // source location is used.
        const QString entry = kind == IgnoreRelativePath ? rootFolder->Path() : engine.source.path();
        Dictionary<QString> &list =
            kind == IgnoreRelativePath ? engine.project->IgnoreRelativePaths : engine.project->IgnoreAbsolutePaths;
        // Adding the entry marks the root folder at once and empties its folder list (count 0, not
        // -1).
        ignore.AddElements(entries({entry}), kind, false);
        QVERIFY(rootFolder->Ignored());
        QCOMPARE(rootFolder->CountFolders(), 0);

        // The entry is removed before UpdateIgnored. In one row the list is also switched off
        // first, and both ways must clear the mark.
        list.remove(entry);
        if (switchedOff)
            ignore.setEnabled(false);
        ignore.UpdateIgnored();
        QVERIFY(!rootFolder->Ignored());
        // Listing again brings back both folders and leaves no marks.
        ModelEngine::list(rootFolder);
        QCOMPARE(rootFolder->CountFolders(), 2);
        QCOMPARE(ignoredPaths(root), QStringList());
    }

    // An ignored folder that vanished from both sides stays while it is ignored; taken off the
    // list it leaves the tree, and the next clearing of its parent's folders goes through.
    void vanishedFolderTakenOff_data()
    {
        QTest::addColumn<bool>("switchedOff");
        QTest::addColumn<bool>("parentVanishes");
        QTest::newRow("entry removed, then recompared") << false << false;
        QTest::newRow("list off, then recompared") << true << false;
        QTest::newRow("entry removed, then parent gone from a side") << false << true;
        QTest::newRow("list off, then parent gone from a side") << true << true;
    }
    void vanishedFolderTakenOff()
    {
        QFETCH(bool, switchedOff);
        QFETCH(bool, parentVanishes);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        // The same two folders are created on both sides so that removing "gone" leaves it on
        // neither side.
        for (TestSide *side : {&engine.source, &engine.target}) {
            side->createFile(QStringLiteral("a/gone/x.txt"), "x", day(1));
            side->createFile(QStringLiteral("a/kept/y.txt"), "y", day(1));
        }
        const QString entry = QStringLiteral("r1000\\a\\gone");
        engine.project->IgnoreRelativePaths.setItem(entry, QString());
        cIgnore &ignore = *engine.front.Ignore;
        ignore.setEnabled(true);
        const cRootPtr root = engine.root();
        ModelEngine::list(root->RootFolder);
        const cFolderPtr a = engine.front.GetFolder(QStringLiteral("r1000\\a"));
        const cFolderPtr gone = a->Folder(QStringLiteral("gone"));
        QVERIFY(gone->Ignored());

        for (TestSide *side : {&engine.source, &engine.target})
            QVERIFY(side->removeDir(QStringLiteral("a/gone")));
        // After an update listing, "gone" exists on neither side (Exists 0) but keeps its row,
        // because it is ignored.
        ModelEngine::list(a, false, CompareUpdate);
        QCOMPARE(gone->Exists, 0);
        QVERIFY(a->rowOfFolder(QStringLiteral("gone")) >= 0);

        // Switching the list off and removing the entry then calling UpdateIgnored must both drop
        // the node from its parent and clear its ParentFolder.
        if (switchedOff) {
            ignore.setEnabled(false);
        } else {
            engine.project->IgnoreRelativePaths.remove(entry);
            ignore.UpdateIgnored();
        }
        QCOMPARE(a->rowOfFolder(QStringLiteral("gone")), -1);
        QVERIFY(!gone->ParentFolder);

        // The parent is removed from the target, so an update listing of the root changes a's
        // folders while the dropped node is no longer among them.
        if (parentVanishes) {
            QVERIFY(engine.target.removeDir(QStringLiteral("a")));
            ModelEngine::list(root->RootFolder, false, CompareUpdate);
            QCOMPARE(a->Exists, 1);
        } else {
            // The other branch calls GetFolders on a directly.
            a->GetFolders(0, true);
        }
        // After either path, listing a again shows only "kept".
        ModelEngine::list(a);
        QCOMPARE(a->CountFolders(), 1);
        QCOMPARE(a->folderAt(0)->Name, QStringLiteral("kept"));
    }

    void addElements_data()
    {
        // Each row gives a kind of entry, the keys added, and the sorted paths expected to be
        // marked.
        QTest::addColumn<qint32>("kind");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("marked");
        const QString source = QStringLiteral("%source%");
        const QString target = QStringLiteral("%target%");
        // Only existing paths in their exact case mark anything. The keys "r1000\nothing",
        // "r1000\KEEP" and "x\y" mark nothing.
        QTest::newRow("relative paths")
            << qint32(IgnoreRelativePath)
            << QStringList{"r1000\\docs\\old", "r1000\\docs\\a.txt", "r1000\\nothing", "r1000\\KEEP", "x\\y"}
            << QStringList{"r1000\\docs\\a.txt", "r1000\\docs\\old"};
        // Names match regardless of case and apply to files and folders alike. Thumbs.db.bak is
        // not marked.
        QTest::newRow("names") << qint32(IgnoreName) << QStringList{"thumbs.db", "SUB"}
                               << QStringList{"r1000\\docs\\THUMBS.DB", "r1000\\keep\\sub"};
        // ">~" finds no name. "OL" matches inside both old and Old regardless of case, and the
        // files below them do not contain it.
        QTest::newRow("patterns") << qint32(IgnorePattern) << QStringList{".tmp>", ">~", "OL"}
                                  << QStringList{"r1000\\docs\\Old", "r1000\\docs\\old",
                                                 "r1000\\keep\\report.TMP"};
        // Absolute paths accept either separator and match only whole elements, so the source path
        // followed by "2" marks nothing.
        QTest::newRow("absolute paths")
            << qint32(IgnoreAbsolutePath)
            << QStringList{target + "/keep/sub", source + "\\docs\\a.txt", source + "/docs/Old/z.txt",
                           source + "2"}
            << QStringList{"r1000\\docs\\Old\\z.txt", "r1000\\docs\\a.txt", "r1000\\keep\\sub"};
        // Kind 3 is not a single kind. It marks nothing and, as the loop below checks, stores
        // nothing.
        QTest::newRow("another kind") << qint32(3) << QStringList{"r1000\\docs"} << QStringList();
    }

    void addElements()
    {
        QFETCH(qint32, kind);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, marked);
        ModelEngine engine;
        QVERIFY(engine.loaded);
        makeTree(engine);
        // The sides' paths are only known once the engine exists, so the placeholders are replaced
        // here.
        for (QString &key : keys) {
            key.replace(QStringLiteral("%source%"), engine.source.path());
            key.replace(QStringLiteral("%target%"), engine.target.path());
        }
        cIgnore &ignore = *engine.front.Ignore;
        ignore.setEnabled(true);
        const cRootPtr root = engine.root();
        ModelEngine::list(root->RootFolder);
        // The list is already on, so asking to enable it must not raise a question.
        ignore.AddElements(entries(keys), kind, true);
        QVERIFY(engine.host.questions.isEmpty());
        QCOMPARE(ignoredPaths(root), marked);
        const Dictionary<QString> *lists[] = {&engine.project->IgnoreRelativePaths,
                                              &engine.project->IgnoreNames, &engine.project->IgnorePatterns,
                                              &engine.project->IgnoreAbsolutePaths};
        // The kinds are bit flags (1 relative, 2 names, 4 patterns, 8 absolute). Only the list of
        // the chosen kind gains entries, each stored with the kind number as its value.
        for (int i = 0; i < 4; ++i) {
            const bool chosen = kind == (1 << i);
            QCOMPARE(lists[i]->count(), chosen ? keys.size() : 0);
            if (chosen)
                QCOMPARE(lists[i]->item(keys.constFirst()), QString::number(kind));
        }
        // The stored entries give the same marks to a tree listed afresh.
        root->UpdateRootFolder();
        ModelEngine::list(root->RootFolder);
        QCOMPARE(ignoredPaths(root), marked);
    }

    void askedToEnable()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        makeTree(engine);
        cIgnore &ignore = *engine.front.Ignore;
        const cRootPtr root = engine.root();
        ModelEngine::list(root->RootFolder);

        // The recording host answers the first question with No.
        engine.host.answers = {1}; // No
        ignore.AddElements(entries({QStringLiteral("a.txt")}), IgnoreName, true);
        QCOMPARE(engine.host.questions.size(), 1);
        const RecordingHost::Question question = engine.host.questions.constFirst();
        QCOMPARE(question.message, engine.front.Localize(QStringLiteral(
                                       "The ignore list is not enabled.%b%b   Do you want to enable it?")));
        QVERIFY(question.message.contains(QStringLiteral("Do you want to enable it?")));
        QCOMPARE(question.title, QStringLiteral("Adding ignore element"));
        QCOMPARE(question.style, 4108);
        // With No, the list stays off, but the entry is still stored and marks nothing.
        QVERIFY(!ignore.Enabled());
        QVERIFY(engine.project->IgnoreNames.exists(QStringLiteral("a.txt")));
        QCOMPARE(ignoredPaths(root), QStringList());

        // Without asking, nothing is asked.
        ignore.AddElements(entries({QStringLiteral("y.txt")}), IgnoreName, false);
        QCOMPARE(engine.host.questions.size(), 1);

        // With Yes, the list is switched on and all three stored names mark their files: a.txt,
        // x.txt under docs\old, and y.txt under keep\sub.
        engine.host.answers = {0}; // Yes: switched on, every entry applies
        ignore.AddElements(entries({QStringLiteral("x.txt")}), IgnoreName, true);
        QVERIFY(ignore.Enabled());
        QCOMPARE(ignoredPaths(root),
                 QStringList({"r1000\\docs\\a.txt", "r1000\\docs\\old\\x.txt", "r1000\\keep\\sub\\y.txt"}));
    }

    void absolutePathInTwoRoots()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        makeTree(engine);
        cInterface &front = engine.front;
        const cRootPtr first = engine.root();
        ModelEngine::list(first->RootFolder);
        // A second root shows the source's keep folder mapped into its target side.
        TestSide other;
        TestSide otherTarget;
        otherTarget.createDir(QStringLiteral("in"));
        // A second root, r1001, whose target has a folder "in" where the mapped folder is placed.
        const cRootPtr second = front.GetNewRoot(other.path(), otherTarget.path(), true, RootDisplay);
        ModelEngine::list(second->RootFolder);
        const iPCPtr plugin = front.GetNewPlugin(QString(), engine.source.absolute(QStringLiteral("keep")),
                                                 QStringLiteral("v1001-1000"), QStringLiteral("Mapped"));
        // The source's keep folder is mapped as "k" under r1001\in, so keep\sub is also shown as
        // r1001\in\k\sub.
        QVERIFY(second->AddVirtualFolder({}, QStringLiteral("r1001\\in"), QStringLiteral("k"), plugin, 2));
        ModelEngine::list(second->RootFolder);

        front.Ignore->setEnabled(true);
        // One absolute entry on the source marks the node in both roots, including the node
        // reached through the mapped folder.
        front.Ignore->AddElements(entries({engine.source.absolute(QStringLiteral("keep/sub"))}),
                                  IgnoreAbsolutePath, false);
        QCOMPARE(ignoredPaths(first), QStringList({"r1000\\keep\\sub"}));
        QCOMPARE(ignoredPaths(second), QStringList({"r1001\\in\\k\\sub"}));

        // The list's verdict finds both again.
        front.Ignore->setEnabled(false);
        QCOMPARE(ignoredPaths(second), QStringList());
        front.Ignore->setEnabled(true);
        QCOMPARE(ignoredPaths(first), QStringList({"r1000\\keep\\sub"}));
        QCOMPARE(ignoredPaths(second), QStringList({"r1001\\in\\k\\sub"}));
    }

    void selections()
    {
        ModelEngine engine;
        QVERIFY(engine.loaded);
        makeTree(engine);
        cInterface &front = engine.front;
        const cRootPtr root = engine.root();
        ModelEngine::list(root->RootFolder);
        // Two folders that differ only in case and one file form the selection.
        cFolder::FolderList folders(KeyCompare::Exact);
        cFolder::FileList files(KeyCompare::Exact);
        folders.add(front.GetFolder(QStringLiteral("r1000\\docs\\old")));
        folders.add(front.GetFolder(QStringLiteral("r1000\\docs\\Old")));
        files.add(front.GetFile(QStringLiteral("r1000\\docs\\a.txt")));
        cIgnore &ignore = *front.Ignore;

        // For relative paths, the keys are the selection's own paths, folders first and then
        // files. The last argument 3 selects both sides.
        QCOMPARE(ignore.GetElementsFromSelection(&folders, &files, IgnoreRelativePath, 3).keys(),
                 QStringList({"r1000\\docs\\old", "r1000\\docs\\Old", "r1000\\docs\\a.txt"}));
        // Names collapse old and Old into a single key "old", and each value is the kind number,
        // here "2".
        const Dictionary<QString> names = ignore.GetElementsFromSelection(&folders, &files, IgnoreName, 3);
        QCOMPARE(names.keys(), QStringList({"old", "a.txt"}));
        QCOMPARE(names.item(QStringLiteral("a.txt")), QStringLiteral("2"));
        const QString source = engine.source.path();
        const QString target = engine.target.path();
        // Absolute paths come back with "\" separators, one per chosen side. Side 2 gives the
        // target path only.
        QCOMPARE(ignore.GetElementsFromSelection(nullptr, &files, IgnoreAbsolutePath, 3).keys(),
                 QStringList({source + "\\docs\\a.txt", target + "\\docs\\a.txt"}));
        QCOMPARE(ignore.GetElementsFromSelection(nullptr, &files, IgnoreAbsolutePath, 2).keys(),
                 QStringList({target + "\\docs\\a.txt"}));
        // A selection yields no patterns.
        QVERIFY(ignore.GetElementsFromSelection(&folders, &files, IgnorePattern, 3).isEmpty());

        // What excludes the selected nodes, kind by kind.
        engine.project->IgnoreRelativePaths.setItem(QStringLiteral("r1000\\docs\\old"), QString());
        engine.project->IgnoreNames.setItem(QStringLiteral("A.TXT"), QString());
        engine.project->IgnorePatterns.setItem(QStringLiteral(".txt>"), QString());
        engine.project->IgnorePatterns.setItem(QStringLiteral(">a."), QString());
        engine.project->IgnorePatterns.setItem(QStringLiteral("zzz"), QString());
        engine.project->IgnoreAbsolutePaths.setItem(target + QStringLiteral("/docs/a.txt"), QString());
        ignore.setEnabled(true);
        // Only the entries that apply to a selected node are returned, each with its kind as
        // value. The absolute entry stored with "/" comes back in "\" form.
        const Dictionary<QString> found = ignore.GetIgnoredElementsFromSelection(&folders, &files);
        QCOMPARE(found.keys(),
                 QStringList({"r1000\\docs\\old", "a.txt", ".txt>", ">a.", target + "\\docs\\a.txt"}));
        QCOMPARE(found.item(QStringLiteral(".txt>")), QStringLiteral("4"));
        QCOMPARE(found.item(target + QStringLiteral("\\docs\\a.txt")), QStringLiteral("8"));
        // Without a selection nothing is found.
        QVERIFY(ignore.GetIgnoredElementsFromSelection(nullptr, nullptr).isEmpty());
    }
};

ZALTOR_TEST_MAIN(TestIgnore)
#include "tst_ignore.moc"
