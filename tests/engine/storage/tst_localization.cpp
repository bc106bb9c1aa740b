/*
 * Qt Test cases for cLocalization, a translation table. Item adds unknown keys and returns text
 * with markers expanded. ItemA and setItemA read and write the stored form. ItemB fills %1-style
 * placeholders. The class also handles language files: Save, LoadFile and Load, a head block with
 * CharSet and RTL, folder listing, a character-set table and UTF-16 or UTF-8 text files. Each slot
 * makes its own cLocalization and, when it needs files, its own TreeFixture directory, so nothing
 * carries over between slots. Failures are checked through LastError and a QSignalSpy on OnError.
 */
#include "contract/Error.h"
#include "engine/storage/cLocalization.h"
#include "tests/support/TestMain.h"
#include "tests/support/Utf16.h"
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QSignalSpy>

#include <csignal>
#include <sys/resource.h>

using namespace zaltor;
using zaltor::test::textOfUtf16File;
using zaltor::test::utf16File;
using zaltor::test::TreeFixture;

namespace {

// Separator between a key and its translation on each entry line of a language file; the tests
// build file contents and expected lines with it.
const QString sep = QStringLiteral("\u00FF=");

// A language file's bytes as the format has them: byte-order mark, then UTF-16 LE.
template <typename Call> int errorNumberOf(Call call)
{
    // Runs the call and returns the number of the Error it throws, or 0 when the call returns
    // normally; other exception types propagate unchanged.
    try {
        call();
    } catch (const Error &e) {
        return e.number();
    }
    return 0;
}

} // namespace

class TestLocalization : public QObject
{
    Q_OBJECT

private slots:
    // Item on an unknown key returns the key itself and appends it to Keys with an empty stored
    // translation, leaving Changed as it was.
    void unknownTextIsAddedWithoutChangingTheTable()
    {
        cLocalization loc;
        QCOMPARE(loc.Item(QStringLiteral("Cancel")), QStringLiteral("Cancel"));
        QVERIFY(loc.Exists(QStringLiteral("Cancel")));
        QCOMPARE(loc.ItemA(QStringLiteral("Cancel")), QString());
        // Keys keeps first-insertion order, so the newest key is last.
        QCOMPARE(loc.Keys().last(), QStringLiteral("Cancel"));
        QVERIFY(!loc.Changed);

        loc.Changed = true;
        loc.Item(QStringLiteral("Open"));
        QVERIFY(loc.Changed); // left as it was, not cleared either

        // Keys are exact: case makes another entry; a repeated lookup adds nothing.
        loc.Item(QStringLiteral("cancel"));
        loc.Item(QStringLiteral("Cancel"));
        // The second "Cancel" lookup is not appended again, so the list holds three keys in the
        // order they first appeared.
        QCOMPARE(loc.Keys(), QStringList({"Cancel", "Open", "cancel"}));

        // Reading the stored translation never adds.
        QCOMPARE(loc.ItemA(QStringLiteral("Never looked up")), QString());
        QVERIFY(!loc.Exists(QStringLiteral("Never looked up")));
    }

    // Rows for placeholders(): the text is the key, a non-empty translation is stored before
    // formatting, and values go to ItemB in order as %1, %2 and so on.
    void placeholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("expected");

