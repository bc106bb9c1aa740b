/*
 * Checks IniFile, a store of folder and name keys read from and written to INI text, where names
 * and folders match without regard to case. Each test writes its input into a TreeFixture
 * directory. The loaded helper reads it with Load, and the saved helper points File at a fresh
 * path, calls Save and returns the bytes, so most tests compare exact bytes. Keys are paths joined
 * by the folder delimiter, backslash by default; a trailing delimiter names the folder's marker,
 * the value of a line with an empty name. The tests cover reading rules, write layout, name
 * escaping, encodings, line ends, merge options, renames, size limits and failure messages.
 */
#include "contract/Error.h"
#include "engine/storage/IniFile.h"
#include "tests/support/TestMain.h"
#include "tests/support/Utf16.h"
#include "tests/support/TreeFixture.h"

#include <QDir>

#include <csignal>
#include <sys/resource.h>

using namespace zaltor;
using zaltor::test::TreeFixture;

namespace {

// One small file with every kind of line the reader meets.
const QByteArray ReaderFixture = "a=1\r\n"
                                 "; top comment\r\n"
                                 "[S]\r\n"
                                 "b=x=y\r\n"
                                 "; note\r\n"
                                 "junk\r\n"
                                 "\r\n"
                                 "  [T]\r\n"
                                 "name=first\r\n"
                                 "NAME=second\r\n"
                                 "sub\\x=1\r\n"
                                 "=marker text\r\n"
                                 "v=lone\rCR and\nLF\r\n"
                                 "[S\\T]\r\n"
                                 "c=3\r\n"
                                 "[]\r\n"
                                 "z=top again\r\n";

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

    TreeFixture m_dir;

    // A failed load is only logged, so a test sees it later as missing keys rather than as a
    // failure here.
    IniFile loaded(const QByteArray &content, const QString &name = QStringLiteral("file.ini"))
    {
        m_dir.createFile(name, content);
        IniFile ini;
        if (!ini.Load(m_dir.absolute(name)))
            qWarning() << ini.LastError();
        return ini;
    }

    // What Save writes for the store, as UTF-8 text.
    QByteArray saved(IniFile &ini, const QString &name = QStringLiteral("saved.ini"))
    {
        // Setting File is what picks the output path. On failure the error text is returned in
        // place of the file's bytes, so a byte comparison shows why it failed.
        ini.File = m_dir.absolute(name);
        if (!ini.Save())
            return "save failed: " + ini.LastError().toUtf8();
        return m_dir.readFile(name);
    }

private slots:
    void readerTable_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("value");

