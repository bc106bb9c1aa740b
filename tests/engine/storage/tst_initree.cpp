/*
 * Checks the folder-and-value tree of cIniFile2 against files kept in a temporary directory
 * through TreeFixture. The areas covered are loading text into a tree, saving it as ANSI or UTF-16
 * text, path lookups, renaming, deleting, the Changed flag, error reporting and value conversion.
 * Each test builds or loads a tree, then flattens it with dump into a string list, so a whole tree
 * is checked in one QCOMPARE. A _data function feeds rows to the slot of the same name, and
 * fileWith must write a file before Load can read it.
 */
#include "contract/Error.h"
#include "engine/storage/TextFile.h"
#include "engine/storage/cIniFile2.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"
#include "tests/support/Utf16.h"

#include <QSignalSpy>

using namespace zaltor;
using zaltor::test::TreeFixture;

// Registering KeyCompare lets caseRules_data hold it in a QTest column and lets caseRules fetch
// it.
Q_DECLARE_METATYPE(zaltor::KeyCompare)

namespace {

// The two-character sequence a saved file uses for '=' inside a name or header, as the rows
// "masked equal in a name" and "masked equal in a header" expect.
const QString Mask = QStringLiteral("\u00F8\u00FE");

// The tree depth first in collection order: "[path]" per folder below the root, then its values
// as "name -> value", with names as the tree holds them.
void dump(cIniFolder &folder, QStringList &lines)
{
    // A folder's values are listed before its subfolders, so in the dump each value line sits
    // directly under its own folder's header.
    if (!folder.Path().isEmpty())
        lines.append(u'[' + folder.Path() + u']');
    for (const cIniValuePtr &value : folder.Values())
        lines.append(value->Name() + QStringLiteral(" -> ") + value->StringValue());
    for (const cIniFolderPtr &sub : folder.Folders())
        dump(*sub, lines);
}

QStringList dump(cIniFile2 &ini)
{
    QStringList lines;
    // Root is dereferenced, so this must not run after Dispose, which leaves Root null.
    dump(*ini.Root, lines);
    return lines;
}

} // namespace

class TestIniTree : public QObject
{
    Q_OBJECT

    TreeFixture m_dir;

    // Each call with the default name overwrites tree.ini, which is why reading can compare
    // FilePath against that one path.
    QString fileWith(const QByteArray &content, const QString &name = QStringLiteral("tree.ini"))
    {
        m_dir.createFile(name, content);
        return m_dir.absolute(name);
    }

private slots:
    // Each row pairs raw file bytes with the expected dump. In "further equals", "a=b=c" splits at
    // the first '=', giving name a and value "b=c". A nested header such as [a\b] also makes the
    // bare folder a. A header without a closing bracket loses its last character, so "[abc"
    // becomes ab. "[a=1]" is read as a value named "[a" holding "1]".
    void reading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("tree");