        // %b becomes \r\n in the output, so "root?%b%b'%1'" with "R" gives "root?\r\n\r\n'R'".
        const QString root = QStringLiteral("Do you really want to remove the root?%b%b'%1'");
        QTest::newRow("two values") << "%1 folders, %2 files"
                                    << "" << QVariantList{3, 7} << "3 folders, 7 files";
        QTest::newRow("line breaks") << root << "" << QVariantList{"R"}
                                     << "Do you really want to remove the root?\r\n\r\n'R'";
        QTest::newRow("tab") << "a%tb"
                             << "" << QVariantList{} << "a\tb";
        // A placeholder without a value is left as written, and surplus values are ignored.
        QTest::newRow("missing value stays")
            << "Error while executing task '%1': %2"
            << "" << QVariantList{"T"} << "Error while executing task 'T': %2";
        QTest::newRow("surplus values") << "No placeholders"
                                        << "" << QVariantList{1, 2} << "No placeholders";
        // With a stored translation, ItemB formats that instead of the key: "%1 Dateien%b" with 5
        // becomes "5 Dateien\r\n".
        QTest::newRow("translation used") << "%1 files"
                                          << "%1 Dateien%b" << QVariantList{5} << "5 Dateien\r\n";
        QTest::newRow("repeated placeholder") << "%1-%1"
                                              << "" << QVariantList{"x"} << "x-x";
        // Only lower-case %b and %t are markers, and numbering starts at 1, so %0 and %01 stay
        // literal.
        QTest::newRow("case of b and t") << "%B%T"
                                         << "" << QVariantList{} << "%B%T";
        QTest::newRow("zero is no placeholder") << "%0 %01"
                                                << "" << QVariantList{"a"} << "%0 %01";
        // In "%%1" the first % is kept as a plain character and %1 is replaced, giving "%x".
        QTest::newRow("percent sign") << "%%1 100%"
                                      << "" << QVariantList{"x"} << "%x 100%";
        // Values are rendered as text: -12 as digits, 2.5 as "2.5", true as "True", an empty
        // string as nothing.
        QTest::newRow("types") << "%1|%2|%3|%4"
                               << "" << QVariantList{qint64(-12), 2.5, true, QString()} << "-12|2.5|True|";

        // A value is inserted as it stands, whatever it holds.
        QTest::newRow("value holds %2") << "%1 and %2"
                                        << "" << QVariantList{"%2", "x"} << "%2 and x";
        QTest::newRow("value holds %1") << "<%1>"
                                        << "" << QVariantList{"%1"} << "<%1>";
        QTest::newRow("value holds %b %t") << "<%1>"
                                           << "" << QVariantList{"a%bb%tc"} << "<a%bb%tc>";
        QTest::newRow("value ends in %") << "%1b"
                                         << "" << QVariantList{"50%"} << "50%b";
        // The "%" from the text and the "b" from the value form "%b" only after insertion, and it
        // stays literal rather than becoming a line break.
        QTest::newRow("value and text form %b") << "%%1"
                                                << "" << QVariantList{"b"} << "%b";