        // A leading delimiter and no delimiter at all both name the top folder.
        QTest::newRow("top-level value") << "\\a" << true << "1";
        QTest::newRow("top-level value without folder") << "a" << true << "1";
        QTest::newRow("keys ignore case") << "A" << true << "1";
        // Only the first delimiter splits the name from the value; later ones stay in the value.
        QTest::newRow("value holding the delimiter") << "S\\b" << true << "x=y";
        // A comment line is kept as a key whose name is the whole line and whose value is empty,
        // so Exists finds it.
        QTest::newRow("comment in a folder") << "S\\; note" << true << "";
        QTest::newRow("comment at the top") << "\\; top comment" << true << "";
        // A line with no delimiter that is neither a comment nor a header is dropped.
        QTest::newRow("junk line") << "S\\junk" << false << "";
        // Blanks before the bracket keep the line from being a header. It is dropped as junk, and
        // the lines after it still belong to S.
        QTest::newRow("blanks before the bracket") << "S\\  [T]" << false << "";
        QTest::newRow("no folder for the indented header") << "T\\" << false << "";
        QTest::newRow("later value wins") << "S\\name" << true << "second";
        QTest::newRow("later value, other case") << "s\\NAME" << true << "second";
        // A name holding the folder delimiter splits off a subfolder: sub\x inside S becomes key x
        // in folder S\sub.
        QTest::newRow("name with delimiter is a subfolder") << "S\\sub\\x" << true << "1";
        // "=marker text" has an empty name, so its value is S's marker, read back as "S\".
        QTest::newRow("empty name sets the marker") << "S\\" << true << "marker text";
        // By default only CR LF ends a line, so a lone CR or a lone LF stays inside the value.
        QTest::newRow("lone CR and LF stay in the value") << "S\\v" << true << "lone\rCR and\nLF";
        QTest::newRow("nested header") << "S\\T\\c" << true << "3";
        // S\T has no marker line, yet it exists with an empty value: a header alone gives a folder
        // its marker.
        QTest::newRow("nested marker") << "S\\T\\" << true << "";
        // An empty header "[]" sends the lines after it back to the top folder.
        QTest::newRow("empty header returns to the top") << "\\z" << true << "top again";
        QTest::newRow("missing key") << "S\\missing" << false << "";
    }

    void readerTable()
    {
        QFETCH(QString, key);
        QFETCH(bool, exists);
        QFETCH(QString, value);
        IniFile ini = loaded(ReaderFixture);
        QCOMPARE(ini.Exists(key), exists);
        QCOMPARE(ini.Item(key), value);
        QCOMPARE(ini.Exists(key), exists); // reading never adds a key
        // Lookups never set Changed.
        QVERIFY(!ini.Changed);
    }

    void readerListings()
    {
        IniFile ini = loaded(ReaderFixture);
        // Folders lists the top folder as "" first, then folders in order of first appearance. T
        // is absent because its header was junk, and S\sub comes from the split name.
        QCOMPARE(ini.Folders(), QStringList({"", "S", "S\\sub", "S\\T"}));
        // SubFolders matches the parent without regard to case and returns only direct children,
        // as names relative to the parent.
        QCOMPARE(ini.SubFolders(QStringLiteral("s")), QStringList({"sub", "T"}));
        // Keys leaves out comments, the marker and subfolder values, and lists name once under its
        // first spelling.
        QCOMPARE(ini.Keys(QStringLiteral("S")), QStringList({"b", "name", "v"}));
        // Keys with no argument is the top folder: a from before [S], and z from after [].
        QCOMPARE(ini.Keys(), QStringList({"a", "z"}));
        QCOMPARE(ini.Keys(QStringLiteral("S\\T")), QStringList({"c"}));
    }

    void folderValues_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("value");

        QTest::newRow("value") << "S" << "b" << true << "x=y";
        QTest::newRow("folder and name ignore case") << "s" << "NAME" << true << "second";
        QTest::newRow("top level") << "" << "z" << true << "top again";
        QTest::newRow("nested folder") << "S\\T" << "c" << true << "3";
        QTest::newRow("empty name is the marker") << "S" << "" << true << "marker text";
        // Unlike Exists on the full key, FolderValues leaves comments out.
        QTest::newRow("comment") << "S" << "; note" << false << "";
        // A folder's values hold only its own names; a name holding the delimiter is not looked up
        // in subfolders.
        QTest::newRow("a subfolder's value") << "S" << "sub\\x" << false << "";
        QTest::newRow("a subfolder's name alone") << "S" << "x" << false << "";
        QTest::newRow("missing name") << "S" << "missing" << false << "";
        QTest::newRow("missing folder") << "Missing" << "a" << false << "";
    }

    // What a folder's values give by name is what the full key gives.
    void folderValues()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(QString, value);
        const IniFile ini = loaded(ReaderFixture);
        // The folder's values are fetched once and then queried many times below.
        const IniFile::Values values = ini.FolderValues(folder);
        // Asked after the others of the folder and again, the look wraps round to it.
        for (const char16_t *other : {u"v", u"b", u"name"})
            values.Item(other);
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(values.Exists(name), exists);
            QCOMPARE(values.Item(name), value);
        }
        // ItemValue gives the number's value, and 0 for a missing or non-numeric value, as
        // QString::toInt does on the expected text.
        QCOMPARE(values.ItemValue(name), value.toInt());
    }

    // Folders renamed through a free name, as a project's roots are renumbered: the store lists
    // and finds what a store read from its saved text does.
    void renamesKeepTheIndex()
    {
        IniFile ini = loaded("v=0\r\n[Jobs\\1]\r\nName=a\r\n[Jobs\\1\\Tasks\\1]\r\nRoots=r1000\r\n"
                             "[Roots\\r1000]\r\nSourcePath=/a\r\n; kept\r\n[Roots\\r1000\\VirtualFolders\\Source]\r\nm=/m\r\n"
                             "[Jobs\\2]\r\nName=b\r\n[Roots\\r1001]\r\nSourcePath=/b\r\n[Other]\r\nk=1\r\n");
        QCOMPARE(ini.SubFolders(QStringLiteral("Roots")), QStringList({"r1000", "r1001"}));
        // Swaps r1000 and r1001 through the free name Renumbering0; each rename carries the
        // folder's subfolders with it.
        QVERIFY(ini.RenameFolder(QStringLiteral("Roots\\r1000"), QStringLiteral("Renumbering0")));
        QVERIFY(ini.RenameFolder(QStringLiteral("Roots\\r1001"), QStringLiteral("Roots\\r1000")));
        QVERIFY(ini.RenameFolder(QStringLiteral("Renumbering0"), QStringLiteral("Roots\\r1001")));
        ini.setItem(QStringLiteral("Jobs\\2\\Tasks\\1\\Roots"), QStringLiteral("r1001"));
        QCOMPARE(ini.Item(QStringLiteral("Roots\\r1001\\SourcePath")), QStringLiteral("/a"));
        QCOMPARE(ini.Item(QStringLiteral("Roots\\r1000\\SourcePath")), QStringLiteral("/b"));
        const QByteArray text = saved(ini);
        // A store read back from the saved text is the reference: every listing and value of the
        // renamed store must match it.
        const IniFile fresh = loaded(text, QStringLiteral("fresh.ini"));
        QCOMPARE(ini.Folders(), fresh.Folders());
        for (const QString &folder : fresh.Folders()) {
            QCOMPARE(ini.SubFolders(folder), fresh.SubFolders(folder));
            QCOMPARE(ini.Keys(folder), fresh.Keys(folder));
            for (const QString &name : fresh.Keys(folder))
                QCOMPARE(ini.FolderValues(folder).Item(name), fresh.FolderValues(folder).Item(name));
        }
        // A renamed folder lists after the ones it sat among, so after the two renames in turn,
        // r1000 comes before r1001.
        QCOMPARE(ini.SubFolders(QStringLiteral("Roots")), QStringList({"r1000", "r1001"}));
        QCOMPARE(ini.Keys(QStringLiteral("Roots\\r1001\\VirtualFolders\\Source")), QStringList({"m"}));
    }

    void renamesMoveEverySubfolder_data()
    {
        // A subfolder of the renamed folder whose name one damaged byte of a UTF-16 file left with
        // a surrogate without its other half.
        QTest::addColumn<QString>("subfolder");
        // 0xDC56 is a low surrogate and 0xD856 a high one. Each stands without its pair, so these
        // folder names are not well-formed UTF-16.
        const QChar low(0xDC56);
        const QChar high(0xD856);
        QTest::newRow("a lone low surrogate first") << low + QStringLiteral("irtualFolders\\Source");
        QTest::newRow("a lone high surrogate first") << high + QStringLiteral("irtualFolders\\Source");
        QTest::newRow("a lone high surrogate ending a folder's name")
            << QStringLiteral("VirtualFolders") + high + QStringLiteral("\\Source");
    }

    // Renamed through a free name, as the project's loader renumbers a root: every subfolder
    // moves along, and the saved file holds them under the new name alone.
    void renamesMoveEverySubfolder()
    {
        QFETCH(QString, subfolder);
        m_dir.createFile(QStringLiteral("damaged.ini"),
                         test::utf16File(QStringLiteral("[Roots\\r1001]\r\nSourcePath=/s\r\n[Roots\\r1001\\") +
                                         subfolder + QStringLiteral("]\r\nm=/m\r\n[Roots\\r1002]\r\nSourcePath=/t\r\n")));
        IniFile ini;
        QVERIFY(ini.Load(m_dir.absolute(QStringLiteral("damaged.ini"))));
        QVERIFY(ini.RenameFolder(QStringLiteral("Roots\\r1001"), QStringLiteral("Renumbering0")));
        QVERIFY(ini.RenameFolder(QStringLiteral("Renumbering0"), QStringLiteral("Roots\\r1000")));
        // The renamed folder moves to the end of the Roots listing, after r1002.
        QCOMPARE(ini.SubFolders(QStringLiteral("Roots")), QStringList({"r1002", "r1000"}));
        QCOMPARE(ini.Keys(QStringLiteral("Roots\\r1000\\") + subfolder), QStringList({"m"}));
        // The save is set to UTF-16 so the lone surrogate can be written back as it was read.
        ini.UseUnicode = true;
        const IniFile fresh = loaded(saved(ini), QStringLiteral("fresh.ini"));
        // Neither r1001 nor Renumbering0 remains in the saved file.
        QCOMPARE(fresh.Folders(), QStringList({"", "Roots\\r1002", "Roots\\r1000", "Roots\\r1000\\" + subfolder}));
        QCOMPARE(fresh.Item(QStringLiteral("Roots\\r1000\\") + subfolder + QStringLiteral("\\m")), QStringLiteral("/m"));
    }

    void readAndWriteBack()
    {
        IniFile ini = loaded(ReaderFixture);
        // Save regroups the text by folder. Top-level values and comments come first, then each
        // folder after a blank line and its header. Duplicates collapse to the first spelling with
        // the last value, junk and the marker line are dropped, and sub\x is written under its own
        // [S\sub].
        QCOMPARE(saved(ini), QByteArray("a=1\r\n"
                                        "; top comment\r\n"
                                        "z=top again\r\n"
                                        "\r\n[S]\r\n"
                                        "b=x=y\r\n"
                                        "; note\r\n"
                                        "name=second\r\n"
                                        "v=lone\rCR and\nLF\r\n"
                                        "\r\n[S\\sub]\r\n"
                                        "x=1\r\n"
                                        "\r\n[S\\T]\r\n"
                                        "c=3\r\n"));
        // Neither Load nor Save sets Changed.
        QVERIFY(!ini.Changed);
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("value");

        const QString text = QStringLiteral("Gr\u00FC\u00DFe \u20AC \u4E2D");
        // test::utf16File builds UTF-16 text with a byte-order mark.
        QTest::newRow("UTF-16 with byte-order mark") << test::utf16File("[S]\r\nk=" + text + "\r\n") << text;
        QTest::newRow("UTF-8") << QByteArray("[S]\r\nk=") + text.toUtf8() + "\r\n" << text;
        // Bytes that are not valid UTF-8 are read as Windows-1252, as the expected text shows.
        QTest::newRow("Windows-1252")
            << QByteArray("[S]\r\nk=caf\xE9 \x80\r\n") << QStringLiteral("caf\u00E9 \u20AC");
    }

    void encodings()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, value);
        IniFile ini = loaded(content);
        QCOMPARE(ini.Item(QStringLiteral("S\\k")), value);
    }

    void unicodeSave()
    {
        IniFile ini;
        ini.UseUnicode = true;
        ini.setItem(QStringLiteral("S\\k"), QStringLiteral("\u00FC\u20AC"));
        // With UseUnicode set, the whole output, including its leading blank line, is UTF-16 in
        // the form test::utf16File builds.
        QCOMPARE(saved(ini), test::utf16File(QStringLiteral("\r\n[S]\r\nk=\u00FC\u20AC\r\n")));
        // The read-back store is not told the encoding; it finds it from the file's bytes.
        IniFile again = loaded(m_dir.readFile(QStringLiteral("saved.ini")));
        QCOMPARE(again.Item(QStringLiteral("S\\k")), QStringLiteral("\u00FC\u20AC"));
    }

    void lineEnds_data()
    {
        // The file, whether the store reads LF line ends, whether the file has them, a key and
        // its value.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readsLineFeeds");
        QTest::addColumn<bool>("lineFeedEnds");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QByteArray lineFeeds = "a=1\n[S]\nb=2\n";
        // With ReadsLineFeeds off, a lone LF does not end a line, so everything after "a=" becomes
        // a's value.
        QTest::newRow("LF ends, read as one line") << lineFeeds << false << true << "\\a"
                                                   << "1\n[S]\nb=2\n";
        QTest::newRow("LF ends, read line by line") << lineFeeds << true << true << "S\\b"
                                                    << "2";
        QTest::newRow("LF ends in UTF-16") << test::utf16File(QString::fromLatin1(lineFeeds)) << true << true
                                           << "S\\b"
                                           << "2";
        // One CR LF makes the file count as CR LF ended. A lone LF then stays inside a value even
        // with ReadsLineFeeds on.
        QTest::newRow("CR LF ends, a lone LF in a value") << QByteArray("a=x\ny\r\n[S]\r\nb=2\r\n") << true << false
                                                           << "\\a"
                                                           << "x\ny";
        // A single CR LF is enough: the final LF after b=2 stays in b's value.
        QTest::newRow("CR LF once among LF") << QByteArray("a=x\ny\r\nb=2\n") << true << false << "\\b"
                                              << "2\n";
        // A lone CR never ends a line.
        QTest::newRow("lone CR") << QByteArray("a=1\rb=2") << true << false << "\\a"
                                 << "1\rb=2";
        // Text with no line end is one line, and LineFeedEnds is false.
        QTest::newRow("one line") << QByteArray("a=1") << true << false << "\\a"
                                  << "1";
    }

    void lineEnds()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, readsLineFeeds);
        QFETCH(bool, lineFeedEnds);
        QFETCH(QString, key);
        QFETCH(QString, value);
        m_dir.createFile(QStringLiteral("ends.ini"), content);
        IniFile ini;
        ini.ReadsLineFeeds = readsLineFeeds;
        QVERIFY(ini.Load(m_dir.absolute(QStringLiteral("ends.ini"))));
        QCOMPARE(ini.LineFeedEnds(), lineFeedEnds);
        QCOMPARE(ini.Item(key), value);
        // LoadX, the merging reader, must treat line ends exactly as Load does.
        IniFile merged;
        merged.ReadsLineFeeds = readsLineFeeds;
        QVERIFY(merged.LoadX(m_dir.absolute(QStringLiteral("ends.ini"))));
        QCOMPARE(merged.LineFeedEnds(), lineFeedEnds);
        QCOMPARE(merged.Item(key), value);
        // Read line by line, it is written back with CR LF.
        if (readsLineFeeds && lineFeedEnds)
            QVERIFY(!saved(ini).replace("\r\n", "").contains('\n'));
    }

    void damagedHeader_data()
    {
        // The file, and the number and text of the first line passed over that looks like a
        // folder header once its ends are trimmed (0: none).
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qsizetype>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("every kind of line") << ReaderFixture << qsizetype(8) << "  [T]";
        // b=[x] is a value line and junk has no brackets, so nothing is reported.
        QTest::newRow("headers, values, junk") << QByteArray("a=1\r\n\r\n[S]\r\njunk\r\nb=[x]\r\n") << qsizetype(0)
                                               << "";
        // A comment is never taken for a damaged header, even when it holds one.
        QTest::newRow("a comment") << QByteArray("; [S]\r\n") << qsizetype(0) << "";
        QTest::newRow("its end lost") << QByteArray("a=1\r\n[S\r\nb=2\r\n") << qsizetype(2) << "[S";
        QTest::newRow("its start lost") << QByteArray("S]\r\n[T\r\n") << qsizetype(1) << "S]";
        // Control characters at either end are trimmed for the check, but the reported text keeps
        // them.
        QTest::newRow("control characters around it") << QByteArray("\x01[S]\x7F\r\n") << qsizetype(1)
                                                      << "\x01[S]\x7F";
    }

    void damagedHeader()
    {
        QFETCH(QByteArray, content);
        QFETCH(qsizetype, number);
        QFETCH(QString, text);
        const IniFile ini = loaded(content, QStringLiteral("headers.ini"));
        // A number of 0 with empty text means no damaged header was found.
        QCOMPARE(ini.DamagedHeader().number, number);
        QCOMPARE(ini.DamagedHeader().text, text);
    }

    void fileWithoutText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // A UTF-16 byte-order mark with nothing after it counts as an empty file.
        QTest::newRow("byte-order mark alone") << QByteArray("\xFF\xFE", 2);
    }

    void fileWithoutText()
    {
        QFETCH(QByteArray, content);
        m_dir.createFile(QStringLiteral("empty.ini"), content);
        IniFile ini;
        QVERIFY(ini.Load(m_dir.absolute(QStringLiteral("empty.ini"))));
        // Even an empty file gives the top folder "", and a successful Load records the file's
        // path in File.
        QCOMPARE(ini.Folders(), QStringList({""}));
        QCOMPARE(ini.File, m_dir.absolute(QStringLiteral("empty.ini")));
    }

    void saveLayout_data()
    {
        QTest::addColumn<QStringList>("keysAndValues");
        QTest::addColumn<bool>("enableComment");
        QTest::addColumn<QByteArray>("expected");

        // Top-level values come first with no header. Each folder follows a blank line, in the
        // order of its first value, with View before View\Main.
        QTest::newRow("top level and nested folders")
            << QStringList{"\\Version",          "1", "View\\ButtonStyle",   "2",
                           "View\\Main\\Logbar", "1", "View\\FilterFolders", "0"}
            << true
            << QByteArray("Version=1\r\n\r\n[View]\r\nButtonStyle=2\r\nFilterFolders=0\r\n"
                          "\r\n[View\\Main]\r\nLogbar=1\r\n");
        QTest::newRow("only top-level values")
            << QStringList{"a", "1", "b", "2"} << true << QByteArray("a=1\r\nb=2\r\n");
        QTest::newRow("only folders") << QStringList{"F\\x", "1"} << true << QByteArray("\r\n[F]\r\nx=1\r\n");
        // An empty store writes zero bytes.
        QTest::newRow("empty map") << QStringList{} << true << QByteArray();
        // Setting an empty value on a new key is no change, but the key is still written, as "k=".
        QTest::newRow("empty value on a new key") << QStringList{"k", ""} << true << QByteArray("k=\r\n");
        // View and VIEW are one folder, written under its first spelling, [View].
        QTest::newRow("folder spelled as its first key")
            << QStringList{"View\\a", "1", "\\t", "2", "VIEW\\b", "3"} << true
            << QByteArray("t=2\r\n\r\n[View]\r\na=1\r\nb=3\r\n");
        // M's marker is set first, yet M is written after A, whose value came first: a marker
        // alone does not place a folder.
        QTest::newRow("folder order is that of the first value")
            << QStringList{"M\\", "", "A\\x", "1", "M\\y", "2"} << true
            << QByteArray("\r\n[A]\r\nx=1\r\n\r\n[M]\r\ny=2\r\n");
        // A folder holding only an empty marker writes nothing.
        QTest::newRow("marker alone is not written") << QStringList{"M\\", ""} << true << QByteArray();
        // Comments come from files; a value whose name begins with ";" stays a value.
        QTest::newRow("value named like a comment") << QStringList{"C\\;note", "", "D\\k", "1"} << true
                                                    << QByteArray("\r\n[C]\r\n=;note=\r\n\r\n[D]\r\nk=1\r\n");
    }

    void saveLayout()
    {
        QFETCH(QStringList, keysAndValues);
        QFETCH(bool, enableComment);
        QFETCH(QByteArray, expected);
        IniFile ini;
        ini.EnableComment = enableComment;
        // Entries go in pairs of key then value; an odd key at the end would be skipped.
        for (qsizetype i = 0; i + 1 < keysAndValues.size(); i += 2)
            ini.setItem(keysAndValues[i], keysAndValues[i + 1]);
        QCOMPARE(saved(ini), expected);
    }

    void commentsLeftOut()
    {
        IniFile ini = loaded("[C]\r\n;note\r\n[D]\r\nk=1\r\n;other\r\n");
        // With EnableComment off, comment lines are not written, and folder C, which held only a
        // comment, is not written at all.
        ini.EnableComment = false;
        QCOMPARE(saved(ini), QByteArray("\r\n[D]\r\nk=1\r\n")); // a folder of comments goes
    }

    // Names a plain value line can't carry: they would begin a header or a comment, or end early.
    void namesReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");

        // A name that would start a header or a comment is escaped by opening the line with the
        // delimiter, as "=name=value". The value is written unchanged.
        QTest::newRow("bracketed name, bracketed value") << "[Archive]" << "/m [2023]" << QByteArray("=[Archive]=/m [2023]");
        QTest::newRow("bracket, empty value") << "[x" << "" << QByteArray("=[x=");
        QTest::newRow("semicolon") << ";Notes" << "/n" << QByteArray("=;Notes=/n");
        // Inside an escaped name, the delimiter becomes %003D, its code as four hex digits.
        QTest::newRow("delimiter inside") << "a=b" << "v=w" << QByteArray("=a%003Db=v=w");
        QTest::newRow("delimiter first") << "=x" << "1" << QByteArray("=%003Dx=1");
        // In an escaped name, "%" itself becomes %0025 so it cannot be taken for the start of an
        // escape.
        QTest::newRow("percent in an escaped name") << ";50%" << "1" << QByteArray("=;50%0025=1");
        // A plain name is written as it is; escapes are only undone on escaped lines.
        QTest::newRow("percent in a plain name") << "50%003D" << "1" << QByteArray("50%003D=1");
        // A bracket after the first character needs no escape.
        QTest::newRow("bracket later") << "a[b]" << "c]" << QByteArray("a[b]=c]");
    }
    void namesReadBackAsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        // Each case is checked at the top level and again inside a nested folder.
        for (const QString &folder : {QString(), QStringLiteral("Roots\\r1\\VirtualFolders\\Source")}) {
            IniFile ini;
            ini.setItem(folder + u'\\' + name, value);
            ini.setItem(folder + QStringLiteral("\\after"), QStringLiteral("1"));
            const QByteArray text = saved(ini);
            // The expected line is either the first line of the file or follows a line end.
            QVERIFY2(text.contains("\n" + line + "\r\n") || text.startsWith(line + "\r\n"), text);
            IniFile again = loaded(text);
            QCOMPARE(again.Keys(folder), QStringList({name, QStringLiteral("after")}));
            QCOMPARE(again.Item(folder + u'\\' + name), value);
            QCOMPARE(again.Folders(), ini.Folders()); // no bogus folder
            // Saving the store that was read back gives the same bytes again.
            QCOMPARE(saved(again), text);
        }
    }

    // Files written before keep their meaning: a line that begins with the delimiter and holds no
    // other still sets the folder's marker, and names are only ever unescaped on escaped lines.
    void earlierFilesReadAsBefore()
    {
        IniFile ini = loaded("[S]\r\n=marker text\r\na=b=c\r\n%003D=1\r\n;c\r\n");
        QCOMPARE(ini.Item(QStringLiteral("S\\")), QStringLiteral("marker text"));
        QCOMPARE(ini.Item(QStringLiteral("S\\a")), QStringLiteral("b=c"));
        // "%003D=1" does not open with the delimiter, so its name stays literally %003D.
        QCOMPARE(ini.Item(QStringLiteral("S\\%003D")), QStringLiteral("1"));
        // Keys leaves out the ";c" comment and the marker.
        QCOMPARE(ini.Keys(QStringLiteral("S")), QStringList({"a", "%003D"}));
    }

    void settingValuesAndChanged()
    {
        IniFile ini;
        ini.setItem(QStringLiteral("k"), QString());
        QVERIFY(ini.Exists(QStringLiteral("k")));
        QVERIFY(!ini.Changed); // an empty value on a new key is no change
        ini.setItem(QStringLiteral("k"), QStringLiteral("a"));
        QVERIFY(ini.Changed);
        ini.Changed = false;
        // Names match without regard to case, so giving K the value k already has is no change.
        ini.setItem(QStringLiteral("K"), QStringLiteral("a"));
        QVERIFY(!ini.Changed);
        ini.setItem(QStringLiteral("k"), QStringLiteral("A"));
        QVERIFY(ini.Changed); // values compare with case
        QCOMPARE(ini.Item(QStringLiteral("\\k")), QStringLiteral("A"));
        ini.setItem(QString(), QStringLiteral("x")); // ignored
        // The ignored empty key adds no folder.
        QCOMPARE(ini.Folders(), QStringList({""}));
    }

    void relativeKeys()
    {
        IniFile ini;
        // Folder is put in front of keys set without a delimiter; a key that holds the delimiter
        // is taken as a full path.
        ini.Folder = QStringLiteral("Roots\\r1001");
        ini.setItem(QStringLiteral("SourcePath"), QStringLiteral("/data"));
        ini.setItem(QStringLiteral("Other\\k"), QStringLiteral("v"));
        QCOMPARE(ini.Item(QStringLiteral("Roots\\r1001\\SourcePath")), QStringLiteral("/data"));
        QCOMPARE(ini.Item(QStringLiteral("Other\\k")), QStringLiteral("v"));
        ini.Folder.clear();
        // With Folder cleared, SourcePath names a top-level key, and none exists there.
        QCOMPARE(ini.Item(QStringLiteral("SourcePath")), QString());
        QVERIFY(!ini.Exists(QStringLiteral("Roots\\r1001\\"))); // values alone make no marker
    }

    void lineBreaksInValues()
    {
        IniFile ini;
        ini.setItem(QStringLiteral("S\\a"), QStringLiteral("x\r\n[Evil]\r\nk=1"));
        // A value holding CR LF is refused: nothing is stored, and LastError names SetItem.
        QVERIFY(!ini.Exists(QStringLiteral("S\\a")));
        QVERIFY(ini.LastError().startsWith(QStringLiteral("IniFile: SetItem: ")));
        // A name holding CR LF is refused too, so no folder S appears.
        ini.setItem(QStringLiteral("S\\b\r\n[Evil]"), QStringLiteral("1"));
        QCOMPARE(ini.Folders(), QStringList({""}));
        // setItems stores each valid pair and refuses only the one with a line break.
        ini.setItems({QStringLiteral("S\\c"), QStringLiteral("S\\d")},
                     {QStringLiteral("ok"), QStringLiteral("two\r\nlines")});
        QCOMPARE(ini.Item(QStringLiteral("S\\c")), QStringLiteral("ok"));
        QVERIFY(!ini.Exists(QStringLiteral("S\\d")));

        // The project file keeps multi-line text with single CRs.
        ini.setItem(QStringLiteral("S\\e"), QStringLiteral("one\rtwo\nthree"));
        saved(ini);
        IniFile again = loaded(m_dir.readFile(QStringLiteral("saved.ini")));
        QCOMPARE(again.Item(QStringLiteral("S\\e")), QStringLiteral("one\rtwo\nthree"));
        // The refused d is absent, and e keeps its lone CR and LF after a save and a fresh load.
        QCOMPARE(again.Keys(QStringLiteral("S")), QStringList({"c", "e"}));
    }

    void itemValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("whole") << "12" << 12;
        // Decimals round half to even: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("half to even down") << "2.5" << 2;
        QTest::newRow("half to even up") << "3.5" << 4;
        QTest::newRow("negative") << "-7" << -7;
        QTest::newRow("text") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        QTest::newRow("smallest") << "-2147483648" << int(-2147483648LL);
        // A number outside the 32-bit range gives 0, not a clamped or wrapped value.
        QTest::newRow("beyond 32 bits") << "2147483648" << 0;
        QTest::newRow("far beyond") << "99999999999" << 0;
    }

    void itemValue()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        IniFile ini;
        ini.setItem(QStringLiteral("n"), text);
        QCOMPARE(ini.ItemValue(QStringLiteral("n")), value);
        QCOMPARE(ini.ItemValue(QStringLiteral("missing")), 0);
    }

    void itemsInBulk()
    {
        IniFile ini;
        // With fewer values than keys, the last value fills the remaining keys, so x gets 2.
        ini.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x")},
                     {QStringLiteral("1"), QStringLiteral("2")});
        QCOMPARE(ini.Items({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x")}),
                 QStringList({"1", "2", "2"}));
        // Asking for no keys gives an empty list.
        QVERIFY(ini.Items({}).isEmpty());

        // Far more keys than a 16-bit counter holds.
        QStringList keys, values;
        for (int i = 0; i < 40000; ++i) {
            keys.append(QStringLiteral("Big\\k") + QString::number(i));
            values.append(QString::number(i));
        }
        ini.setItems(keys, values);
        // The clone must carry all 40000 values, in order.
        const auto copy = ini.Clone();
        QCOMPARE(copy->Items(keys), values);
        QCOMPARE(copy->Keys(QStringLiteral("Big")).size(), 40000);
    }

    void removing()
    {
        IniFile ini = loaded("[S]\r\n; c\r\na=1\r\n[S\\T]\r\nb=2\r\n[U]\r\nc=3\r\n");
        // Removing the marker key "S\" takes S's values and comments but leaves the subfolder S\T
        // and its marker.
        ini.Remove(QStringLiteral("S\\"));
        QVERIFY(ini.Changed);
        QVERIFY(!ini.Exists(QStringLiteral("S\\a")));
        QVERIFY(!ini.Exists(QStringLiteral("S\\; c")));
        QVERIFY(!ini.Exists(QStringLiteral("S\\")));
        QVERIFY(ini.Exists(QStringLiteral("S\\T\\b")));
        QVERIFY(ini.Exists(QStringLiteral("S\\T\\")));

        ini = loaded("[S]\r\na=1\r\n[S\\T]\r\nb=2\r\n[U]\r\nc=3\r\n");
        // RemoveFolder matches the folder without regard to case and takes its subfolders with it.
        ini.RemoveFolder(QStringLiteral("s"));
        QCOMPARE(ini.Folders(), QStringList({"", "U"}));
        QVERIFY(ini.Changed);

        ini.Changed = false;
        // Removing a key or folder that does not exist leaves Changed false.
        ini.Remove(QStringLiteral("U\\missing"));
        ini.RemoveFolder(QStringLiteral("missing"));
        QVERIFY(!ini.Changed);
        // Remove matches the name without regard to case.
        ini.Remove(QStringLiteral("U\\C"));
        QVERIFY(ini.Changed);
        QVERIFY(!ini.Exists(QStringLiteral("U\\c")));

        ini.Changed = false;
        ini.RemoveAll();
        QVERIFY(ini.Changed);
        // After RemoveAll, Save writes zero bytes.
        QCOMPARE(saved(ini), QByteArray());
    }

    void renamingFolders()
    {
        IniFile ini = loaded("[Roots\\r1001]\r\nSourcePath=/a\r\nKeep=1\r\n"
                             "[Roots\\r1002]\r\nSourcePath=/b\r\n[Roots\\r1002\\SourceSync]\r\nx=1\r\n");
        // Renaming onto an existing folder merges into it: r1002's SourcePath wins, r1001's own
        // Keep stays, and the SourceSync subfolder moves along.
        QVERIFY(ini.RenameFolder(QStringLiteral("Roots\\r1002"), QStringLiteral("Roots\\r1001")));
        // A rename does not set Changed.
        QVERIFY(!ini.Changed);
        QCOMPARE(ini.Item(QStringLiteral("Roots\\r1001\\SourcePath")), QStringLiteral("/b"));
        QCOMPARE(ini.Item(QStringLiteral("Roots\\r1001\\Keep")), QStringLiteral("1"));
        QCOMPARE(ini.Item(QStringLiteral("Roots\\r1001\\SourceSync\\x")), QStringLiteral("1"));
        QCOMPARE(ini.SubFolders(QStringLiteral("Roots")), QStringList({"r1001"}));
        // Renaming a missing folder returns false.
        QVERIFY(!ini.RenameFolder(QStringLiteral("Missing"), QStringLiteral("Other")));
    }

    void renameKeepsValues_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("movedKey");
        QTest::addColumn<QString>("movedSubKey");
        // A change of letter case alone is still a rename, and the saved header takes the new
        // spelling.
        QTest::newRow("letter case only") << "FOLDER"
                                          << "FOLDER\\a"
                                          << "FOLDER\\Sub\\b";
        // Renaming a folder into its own subfolder moves Sub to Folder\Sub\Sub, and each key moves
        // only once.
        QTest::newRow("into its own subfolder") << "Folder\\Sub"
                                                << "Folder\\Sub\\a"
                                                << "Folder\\Sub\\Sub\\b";
    }

    void renameKeepsValues()
    {
        QFETCH(QString, newName);
        QFETCH(QString, movedKey);
        QFETCH(QString, movedSubKey);
        IniFile ini = loaded("[Folder]\r\na=1\r\n[Folder\\Sub]\r\nb=2\r\n");
        QVERIFY(ini.RenameFolder(QStringLiteral("Folder"), newName));
        QCOMPARE(ini.Item(movedKey), QStringLiteral("1"));
        QCOMPARE(ini.Item(movedSubKey), QStringLiteral("2"));
        // The saved header uses the new name's exact spelling, with the moved value right after
        // it.
        QVERIFY(saved(ini).contains("[" + newName.toUtf8() + "]\r\na=1\r\n"));
    }

    // The listings stay right as keys come, go, move and turn from comments into values after
    // they were first asked for.
    void listingsFollowEdits()
    {
        IniFile ini = loaded("[S]\r\na=1\r\n; x\\y\r\n[S\\T]\r\nb=2\r\n");
        QCOMPARE(ini.SubFolders(QStringLiteral("S")), QStringList({"T"}));
        ini.setItem(QStringLiteral("S\\U\\c"), QStringLiteral("3"));
        // s\t matches S\T, so d joins that folder rather than starting a new one.
        ini.setItem(QStringLiteral("s\\t\\d"), QStringLiteral("4"));
        QCOMPARE(ini.SubFolders(QStringLiteral("S")), QStringList({"T", "U"}));
        QCOMPARE(ini.Keys(QStringLiteral("S\\T")), QStringList({"b", "d"}));
        ini.RemoveFolder(QStringLiteral("S\\T"));
        QCOMPARE(ini.SubFolders(QStringLiteral("S")), QStringList({"U"}));
        ini.setItem(QStringLiteral("S\\T\\e"), QStringLiteral("5"));
        // T was made again after its removal, so it now lists after U.
        QCOMPARE(ini.SubFolders(QStringLiteral("s")), QStringList({"U", "T"}));
        ini.Remove(QStringLiteral("S\\U\\c"));
        QCOMPARE(ini.SubFolders(QStringLiteral("S")), QStringList({"T"}));
        ini.RenameFolder(QStringLiteral("S\\T"), QStringLiteral("S\\V"));
        QCOMPARE(ini.SubFolders(QStringLiteral("S")), QStringList({"V"}));
        QCOMPARE(ini.Keys(QStringLiteral("S\\V")), QStringList({"e"}));
        // A value of the comment's text: its folder is the one its delimiter names.
        ini.setItem(QStringLiteral("S\\; x\\y"), QStringLiteral("6"));
        // Set as a value, the comment's text splits at its delimiter into folder "; x" with key y.
        QCOMPARE(ini.SubFolders(QStringLiteral("S")), QStringList({"; x", "V"}));
        QCOMPARE(ini.Keys(QStringLiteral("S\\; x")), QStringList({"y"}));
        // Removing S's marker empties S's own keys, while its subfolders stay listed.
        ini.Remove(QStringLiteral("S\\"));
        QCOMPARE(ini.Keys(QStringLiteral("S")), QStringList());
        QCOMPARE(ini.SubFolders(QStringLiteral("S")), QStringList({"; x", "V"}));
        // The top folder now lists no subfolders, since S holds nothing of its own; a new value at
        // \Top\k adds Top.
        QCOMPARE(ini.SubFolders(), QStringList());
        ini.setItem(QStringLiteral("\\Top\\k"), QStringLiteral("7"));
        QCOMPARE(ini.SubFolders(), QStringList({"Top"}));
    }

    void commentsHoldingTheDelimiter()
    {
        const QByteArray text = "[S]\r\n; see a\\b\r\nk=1\r\n";
        IniFile ini = loaded(text);
        // A comment holding the delimiter, read from a file, makes no folder.
        QCOMPARE(ini.Folders(), QStringList({"", "S"}));
        QCOMPARE(ini.SubFolders(QStringLiteral("S")), QStringList());
        QCOMPARE(ini.Keys(QStringLiteral("S")), QStringList({"k"}));
        QCOMPARE(saved(ini), QByteArray("\r\n") + text); // still a comment, in its folder

        ini.RenameFolder(QStringLiteral("S"), QStringLiteral("Renamed"));
        // A renamed folder carries its comments to the new name.
        QCOMPARE(saved(ini), QByteArray("\r\n[Renamed]\r\n; see a\\b\r\nk=1\r\n"));
        // Removing the marker takes the comment too, so nothing is left to save.
        ini.Remove(QStringLiteral("Renamed\\"));
        QCOMPARE(saved(ini), QByteArray());
    }

    void mergingFiles_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("markerKept");

        // Before: \; c (a comment), S\a=old, S\keep=k, S\gone=x. File: a=new, n=new, e= (empty), gone=.
        QTest::newRow("update existing")
            << int(IniFileUpdateExisting) << QByteArray("; c\r\n\r\n[S]\r\na=new\r\nkeep=k\r\ngone=\r\n")
            << true;
        // The store starts with a top comment and S\a=old, S\keep=k, S\gone=x. UpdateExisting
        // alone overwrites a and empties gone but adds neither n nor e; CreateInexistent alone
        // adds n and e but leaves a and gone as they were.
        QTest::newRow("create missing")
            << int(IniFileCreateInexistent)
            << QByteArray("; c\r\n\r\n[S]\r\na=old\r\nkeep=k\r\ngone=x\r\nn=new\r\ne=\r\n") << true;
        QTest::newRow("default") << int(IniFileUpdateExisting | IniFileCreateInexistent)
                                 << QByteArray(
                                        "; c\r\n\r\n[S]\r\na=new\r\nkeep=k\r\ngone=\r\nn=new\r\ne=\r\n")
                                 << true;
        // RemoveOrphans drops every key the file lacks, including keep, the top comment and S's
        // marker. Only the values the file set remain.
        QTest::newRow("remove orphans") << int(IniFileUpdateExisting | IniFileRemoveOrphans)
                                        << QByteArray("\r\n[S]\r\na=new\r\ngone=\r\n") << false;
        // IgnoreNewEmptyValues skips every empty value in the file, so gone keeps x and e is not
        // added.
        QTest::newRow("ignore new empty values")
            << int(IniFileUpdateExisting | IniFileCreateInexistent | IniFileIgnoreNewEmptyValues)
            << QByteArray("; c\r\n\r\n[S]\r\na=new\r\nkeep=k\r\ngone=x\r\nn=new\r\n") << true;
        // Skipped empty values count as absent, so gone, empty in the file, is removed as an
        // orphan.
        QTest::newRow("skipped empty values are orphans")
            << int(IniFileUpdateExisting | IniFileRemoveOrphans | IniFileIgnoreNewEmptyValues)
            << QByteArray("\r\n[S]\r\na=new\r\n") << false;
    }

    void mergingFiles()
    {
        QFETCH(int, options);
        QFETCH(QByteArray, expected);
        QFETCH(bool, markerKept);
        m_dir.createFile(QStringLiteral("merge.ini"),
                         "; ignored\r\n[S]\r\na=new\r\nn=new\r\ne=\r\ngone=\r\n");
        IniFile ini = loaded("; c\r\n"); // no marker for S yet
        // S exists only through these setItems calls, so before the merge it has no marker.
        ini.setItems({QStringLiteral("S\\a"), QStringLiteral("S\\keep"), QStringLiteral("S\\gone")},
                     {QStringLiteral("old"), QStringLiteral("k"), QStringLiteral("x")});
        QVERIFY(ini.LoadX(m_dir.absolute(QStringLiteral("merge.ini")), options));
        QVERIFY(ini.Changed);
        // The merged file's [S] header gives S a marker, unless orphans are removed afterwards.
        QCOMPARE(ini.Exists(QStringLiteral("S\\")), markerKept);
        // Comments in the merged file are not taken over.
        QVERIFY(!ini.Exists(QStringLiteral("S\\; ignored")));
        QCOMPARE(saved(ini), expected);
    }

    void failures()
    {
        IniFile ini;
        ini.setItem(QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(!ini.Load(m_dir.absolute(QStringLiteral("missing.ini"))));
        QVERIFY(ini.LastError().startsWith(QStringLiteral("IniFile: ReadTextFile: '") +
                                           m_dir.absolute(QStringLiteral("missing.ini")) + "' "));
        QVERIFY(ini.File.isEmpty());
        QCOMPARE(ini.Folders(), QStringList({""}));

        // LoadX records the path in File even when reading fails, unlike Load.
        QVERIFY(!ini.LoadX(m_dir.absolute(QStringLiteral("missing.ini"))));
        QCOMPARE(ini.File, m_dir.absolute(QStringLiteral("missing.ini")));

        ini.setItem(QStringLiteral("k"), QStringLiteral("v"));
        ini.File.clear();
        QVERIFY(!ini.Save());
        // An empty File is reported as a missing folder named ''.
        QCOMPARE(ini.LastError(), QStringLiteral("IniFile: Save: The folder'' doesn't exist."));
        ini.File = m_dir.absolute(QStringLiteral("no/such/file.ini"));
        QVERIFY(!ini.Save());
        QCOMPARE(ini.LastError(), QStringLiteral("IniFile: Save: The folder'") + m_dir.absolute("no/such") +
                                      "' doesn't exist.");
        // A directory at the file's path makes the write itself fail.
        m_dir.createDir(QStringLiteral("folder.ini"));
        ini.File = m_dir.absolute(QStringLiteral("folder.ini"));
        QVERIFY(!ini.Save());
        QVERIFY(ini.LastError().startsWith(QStringLiteral("IniFile: WriteTextFile: '") + ini.File + "' "));
        // A failed save leaves Changed set.
        QVERIFY(ini.Changed);

        // A later success keeps the failure text.
        QVERIFY(!saved(ini).startsWith("save failed"));
        QVERIFY(ini.LastError().startsWith(QStringLiteral("IniFile: WriteTextFile: ")));
    }

    void largerThanAnySettingsOrProject()
    {
        // Read whole, a file takes several times its size in memory: one beyond what any settings
        // or project file reaches is refused unread, by either reader, and the store keeps what it
        // held.
        m_dir.createFile(QStringLiteral("huge.ini"), "a=1\r\n");
        const QString path = m_dir.absolute(QStringLiteral("huge.ini"));
        // The expected message names 268435457 bytes, so LargestFile is 268435456, 256 MiB.
        QVERIFY(QFile::resize(path, IniFile::LargestFile + 1)); // zeros that take no room
        const QString why = QStringLiteral("IniFile: ReadTextFile: '") + path +
                            QStringLiteral("' It is 268435457 bytes, more than any settings or project file holds "
                                           "(256 MiB at most), so it is not read");
        IniFile ini;
        ini.setItem(QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(!ini.LoadX(path));
        QCOMPARE(ini.LastError(), why);
        // The refused LoadX leaves k in the store.
        QCOMPARE(ini.Keys(), QStringList{QStringLiteral("k")});
        QVERIFY(!ini.Load(path));
        QCOMPARE(ini.LastError(), why);
        // A Load refused for size still leaves File empty.
        QVERIFY(ini.File.isEmpty());
    }

    void saveReplacesTheWholeFile()
    {
        m_dir.createFile(QStringLiteral("replace.ini"), "old=1\r\nmuch longer old content\r\n");
        IniFile ini;
        QVERIFY(ini.Load(m_dir.absolute(QStringLiteral("replace.ini"))));
        ini.RemoveAll();
        ini.setItem(QStringLiteral("new"), QStringLiteral("2"));
        QVERIFY(ini.Save());
        // The longer old text is entirely gone: Save writes a file of just the new content.
        QCOMPARE(m_dir.readFile(QStringLiteral("replace.ini")), QByteArray("new=2\r\n"));
    }

    void failedSaveKeepsTheOldFile()
    {
        const QByteArray old = "old=1\r\n";
        m_dir.createFile(QStringLiteral("keep.ini"), old);
        IniFile ini;
        QVERIFY(ini.Load(m_dir.absolute(QStringLiteral("keep.ini"))));
        // A thousand values make a file well beyond the 4096-byte limit set below.
        for (int i = 0; i < 1000; ++i)
            ini.setItem(QStringLiteral("Big\\k") + QString::number(i), QStringLiteral("some value"));

        // A file size limit makes the write fail halfway, as a full disk would.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default the process receives SIGXFSZ when a write passes the file size limit; while
        // the signal is ignored, the write fails with an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = ini.Save();
        // The limit and the handler are restored before any check, so a failing check cannot leave
        // them in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!written);
        QVERIFY(ini.LastError().startsWith(QStringLiteral("IniFile: WriteTextFile: '")));
        QVERIFY(ini.Changed);
        QCOMPARE(m_dir.readFile(QStringLiteral("keep.ini")), old);
        // Only keep.ini matches "keep": the failed save leaves no other file of that name behind.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral("keep")),
                 QStringList({"keep.ini"}));
    }

    void delimiters()
    {
        IniFile ini = loaded("[A\\B]\r\nc=1\r\n; x\\y\r\n[a]\r\nd=2\r\n");
        try {
            // An empty delimiter throws Error numbered -1, and the delimiter stays as it was.
            ini.setValueDelimiter(QString());
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.number(), -1);
            QCOMPARE(e.description(),
                     QStringLiteral("IniFile: ValueDelimiter must contain at least one character."));
        }
        QCOMPARE(ini.ValueDelimiter(), QStringLiteral("="));
        QVERIFY_THROWS_EXCEPTION(Error, ini.setFolderDelimiter(QString()));
        QCOMPARE(ini.FolderDelimiter(), QStringLiteral("\\"));

        ini.Folder = QStringLiteral("A");
        // Changing the folder delimiter clears Folder and splits stored keys anew, so A\B becomes
        // A/B, without setting Changed.
        ini.setFolderDelimiter(QStringLiteral("/"));
        QVERIFY(ini.Folder.isEmpty());
        QVERIFY(!ini.Changed);
        QCOMPARE(ini.Item(QStringLiteral("A/B/c")), QStringLiteral("1"));
        QCOMPARE(ini.Folders(), QStringList({"", "A/B", "a"}));
        QVERIFY(ini.Exists(QStringLiteral("A/B/; x\\y"))); // comment text as read

        ini.setValueDelimiter(QStringLiteral(":"));
        // The new value delimiter is used on every written value line; comments are written as
        // they were read.
        QCOMPARE(saved(ini), QByteArray("\r\n[A/B]\r\nc:1\r\n; x\\y\r\n\r\n[a]\r\nd:2\r\n"));
    }

    void cloning()
    {
        IniFile ini = loaded("[S]\r\n; c\r\nk=1\r\n");
        // The refused value leaves a failure in LastError. The clone's LastError is only the
        // "IniFile: " prefix, so the error text is not copied.
        ini.setItem(QStringLiteral("S\\bad"), QStringLiteral("a\r\nb"));
        ini.UseUnicode = true;
        ini.EnableComment = false;
        ini.Folder = QStringLiteral("S");
        // With Folder set to S, j is stored as S\j, which sets Changed.
        ini.setItem(QStringLiteral("j"), QStringLiteral("2"));
        const auto copy = ini.Clone();
        QCOMPARE(copy->Item(QStringLiteral("k")), QStringLiteral("1"));
        QCOMPARE(copy->File, ini.File);
        QVERIFY(copy->UseUnicode);
        QVERIFY(!copy->EnableComment);
        QVERIFY(copy->Changed);
        QCOMPARE(copy->LastError(), QStringLiteral("IniFile: "));
        // The clone is separate: changing its k leaves the original's k at 1.
        copy->setItem(QStringLiteral("k"), QStringLiteral("changed"));
        QCOMPARE(ini.Item(QStringLiteral("k")), QStringLiteral("1"));
    }
};

ZALTOR_TEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