        QTest::newRow("further equals belong to the value")
            << QByteArray("a=b=c\r\n") << QStringList{"a -> b=c"};
        QTest::newRow("masked equal in a name")
            << (QStringLiteral("x") + Mask + QStringLiteral("y=1\r\n")).toUtf8() << QStringList{"x=y -> 1"};
        QTest::newRow("nested header makes every level")
            << QByteArray("[a\\b]\r\nv=1\r\n") << QStringList{"[a]", "[a\\b]", "v -> 1"};
        // The second [a] adds y to the existing folder, and [a] keeps its place before [b].
        QTest::newRow("header seen twice merges") << QByteArray("[a]\r\nx=1\r\n[b]\r\n[a]\r\ny=2\r\n")
                                                  << QStringList{"[a]", "x -> 1", "y -> 2", "[b]"};
        QTest::newRow("values before the first header belong to the root")
            << QByteArray("r=1\r\n[a]\r\nv=2\r\n") << QStringList{"r -> 1", "[a]", "v -> 2"};
        QTest::newRow("repeated name: the later wins and moves to the end")
            << QByteArray("[a]\r\nx=1\r\ny=2\r\nx=3\r\n") << QStringList{"[a]", "y -> 2", "x -> 3"};
        QTest::newRow("last header character dropped whatever it is")
            << QByteArray("[abc\r\nv=1\r\n") << QStringList{"[ab]", "v -> 1"};
        QTest::newRow("bracket line holding equals is a value")
            << QByteArray("[a=1]\r\n") << QStringList{"[a -> 1]"};
        // Lines break only at CRLF, so the value of a is "1\nb=2".
        QTest::newRow("lone LF does not end a line")
            << QByteArray("a=1\nb=2\r\n") << QStringList{"a -> 1\nb=2"};
        QTest::newRow("other lines are ignored") << QByteArray("junk\r\n\r\n; note\r\n") << QStringList{};
        // Only the outer brackets are stripped, leaving the path "[x]\a]b", whose first segment
        // "[x]" becomes a folder of its own.
        QTest::newRow("brackets inside a header name")
            << QByteArray("[[x]\\a]b]\r\nv=1\r\n") << QStringList{"[[x]]", "[[x]\\a]b]", "v -> 1"};
        QTest::newRow("masked equal in a header")
            << (QStringLiteral("[year") + Mask + QStringLiteral("2024]\r\nv=1\r\n")).toUtf8()
            << QStringList{"[year=2024]", "v -> 1"};
        // A damaged header costs the lines under it, not the file, and no folder is made for it.
        QTest::newRow("damaged headers")
            << QByteArray("[a]\r\nx=1\r\n[]\r\nlost=1\r\n[c\\\\b]\r\nlost=2\r\n[\\d]\r\nlost=3\r\n[e\\]\r\n"
                          "lost=4\r\n[\r\nlost=5\r\n[b]\r\ny=2\r\n")
            << QStringList{"[a]", "x -> 1", "[b]", "y -> 2"};
    }

    // Besides the tree, a successful Load leaves Changed false and records the loaded path in
    // FilePath.
    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, tree);
        cIniFile2 ini;
        QVERIFY(ini.Load(fileWith(content)));
        QCOMPARE(dump(ini), tree);
        QVERIFY(!ini.Changed);
        QCOMPARE(ini.FilePath, m_dir.absolute(QStringLiteral("tree.ini")));
    }

    // Loading the same object again gives the same dump as one load, so a later Load replaces the
    // tree instead of appending duplicates.
    void loadingTwiceGivesTheSameTree()
    {
        const QString path = fileWith("r=1\r\n[a]\r\nx=1\r\ny=2\r\n[a\\b]\r\nz=3\r\n");
        cIniFile2 once, twice;
        QVERIFY(once.Load(path));
        QVERIFY(twice.Load(path));
        QVERIFY(twice.Load(path));
        QCOMPARE(dump(twice), dump(once));
    }

    // An empty tree saves as a single CRLF. With content, root values come first, every folder
    // gets a header even when empty (a\b), and each section ends with a blank line. The number 2
    // is written as "2".
    void writtenText()
    {
        cIniFile2 ini;
        ini.FilePath = m_dir.absolute(QStringLiteral("written.ini"));
        QVERIFY(ini.Save());
        QCOMPARE(m_dir.readFile(QStringLiteral("written.ini")), QByteArray("\r\n"));

        // Asking for a value by path creates the missing folder a and the value together.
        ini.Value(QStringLiteral("a\\v"))->setValue(2);
        ini.Folder(QStringLiteral("a\\b"));
        ini.Value(QStringLiteral("c\\x"))->setValue(QStringLiteral("3"));
        ini.Value(QStringLiteral("r"))->setValue(QStringLiteral("1"));
        QVERIFY(ini.Changed);
        QVERIFY(ini.Save());
        QVERIFY(!ini.Changed);
        QCOMPARE(m_dir.readFile(QStringLiteral("written.ini")),
                 QByteArray("r=1\r\n\r\n[a]\r\nv=2\r\n\r\n[a\\b]\r\n\r\n[c]\r\nx=3\r\n\r\n"));

        // Switching Format alone changes the encoding of the next Save, and Load with the Unicode
        // format reports that format back.
        ini.Format = TextFile::Unicode;
        QVERIFY(ini.Save());
        QCOMPARE(
            m_dir.readFile(QStringLiteral("written.ini")),
            test::utf16File(QStringLiteral("r=1\r\n\r\n[a]\r\nv=2\r\n\r\n[a\\b]\r\n\r\n[c]\r\nx=3\r\n\r\n")));
        cIniFile2 again;
        QVERIFY(again.Load(ini.FilePath, TextFile::Unicode));
        QCOMPARE(again.Format, qint32(TextFile::Unicode));
        QCOMPARE(dump(again), dump(ini));
    }

    // Odd names come back as the same folders and values, and leave their neighbours alone.
    void oddNamesRoundTrip()
    {
        // Exact comparison keeps all nine names distinct, which the final count of 9 depends on.
        cIniFile2 ini(KeyCompare::Exact);
        ini.FilePath = m_dir.absolute(QStringLiteral("odd.ini"));
        ini.Format = TextFile::Unicode;
        for (const QString &name :
             {QStringLiteral("year"), QStringLiteral("year=2024"), QStringLiteral("[x]"),
              QStringLiteral("a]b"), QStringLiteral("["), QStringLiteral("]"), QStringLiteral("q?"),
              QStringLiteral("="), QStringLiteral("=a=")}) {
            cIniFolderPtr folder = ini.Root->AddSubFolder(name);
            folder->AddValue(QStringLiteral("k=v"), name);
            folder->AddValue(QStringLiteral("[v]"), QStringLiteral("b"));
            folder->AddValue(QStringLiteral("?"), QStringLiteral("c=d"));
            folder->AddSubFolder(QStringLiteral("m=3"))->AddValue(QStringLiteral("n"), name);
        }
        ini.Root->AddValue(QStringLiteral("[top]"), QStringLiteral("1"));
        QVERIFY(ini.Save());

        const QString text = test::textOfUtf16File(m_dir.readFile(QStringLiteral("odd.ini")));
        // The '=' in a header is masked in each path segment, as the nested "year=2024\m=3" header
        // shows.
        QVERIFY(text.contains(QStringLiteral("\r\n[year") + Mask + QStringLiteral("2024]\r\n")));
        QVERIFY(
            text.contains(QStringLiteral("\r\n[year") + Mask + QStringLiteral("2024\\m") + Mask + "3]\r\n"));

        cIniFile2 again(KeyCompare::Exact);
        QVERIFY(again.Load(ini.FilePath, TextFile::Unicode));
        QCOMPARE(dump(again), dump(ini));
        QCOMPARE(again.Root->Folders().count(), 9);
    }

    // With Text, folders Docs and docs merge, and "a" replaces "A" with the later name and value
    // 2. With Exact, every name stays separate.
    void caseRules_data()
    {
        QTest::addColumn<KeyCompare>("names");
        QTest::addColumn<QStringList>("tree");

        QTest::newRow("ignoring case") << KeyCompare::Text << QStringList{"[Docs]", "a -> 2", "x -> 1"};
        QTest::newRow("exact, for the cache")
            << KeyCompare::Exact << QStringList{"[Docs]", "A -> 1", "a -> 2", "[docs]", "x -> 1"};
    }

    void caseRules()
    {
        QFETCH(KeyCompare, names);
        QFETCH(QStringList, tree);

        cIniFile2 built(names);
        cIniFolderPtr docs = built.Root->AddSubFolder(QStringLiteral("Docs"));
        docs->AddValue(QStringLiteral("A"), QStringLiteral("1"));
        docs->AddValue(QStringLiteral("a"), QStringLiteral("2"));
        built.Root->AddSubFolder(QStringLiteral("docs"))->AddValue(QStringLiteral("x"), QStringLiteral("1"));
        QCOMPARE(dump(built), tree);
        // Folder with false only looks up, and "DOCS" finds Docs only when case is ignored.
        QCOMPARE(built.Folder(QStringLiteral("DOCS"), false) == docs, names == KeyCompare::Text);

        cIniFile2 loaded(names);
        QVERIFY(loaded.Load(fileWith("[Docs]\r\nA=1\r\na=2\r\n[docs]\r\nx=1\r\n")));
        QCOMPARE(dump(loaded), tree);
    }

    // The backslash separates path segments, and a lookup from a folder is relative to it, so
    // b->Folder("c") gives a\b\c. An empty path from b returns the root. A trailing separator is
    // ignored, but a leading, doubled or lone separator makes Folder return null.
    void paths()
    {
        cIniFile2 ini;
        cIniFolderPtr b = ini.Folder(QStringLiteral("a\\b"));
        QVERIFY(b);
        QCOMPARE(b->Path(), QStringLiteral("a\\b"));
        QCOMPARE(b->Folder(QString()), ini.Root);
        QCOMPARE(ini.Folder(QStringLiteral("a\\")), ini.Folder(QStringLiteral("a")));
        QCOMPARE(b->Folder(QStringLiteral("c"))->Path(), QStringLiteral("a\\b\\c"));
        QCOMPARE(ini.Root->Path(), QString());

        for (const QString &path : {QStringLiteral("\\a"), QStringLiteral("a\\\\b"), QStringLiteral("\\")})
            QVERIFY2(!ini.Folder(path), qPrintable(path));

        // Lookups with false create nothing, not even the intermediate folder x, and leave Changed
        // untouched.
        ini.Changed = false;
        QVERIFY(!ini.Folder(QStringLiteral("x\\y"), false));
        QVERIFY(!ini.Value(QStringLiteral("x\\y\\v"), false));
        QVERIFY(!ini.Value(QStringLiteral("a\\missing"), false));
        QVERIFY(!ini.Folder(QStringLiteral("x"), false));
        QVERIFY(!ini.Changed);
        // A malformed path that Folder answers with null makes Value throw Error.
        QVERIFY_THROWS_EXCEPTION(Error, ini.Value(QStringLiteral("\\\\v")));

        cIniValuePtr v = ini.Value(QStringLiteral("a\\b\\v"));
        QCOMPARE(v->Path(), QStringLiteral("a\\b\\v"));
        QCOMPARE(v->ParentFolder(), b);
        QCOMPARE(v->Value(), QVariant(QString()));
        // Unlike Folder, Value accepts a leading separator and places the value at the root.
        QCOMPARE(ini.Value(QStringLiteral("\\top"))->Path(), QStringLiteral("top"));
        QVERIFY(ini.Root->Values().contains(QStringLiteral("top")));
    }

    // Under Text comparison, renaming a to A, to B (already taken as b) or to the empty name
    // changes neither the key nor Changed. A real rename moves the key to the end, and the root
    // cannot be renamed.
    void renaming()
    {
        cIniFile2 text;
        cIniFolderPtr a = text.Root->AddSubFolder(QStringLiteral("a"));
        text.Root->AddSubFolder(QStringLiteral("b"));
        text.Root->AddSubFolder(QStringLiteral("c"));
        text.Changed = false;
        a->setName(QStringLiteral("A"));
        a->setName(QStringLiteral("B"));
        a->setName(QString());
        QCOMPARE(text.Root->Folders().keys(), QStringList({"a", "b", "c"}));
        QVERIFY(!text.Changed);
        a->setName(QStringLiteral("z"));
        QCOMPARE(text.Root->Folders().keys(), QStringList({"b", "c", "z"}));
        QCOMPARE(text.Folder(QStringLiteral("z"), false), a);
        QVERIFY(text.Changed);
        QVERIFY_THROWS_EXCEPTION(Error, text.Root->setName(QStringLiteral("root")));

        cIniFile2 exact(KeyCompare::Exact);
        cIniValuePtr x = exact.Root->AddValue(QStringLiteral("x"), 1);
        exact.Root->AddValue(QStringLiteral("y"), 2);
        x->setName(QStringLiteral("X"));
        QCOMPARE(exact.Root->Values().keys(), QStringList({"y", "X"}));
        // The rename to an existing name y is refused, so x keeps the name X.
        x->setName(QStringLiteral("y"));
        QCOMPARE(x->Name(), QStringLiteral("X"));
    }

    // Deleting a folder detaches it and all its descendants: their methods throw Error and their
    // parent is null. Deleting the root only empties it, so the root stays usable until Dispose.
    void deletingAndReleasing()
    {
        cIniFile2 ini;
        cIniFolderPtr a = ini.Folder(QStringLiteral("a"));
        cIniFolderPtr b = ini.Folder(QStringLiteral("a\\b"));
        ini.Folder(QStringLiteral("c"));
        ini.Changed = false;
        a->Delete();
        QVERIFY(ini.Changed);
        QCOMPARE(ini.Root->Folders().keys(), QStringList({"c"}));
        QVERIFY_THROWS_EXCEPTION(Error, a->Folders());
        QVERIFY_THROWS_EXCEPTION(Error, b->AddValue(QStringLiteral("v")));
        QVERIFY(!b->ParentFolder());

        // A value replaced by a new one of its name is outside the tree: deleting it spares the new one.
        cIniFolderPtr c = ini.Folder(QStringLiteral("c"));
        // The second AddValue matches "v" under Text comparison, which detaches old from the tree.
        cIniValuePtr old = c->AddValue(QStringLiteral("v"), QStringLiteral("1"));
        cIniValuePtr current = c->AddValue(QStringLiteral("V"), QStringLiteral("2"));
        QVERIFY(!old->ParentFolder());
        old->Delete();
        QCOMPARE(ini.Value(QStringLiteral("c\\v"), false), current);
        current->Delete();
        QVERIFY(!ini.Value(QStringLiteral("c\\v"), false));

        ini.Folder(QStringLiteral("d\\e"));
        ini.Root->AddValue(QStringLiteral("r"));
        ini.Changed = false;
        ini.Root->Delete();
        QVERIFY(ini.Changed);
        QCOMPARE(ini.Root->Folders().count(), 0);
        QCOMPARE(ini.Root->Values().count(), 0);
        QVERIFY_THROWS_EXCEPTION(Error, c->Values());
        QVERIFY(ini.Folder(QStringLiteral("again")));

        ini.Dispose();
        QVERIFY(!ini.Root);
        QVERIFY_THROWS_EXCEPTION(Error, ini.Folder(QStringLiteral("again")));
    }

    // The flag goes up only on real changes. Re-adding an existing folder, setting an empty value
    // to an empty string or a null QVariant, and repeating the same text all leave it down.
    void changedFlag()
    {
        cIniFile2 ini;
        cIniFolderPtr a = ini.Root->AddSubFolder(QStringLiteral("a"));
        QVERIFY(ini.Changed);
        ini.Changed = false;
        QCOMPARE(ini.Root->AddSubFolder(QStringLiteral("A")), a);
        cIniValuePtr v = ini.Value(QStringLiteral("a\\v"), false);
        QVERIFY(!v);
        QVERIFY(!ini.Changed);

        v = a->AddValue(QStringLiteral("v"));
        QVERIFY(ini.Changed);
        ini.Changed = false;
        v->setValue(QString());
        v->setValue(QVariant());
        QVERIFY(!ini.Changed);
        v->setValue(QStringLiteral("x"));
        QVERIFY(ini.Changed);
        ini.Changed = false;
        v->setValue(QStringLiteral("x"));
        a->AddSubFolder(QStringLiteral("s"));
        ini.Changed = false;
        // Clearing a's one value and one subfolder empties them yet still leaves Changed false.
        a->ClearValues();
        a->ClearSubFolders();
        QVERIFY(!ini.Changed);
        QCOMPARE(a->Values().count(), 0);
        QCOMPARE(a->Folders().count(), 0);
    }

    // A failed Load keeps the current tree, FilePath and Changed. Each failure emits OnError once,
    // carrying the same text as LastError with the stage as its prefix.
    void failures()
    {
        cIniFile2 ini;
        QSignalSpy errors(&ini, &cIniFile2::OnError);
        ini.Value(QStringLiteral("a\\v"))->setValue(1);
        ini.FilePath = m_dir.absolute(QStringLiteral("kept.ini"));

        QVERIFY(!ini.Load(m_dir.absolute(QStringLiteral("missing.ini"))));
        QVERIFY2(ini.LastError().startsWith(QStringLiteral("IniFile: ReadTextFile: ")),
                 qPrintable(ini.LastError()));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), ini.LastError());
        QCOMPARE(dump(ini), QStringList({"[a]", "v -> 1"}));
        QCOMPARE(ini.FilePath, m_dir.absolute(QStringLiteral("kept.ini")));
        QVERIFY(ini.Changed);

        // Saving into a directory that does not exist fails, and Changed stays true because
        // nothing was written.
        ini.FilePath = m_dir.absolute(QStringLiteral("no/such/folder/x.ini"));
        QVERIFY(!ini.Save());
        QVERIFY2(ini.LastError().startsWith(QStringLiteral("IniFile: WriteTextFile: ")),
                 qPrintable(ini.LastError()));
        QCOMPARE(errors.count(), 2);
        QVERIFY(ini.Changed);
    }

    // LongValue rounds to the nearest whole number, with halves going to even, so 2.5 gives 2 and
    // -3.7 gives -4. Text that is not a number, empty text and 3000000000, which exceeds qint32,
    // all give 0.
    void conversions_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint32>("longValue");

        QTest::newRow("whole number text") << QVariant(QStringLiteral("12")) << 12;
        QTest::newRow("half rounds to even") << QVariant(QStringLiteral("2.5")) << 2;
        QTest::newRow("fraction to nearest") << QVariant(QStringLiteral("-3.7")) << -4;
        QTest::newRow("number") << QVariant(7) << 7;
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 0;
        QTest::newRow("empty") << QVariant(QString()) << 0;
        QTest::newRow("beyond 32 bits") << QVariant(QStringLiteral("3000000000")) << 0;
    }

    void conversions()
    {
        QFETCH(QVariant, value);
        QFETCH(qint32, longValue);
        cIniFile2 ini;
        cIniValuePtr v = ini.Root->AddValue(QStringLiteral("v"), value);
        QCOMPARE(v->LongValue(), longValue);
        QCOMPARE(v->DoubleValue(), double(longValue));
        QCOMPARE(v->StringValue(), value.toString());
    }

    // Clone copies the folder with its values and subfolders and sets Changed. It points the
    // copy's parent at target but does not add it to target's folders, so the test inserts it by
    // hand before dump can show t\a paths.
    void cloning()
    {
        cIniFile2 ini;
        cIniFolderPtr a = ini.Folder(QStringLiteral("a"));
        a->AddValue(QStringLiteral("x"), QStringLiteral("1"));
        a->AddValue(QStringLiteral("y"), QString());
        ini.Value(QStringLiteral("a\\sub\\z"))->setValue(QStringLiteral("2"));
        cIniFolderPtr target = ini.Folder(QStringLiteral("t"));
        ini.Changed = false;

        cIniFolderPtr full = a->Clone(target);
        QVERIFY(ini.Changed);
        QCOMPARE(full->ParentFolder(), target);
        QCOMPARE(target->Folders().count(), 0);
        target->Folders().add(full->Name(), full);
        QStringList lines;
        dump(*full, lines);
        QCOMPARE(lines, QStringList({"[t\\a]", "x -> 1", "y -> ", "[t\\a\\sub]", "z -> 2"}));

        // Passing true copies only the values, x and y, and no subfolders.
        cIniFolderPtr valuesOnly = a->Clone(target, true);
        QCOMPARE(valuesOnly->Values().keys(), QStringList({"x", "y"}));
        QCOMPARE(valuesOnly->Folders().count(), 0);
        // item(1) yields x, whose text is "1". As with folders, the cloned value gets target as
        // its parent but is not added to target's values.
        cIniValuePtr copy = a->Values().item(1)->Clone(target);
        QCOMPARE(copy->ParentFolder(), target);
        QCOMPARE(copy->Value(), QVariant(QStringLiteral("1")));
        QVERIFY(!target->Values().contains(QStringLiteral("x")));
    }
};

ZALTOR_TEST_MAIN(TestIniTree)
#include "tst_initree.moc"