        // Twelve values "a" to "l". "%10" and "%12" read two digits because those values exist.
        // "%13" has no thirteenth value, so it is read as %1 followed by "3", giving "a3".
        QVariantList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve.append(QString(QChar(u'a' + i - 1)));
        QTest::newRow("two-digit placeholders") << "%10 %12 %1 %13"
                                                << "" << twelve << "j l a a3";
        // With only one value, "%10" is %1 followed by a literal "0".
        QTest::newRow("digits after a placeholder") << "%10"
                                                    << "" << QVariantList{"a"} << "a0";
    }

    void placeholders()
    {
        QFETCH(QString, text);
        QFETCH(QString, translation);
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);

        cLocalization loc;
        // The translation is stored only when the row has one, because setItemA with an empty
        // string removes the key (see assignment).
        if (!translation.isEmpty())
            loc.setItemA(text, translation);
        QCOMPARE(loc.ItemB(text, values), expected);
    }

    void valuesOfAnyType()
    {
        cLocalization loc;
        const QString name = QStringLiteral("name");
        // Item takes mixed value types directly; qint64(1) << 40 prints as 1099511627776 and 0.25
        // as "0.25".
        QCOMPARE(loc.Item(QStringLiteral("%1 %2 %3 %4 %5"), 3, name, "lit", qint64(1) << 40, 0.25),
                 QStringLiteral("3 name lit 1099511627776 0.25"));

        // A null value fails the call, even one that no placeholder asks for.
        QCOMPARE(errorNumberOf([&] { loc.Item(QStringLiteral("%1"), QVariant()); }), 94);
        QCOMPARE(errorNumberOf([&] { loc.Item(QStringLiteral("text"), 1, QVariant()); }), 94);
    }

    void assignment()
    {
        cLocalization loc;
        const QString key = QStringLiteral("First line%bsecond");

        // setItemA stores \r\n as %b; ItemA returns the stored form, and Item expands it back.
        loc.setItemA(key, QStringLiteral("Erste\r\nZweite"));
        QCOMPARE(loc.ItemA(key), QStringLiteral("Erste%bZweite"));
        QCOMPARE(loc.Item(key), QStringLiteral("Erste\r\nZweite"));
        QVERIFY(loc.Changed);

        loc.Changed = false;
        // Changed stays false because the comparison is made against the stored form, and
        // "Erste%bZweite" equals what the previous call stored.
        loc.setItemA(key, QStringLiteral("Erste%bZweite")); // the same as stored
        QVERIFY(!loc.Changed);

        loc.setItemA(QStringLiteral("Missing"), QString()); // added, nothing changed
        QVERIFY(loc.Exists(QStringLiteral("Missing")));
        QVERIFY(!loc.Changed);

        loc.setItemA(key, QString()); // removes
        QVERIFY(!loc.Exists(key));
        QVERIFY(loc.Changed);
        // After the removal, only the key added with an empty translation remains.
        QCOMPARE(loc.Keys(), QStringList{"Missing"});

        loc.Changed = false;
        // Setting CharSet to its current value 0 and then setting RightToLeft leave Changed false;
        // the different CharSet value 204 is what sets it.
        loc.setCharSet(0);
        loc.setRightToLeft(true);
        QVERIFY(!loc.Changed);
        loc.setCharSet(204);
        QVERIFY(loc.Changed);
        QCOMPARE(loc.CharSet(), 204);
    }

    void languageFileRoundTrip()
    {
        TreeFixture dir;
        cLocalization loc;
        loc.setItemA(QStringLiteral("Plain"), QStringLiteral("Schlicht"));
        loc.setItemA(QStringLiteral("a=b"), QStringLiteral("c=d"));
        loc.setItemA(QStringLiteral("y\u00FF alone"), QStringLiteral("\u00FF"));
        loc.Item(QStringLiteral("%b stays %t")); // empty translation
        loc.setItemA(QStringLiteral("  blanks  "), QStringLiteral("  Leer  "));
        loc.Item(QString());
        loc.setItemA(QStringLiteral("Tab\tinside"), QStringLiteral("x\ty"));
        loc.setItemA(QStringLiteral("lone\nLF"), QStringLiteral("einzeln\nLF"));
        loc.setItemA(QStringLiteral("Case"), QStringLiteral("1"));
        loc.setItemA(QStringLiteral("case"), QStringLiteral("2"));
        loc.setItemA(QStringLiteral("Separator in translation"), QStringLiteral("a\u00FF=b\u00FF="));
        loc.setItemA(QStringLiteral("Line break"), QStringLiteral("Zeile\r\nUmbruch"));
        loc.setCharSet(204);
        loc.setRightToLeft(true);
        // Keys and Items are captured before saving so the reloaded table can be compared to them
        // entry by entry.
        const QStringList keys = loc.Keys();
        const QStringList items = loc.Items();

        const QString path = dir.absolute(QStringLiteral("Test Lang.lng"));
        // Save clears Changed and sets Language to the file name without its extension, but does
        // not add that name to Languages.
        QVERIFY(loc.Save(path));
        QVERIFY(!loc.Changed);
        QCOMPARE(loc.Language(), QStringLiteral("Test Lang"));
        QVERIFY(!loc.Languages().contains(QStringLiteral("Test Lang")));

        const QString text = textOfUtf16File(dir.readFile(QStringLiteral("Test Lang.lng")));
        // The file starts with a head block holding CharSet and RTL, then an empty line, then one
        // line per entry in Keys order: key, sep, stored translation, with lines joined by \r\n.
        QVERIFY2(text.startsWith(QStringLiteral("<head>\r\nCharSet=204\r\nRTL=1\r\n</head>\r\n\r\nPlain") +
                                 sep + QStringLiteral("Schlicht\r\n")),
                 qPrintable(text.left(80)));
        // The last entry has no trailing line break, and its translation keeps %b as stored.
        QVERIFY(text.endsWith(QStringLiteral("Line break") + sep + QStringLiteral("Zeile%bUmbruch")));

        cLocalization other;
        // LoadFile restores keys and translations in the same order, along with CharSet and RTL;
        // it clears Changed and sets Language and CurrentFile from the path.
        QVERIFY(other.LoadFile(path));
        QCOMPARE(other.Keys(), keys);
        QCOMPARE(other.Items(), items);
        QCOMPARE(other.CharSet(), 204);
        QVERIFY(other.RightToLeft());
        QVERIFY(!other.Changed);
        QCOMPARE(other.Language(), QStringLiteral("Test Lang"));
        QCOMPARE(other.CurrentFile(), path);
        QCOMPARE(other.Item(QStringLiteral("Line break")), QStringLiteral("Zeile\r\nUmbruch"));

        // Without entries the file ends with the head.
        cLocalization empty;
        const QString emptyPath = dir.absolute(QStringLiteral("Empty.lng"));
        QVERIFY(empty.Save(emptyPath));
        // With no entries, only the head and its closing \r\n are written, with no empty line
        // after it.
        QCOMPARE(textOfUtf16File(dir.readFile(QStringLiteral("Empty.lng"))),
                 QStringLiteral("<head>\r\nCharSet=0\r\nRTL=0\r\n</head>\r\n"));
        QVERIFY(other.LoadFile(emptyPath));
        QVERIFY(other.Keys().isEmpty());
        QCOMPARE(other.CharSet(), 0);
        QVERIFY(!other.RightToLeft());
    }

    // Before each load, the table holds "old"/"alt", CharSet 7, RTL false and Changed true; the
    // columns give the expected state after LoadFile.
    void loading_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("charSet"); // 7 before the load
        QTest::addColumn<bool>("rightToLeft");

        const QString head = QStringLiteral("<head>\r\nCharSet=161\r\nRTL=0\r\n</head>\r\n\r\n");
        // Head names match ignoring case, and RTL=1 turns right-to-left on.
        QTest::newRow("names in any case") << "<head>\r\nCHARSET=161\r\nrtl=1\r\n</head>\r\n\r\nA" + sep + "a"
                                           << true << QStringList{"A"} << QStringList{"a"} << 161 << true;
        // RTL=2 also counts as on. Unknown names and head lines without '=' are skipped. A missing
        // CharSet leaves the earlier 7, and "A" followed by sep alone yields an empty translation.
        QTest::newRow("head without CharSet")
            << "<head>\r\nRTL=2\r\nOther=x\r\nno equals\r\n</head>\r\n\r\nA" + sep << true << QStringList{"A"}
            << QStringList{""} << 7 << true;
        // A non-numeric CharSet makes LoadFile return false, yet the entries are still loaded;
        // CharSet stays 7 and Language stays empty.
        QTest::newRow("letters as CharSet")
            << "<head>\r\nCharSet=abc\r\n</head>\r\n\r\nA" + sep + "a\r\nB" + sep + "b" << false
            << QStringList{"A", "B"} << QStringList{"a", "b"} << 7 << false;
        QTest::newRow("letters as RTL") << "<head>\r\nRTL=yes\r\n</head>\r\n\r\nA" + sep + "a" << false
                                        << QStringList{"A"} << QStringList{"a"} << 7 << false;
        QTest::newRow("lines without separator")
            << head + "no separator\r\nA=b\r\nJust\u00FF\r\nK" + sep + "x" + sep + "y\r\n</head>" << true
            << QStringList{"K"} << QStringList{"x" + sep + "y"} << 161 << false;
        // A repeated key keeps its first position and takes the translation from its last line.
        QTest::newRow("key met twice") << head + "A" + sep + "1\r\nB" + sep + "2\r\nA" + sep + "3" << true
                                       << QStringList{"A", "B"} << QStringList{"3", "2"} << 161 << false;
        // Translations are stored exactly as read; neither %b nor %1 is touched on load.
        QTest::newRow("translation kept as read") << head + "A" + sep + "x%by %1" << true << QStringList{"A"}
                                                  << QStringList{"x%by %1"} << 161 << false;
        // Without "</head>", every line is read as head: CharSet=5 applies, and the entry line is
        // handled as an unknown head name, so no entries are loaded.
        QTest::newRow("no end of head")
            << "<head>\r\nCharSet=5\r\nA" + sep + "a" << true << QStringList{} << QStringList{} << 5 << false;
        // The first line is not checked for "<head>", and entries may follow "</head>" without an
        // empty line.
        QTest::newRow("first line not examined") << "XXXXXX\r\nCharSet=3\r\n</head>\r\nA" + sep + "a" << true
                                                 << QStringList{"A"} << QStringList{"a"} << 3 << false;
        // An empty file loads successfully, clears the table and leaves CharSet at 7.
        QTest::newRow("empty file") << "" << true << QStringList{} << QStringList{} << 7 << false;
    }

    void loading()
    {
        QFETCH(QString, content);
        QFETCH(bool, ok);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, items);
        QFETCH(int, charSet);
        QFETCH(bool, rightToLeft);

        TreeFixture dir;
        QVERIFY(dir.createFile(QStringLiteral("Lang.lng"), utf16File(content)));
        cLocalization loc;
        loc.setItemA(QStringLiteral("old"), QStringLiteral("alt"));
        loc.setCharSet(7);
        // Changed is forced on so that each row can show that LoadFile clears it, whether or not
        // the load succeeds.
        loc.Changed = true;
        QSignalSpy errors(&loc, &cLocalization::OnError);

        QCOMPARE(loc.LoadFile(dir.absolute(QStringLiteral("Lang.lng"))), ok);
        // The earlier "old" entry never survives: the table afterwards holds only what the file
        // gave, even when LoadFile returns false.
        QCOMPARE(loc.Keys(), keys);
        QCOMPARE(loc.Items(), items);
        QCOMPARE(loc.CharSet(), charSet);
        QCOMPARE(loc.RightToLeft(), rightToLeft);
        QVERIFY(!loc.Changed);
        if (ok) {
            QCOMPARE(loc.Language(), QStringLiteral("Lang"));
            QCOMPARE(errors.count(), 0);
        } else {
            // The failure text is the prefix, \r\n, the full path, then the language name in
            // parentheses.
            const QString message = QStringLiteral("Load: An error occurred while processing the file:\r\n") +
                                    dir.absolute(QStringLiteral("Lang.lng")) + QStringLiteral(" (Lang)");
            QCOMPARE(loc.Language(), QString());
            QCOMPARE(loc.LastError(), message);
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.at(0).at(0).toString(), message);
        }
    }

    // A missing file and an unknown language name both fail without touching the loaded table,
    // Language, CharSet or RTL; each failure emits OnError once.
    void failedLoadKeepsTheTable()
    {
        TreeFixture dir;
        QVERIFY(
            dir.createFile(QStringLiteral("Good.lng"),
                           utf16File("<head>\r\nCharSet=204\r\nRTL=1\r\n</head>\r\n\r\nYes" + sep + "Da")));
        cLocalization loc;
        QVERIFY(loc.LoadFile(dir.absolute(QStringLiteral("Good.lng"))));
        QSignalSpy errors(&loc, &cLocalization::OnError);

        QVERIFY(!loc.LoadFile(dir.absolute(QStringLiteral("Gone.lng"))));
        QVERIFY2(loc.LastError().startsWith(QStringLiteral("cLocalization: ReadTextFileU: ")),
                 qPrintable(loc.LastError()));
        // The message carries detail after the fixed prefix, not just the prefix.
        QVERIFY(loc.LastError().size() > QStringLiteral("cLocalization: ReadTextFileU: ").size());

        QVERIFY(!loc.Load(QStringLiteral("Unknown")));
        QCOMPARE(loc.LastError(), QStringLiteral("Load: Selected language doesn't exist: Unknown"));
        QCOMPARE(errors.count(), 2);

        QCOMPARE(loc.Language(), QStringLiteral("Good"));
        QCOMPARE(loc.Keys(), QStringList{"Yes"});
        QCOMPARE(loc.Item(QStringLiteral("Yes")), QStringLiteral("Da"));
        QCOMPARE(loc.CharSet(), 204);
        QVERIFY(loc.RightToLeft());

        // A later success leaves the last failure's text in place.
        QVERIFY(loc.Load(QStringLiteral("good")));
        QCOMPARE(loc.LastError(), QStringLiteral("Load: Selected language doesn't exist: Unknown"));
    }

    void clearTranslation()
    {
        cLocalization loc;
        loc.setItemA(QStringLiteral("a"), QStringLiteral("b"));
        loc.setCharSet(204);
        loc.setRightToLeft(true);
        TreeFixture dir;
        QVERIFY(loc.Save(dir.absolute(QStringLiteral("Some.lng"))));
        loc.Changed = true;

        // ClearTranslation empties the table and Language and resets CharSet to 0, but leaves
        // RightToLeft and Changed as they were.
        loc.ClearTranslation();
        QCOMPARE(loc.Language(), QString());
        QVERIFY(loc.Keys().isEmpty());
        QCOMPARE(loc.CharSet(), 0);
        QVERIFY(loc.RightToLeft());
        QVERIFY(loc.Changed);
    }

    void failedSaveKeepsTheOldFile()
    {
        TreeFixture dir;
        const QString path = dir.absolute(QStringLiteral("Lang.lng"));
        {
            cLocalization first;
            first.setItemA(QStringLiteral("Yes"), QStringLiteral("Ja"));
            QVERIFY(first.Save(path));
        }
        const QByteArray saved = dir.readFile(QStringLiteral("Lang.lng"));
        cLocalization loc;
        // A 20000-character translation makes the file far larger than the 4096-byte limit set
        // below.
        loc.setItemA(QStringLiteral("Long"), QString(20000, u'x'));

        // A file-size limit makes the write fail part way, for root too.
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 4096;
        // SIGXFSZ is ignored so that exceeding the limit makes the write fail instead of ending
        // the process. The limit and the handler are restored right after Save, before any check
        // can return early.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QSignalSpy errors(&loc, &cLocalization::OnError);
        const bool written = loc.Save(path);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!written);
        // The earlier file must keep its exact bytes, and no leftover file, hidden or not, may
        // remain beside it.
        QCOMPARE(dir.readFile(QStringLiteral("Lang.lng")), saved);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Lang.lng"});
        QVERIFY2(loc.LastError().startsWith(QStringLiteral("cLocalization: WriteTextFileU: ")),
                 qPrintable(loc.LastError()));
        QCOMPARE(errors.count(), 1);
        // A failed save keeps Changed set and does not assign Language.
        QVERIFY(loc.Changed);
        QCOMPARE(loc.Language(), QString());
    }

    void listingLanguages()
    {
        TreeFixture dir;
        const QByteArray file = utf16File("<head>\r\nCharSet=0\r\nRTL=0\r\n</head>\r\n");
        QVERIFY(dir.createFile(QStringLiteral("languages/German.lng"), file));
        QVERIFY(dir.createFile(QStringLiteral("languages/french.LNG"), file));
        QVERIFY(dir.createFile(QStringLiteral("languages/notes.txt")));
        QVERIFY(dir.createFile(QStringLiteral("languages/README")));
        QVERIFY(dir.createDir(QStringLiteral("languages/sub.lng")));
        const QString folder = dir.absolute(QStringLiteral("languages"));

        cLocalization loc;
        QSignalSpy errors(&loc, &cLocalization::OnError);
        // GetFiles resolves a relative folder against the current directory, so the test switches
        // to the fixture directory around the call and switches back before checking.
        const QString here = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const bool listed = loc.GetFiles(QStringLiteral("languages"));
        QDir::setCurrent(here);
        QVERIFY(listed);
        QCOMPARE(loc.Folder(), folder);
        QStringList languages = loc.Languages();
        languages.sort(Qt::CaseInsensitive);
        // Only files ending in .lng are listed, matched ignoring case. The directory "sub.lng" is
        // left out, and names lose their extension.
        QCOMPARE(languages, QStringList({"french", "German"}));

        // Load finds "German" from "GERMAN", but Language keeps the name exactly as passed.
        QVERIFY(loc.Load(QStringLiteral("GERMAN")));
        QCOMPARE(loc.Language(), QStringLiteral("GERMAN"));
        QCOMPARE(loc.CurrentFile(), folder + QStringLiteral("/German.lng"));

        // An empty second argument lists every file whatever its extension, still without the
        // extension.
        QVERIFY(loc.GetFiles(folder, QString()));
        languages = loc.Languages();
        languages.sort(Qt::CaseInsensitive);
        QCOMPARE(languages, QStringList({"french", "German", "notes", "README"}));

        // A missing folder changes nothing.
        QVERIFY(!loc.GetFiles(dir.absolute(QStringLiteral("missing"))));
        QCOMPARE(loc.LastError(),
                 QStringLiteral("GetFiles: The selected language file folder doesn't exist: \r\n") +
                     dir.absolute(QStringLiteral("missing")));
        // The failed call leaves the earlier four names and folder in place.
        QCOMPARE(loc.Languages().size(), 4);
        QCOMPARE(loc.Folder(), folder);
        QCOMPARE(errors.count(), 1);

        // A file loaded by path takes the place of a listed one of the same name.
        QVERIFY(dir.createFile(QStringLiteral("elsewhere/GERMAN.lng"), file));
        QVERIFY(loc.LoadFile(dir.absolute(QStringLiteral("elsewhere/GERMAN.lng"))));
        QCOMPARE(loc.Languages().size(), 4);
        QCOMPARE(loc.CurrentFile(), dir.absolute(QStringLiteral("elsewhere/GERMAN.lng")));

        // ClearFiles empties the list and CurrentFile but keeps Folder.
        loc.ClearFiles();
        QVERIFY(loc.Languages().isEmpty());
        QCOMPARE(loc.Folder(), folder);
        QCOMPARE(loc.CurrentFile(), QString());
    }

    void characterSets()
    {
        cLocalization loc;
        // CharSets returns a reference into loc, so sets shows each reload without being fetched
        // again.
        const Dictionary<qint32> &sets = loc.CharSets();
        QVERIFY(loc.LoadCharSets());
        QCOMPARE(sets.keys(), QStringList({"ANSI", "ARABIC", "BALTIC", "CHINESEBIG5", "DEFAULT", "EE",
                                           "GB2312", "GREEK", "HANGUL", "HEBREW", "OEM", "RUSSIAN",
                                           "SHIFTJIS", "SYMBOL", "THAI", "TURKISH"}));
        QCOMPARE(sets.items(),
                 QList<qint32>({0, 178, 186, 136, 1, 238, 134, 161, 129, 177, 255, 204, 128, 2, 222, 162}));
        // Names in the table match case exactly.
        QVERIFY(!sets.exists(QStringLiteral("ansi")));

        TreeFixture dir;
        // From a file, lines starting with ';' and lines without '=' are skipped, "A=1=2" yields
        // no entry, and "THAI=222,5" stores 222; the default table is replaced.
        QVERIFY(dir.createFile(QStringLiteral("sets.txt"),
                               "; comment=1\r\nTHAI=222,5\r\nno equals\r\nA=1=2\r\n"));
        QVERIFY(loc.LoadCharSets(dir.absolute(QStringLiteral("sets.txt"))));
        QCOMPARE(sets.keys(), QStringList{"THAI"});
        QCOMPARE(sets.item(QStringLiteral("THAI")), 222);

        // A missing file returns false and leaves the table empty rather than keeping the previous
        // one.
        QVERIFY(!loc.LoadCharSets(dir.absolute(QStringLiteral("missing.txt"))));
        QVERIFY(sets.isEmpty());
        QVERIFY(loc.LastError().startsWith(QStringLiteral("cLocalization: ReadTextFileU: ")));

        QVERIFY(dir.createFile(QStringLiteral("bad.txt"), "GREEK=161\r\nX=abc\r\n"));
        // A non-numeric value throws Error 13 instead of returning false.
        QCOMPARE(errorNumberOf([&] { loc.LoadCharSets(dir.absolute(QStringLiteral("bad.txt"))); }), 13);
    }

    void textFiles()
    {
        TreeFixture dir;
        cLocalization loc;
        QSignalSpy errors(&loc, &cLocalization::OnError);
        const QString text = QStringLiteral("Gr\u00FC\u00DFe \u2603\r\nline 2");

        const QString unicodePath = dir.absolute(QStringLiteral("u.txt"));
        // By default WriteTextFileU writes the UTF-16 form that textOfUtf16File decodes; passing 0
        // as the third argument writes plain UTF-8 bytes.
        QVERIFY(loc.WriteTextFileU(unicodePath, text));
        QCOMPARE(textOfUtf16File(dir.readFile(QStringLiteral("u.txt"))), text);
        QCOMPARE(loc.ReadTextFileU(unicodePath), text);

        const QString ansiPath = dir.absolute(QStringLiteral("a.txt"));
        QVERIFY(loc.WriteTextFileU(ansiPath, text, 0));
        QCOMPARE(dir.readFile(QStringLiteral("a.txt")), text.toUtf8());
        QCOMPARE(loc.ReadTextFileU(ansiPath, 0), text);

        QVERIFY(dir.createFile(QStringLiteral("empty.txt")));
        // An empty file reads as an empty string without an error, while a missing file returns
        // readFailure(), a single NUL character, so callers can tell the two apart.
        QCOMPARE(loc.ReadTextFileU(dir.absolute(QStringLiteral("empty.txt"))), QString());
        QCOMPARE(errors.count(), 0);

        QCOMPARE(loc.ReadTextFileU(dir.absolute(QStringLiteral("missing.txt"))),
                 cLocalization::readFailure());
        QCOMPARE(cLocalization::readFailure(), QString(QChar(0)));
        // The failed read does not create the file.
        QVERIFY(!dir.exists(QStringLiteral("missing.txt")));
        QVERIFY(!loc.WriteTextFileU(dir.absolute(QStringLiteral("no/such/folder.txt")), text));
        QVERIFY(loc.LastError().startsWith(QStringLiteral("cLocalization: WriteTextFileU: ")));
        // One error comes from the failed read and one from the failed write, and OnError carries
        // the same text as LastError.
        QCOMPARE(errors.count(), 2);
        QCOMPARE(errors.at(1).at(0).toString(), loc.LastError());
    }
};

ZALTOR_TEST_MAIN(TestLocalization)
#include "tst_localization.moc"
