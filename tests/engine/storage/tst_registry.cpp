/*
 * Tests cRegistry and cFileClass against the file-backed store whose path
 * RegistryStore::defaultFilePath gives. init deletes that file before every test and every data
 * row, so each case starts from an empty store. registryBytes snapshots the raw file, so a test
 * can prove an operation wrote nothing by comparing bytes before and after. The cRegistry cases
 * cover hive-name conversion, typed writes read back by a fresh object, error text with the
 * OnError signal, and deletion of key trees. The cFileClass cases cover verb order, description
 * fallbacks, extension owners with a saved previous owner, the register modes, icons and running
 * commands.
 */
#include "engine/storage/cFileClass.h"
#include "engine/storage/cRegistry.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QFile>
#include <QSignalSpy>

using namespace zaltor;

namespace {

// Program path handed to RegisterExtension; it shows up quoted in the stored command line and is
// the icon when a given icon is rejected.
const QString Executable = QStringLiteral("/opt/zaltor/Zaltor");

// Raw bytes of the store file, or an empty array when the file can't be opened, as before any
// write. Equal snapshots mean nothing was stored.
QByteArray registryBytes()
{
    QFile file(RegistryStore::defaultFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A class with the given verbs, each with a command line.
void makeClass(cFileClass &fileClass, const QString &className, const QStringList &verbs)
{
    // The class name is set first, so the command lines below are stored for this class.
    fileClass.setClassName(className);
    // Each verb gets a quoted program and a quoted %1, e.g. "edit" gives "/usr/bin/edit" "%1" with
    // both parts in quotes.
    for (const QString &verb : verbs)
        fileClass.setCommandPath(verb, QStringLiteral("\"/usr/bin/") + verb + QStringLiteral("\" \"%1\""));
}

} // namespace

// Every slot here runs against its own empty store, because init runs first.
class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and before each data row, so writes from one
    // case never leak into the next.
    void init() { QFile::remove(RegistryStore::defaultFilePath()); }

    // cRegistry

    void longAndShortPaths_data()
    {
        // true selects LongPath, false selects ShortPath.
        QTest::addColumn<bool>("toLong");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // A short hive matches in any case and comes out as the upper-case long name; the rest of
        // the path is kept as written.
        QTest::newRow("hkcu in lower case") << true << "hkcu\\Software\\Test"
                                            << "HKEY_CURRENT_USER\\Software\\Test";
        QTest::newRow("HKLM") << true << "HKLM\\x\\"
                              << "HKEY_LOCAL_MACHINE\\x\\";
        QTest::newRow("HkCr") << true << "HkCr\\.zlp\\"
                              << "HKEY_CLASSES_ROOT\\.zlp\\";
        // LongPath leaves HKU unchanged, as it has no long form here.
        QTest::newRow("HKU has no long form here") << true << "HKU\\S-1\\x"
                                                   << "HKU\\S-1\\x";
        // With no backslash after it, even a known short hive is left unchanged.
        QTest::newRow("bare HKCU") << true << "HKCU"
                                   << "HKCU";
        QTest::newRow("already long") << true << "HKEY_CURRENT_USER\\x"
                                      << "HKEY_CURRENT_USER\\x";
        // HKCUX only starts with HKCU; the hive has to end at a backslash to be converted.
        QTest::newRow("five letters") << true << "HKCUX\\x"
                                      << "HKCUX\\x";
        // ShortPath also matches the long hive in any case and writes the short one in upper case.
        QTest::newRow("hkey_local_machine in lower case") << false << "hkey_local_machine\\Software\\"
                                                          << "HKLM\\Software\\";
        QTest::newRow("current user") << false << "HKEY_CURRENT_USER\\a"
                                      << "HKCU\\a";
        QTest::newRow("classes root") << false << "HKEY_CLASSES_ROOT\\.zlp\\"
                                      << "HKCR\\.zlp\\";
        // HKEY_USERS has no short form here and stays as it is.
        QTest::newRow("users unchanged") << false << "HKEY_USERS\\S-1\\x"
                                         << "HKEY_USERS\\S-1\\x";
        // A bare long hive without a separator is left unchanged, as in the bare HKCU row.
        QTest::newRow("hive without separator") << false << "HKEY_CLASSES_ROOT"
                                                << "HKEY_CLASSES_ROOT";
    }

    void longAndShortPaths()
    {
        QFETCH(bool, toLong);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(toLong ? cRegistry::LongPath(key) : cRegistry::ShortPath(key), expected);
    }

    // The writes happen in an inner scope whose registry object is gone before the reads, so the
    // values must come back from the store and not from the object.
    void writeAndReadBack()
    {
        {
            cRegistry registry;
            // With no type argument the value is written as text and reads back as a QString.
            QVERIFY(registry.WriteA(QStringLiteral("HKCU\\Software\\Test\\Text"), QStringLiteral("value")));
            QVERIFY(registry.WriteA(QStringLiteral("HKCU\\Software\\Test\\Number"), 42, REG_DWORD));
            QVERIFY(registry.WriteA(QStringLiteral("HKCU\\Software\\Test\\Path"), QStringLiteral("%HOME%"),
                                    REG_EXPAND_SZ));
            QVERIFY(registry.WriteA(QStringLiteral("HKCU\\Software\\Test\\List"), QStringList{"a", "b"},
                                    REG_MULTI_SZ));
            // A key path ending in a backslash names the key's unnamed default value, listed as ""
            // by GetValueNames.
            QVERIFY(registry.WriteA(QStringLiteral("HKCU\\Software\\Test\\"), QStringLiteral("default")));
            QVERIFY(registry.LastError().isEmpty());
        }
        cRegistry registry;
        // Long hive and changed case still find the value written as HKCU\Software\Test\Text, so
        // paths match case-insensitively.
        QCOMPARE(registry.Read(QStringLiteral("HKEY_CURRENT_USER\\software\\test\\TEXT")), QVariant("value"));
        // A REG_DWORD comes back as a qint32, so the QVariant type has to match as well as the
        // number.
        QCOMPARE(registry.Read(QStringLiteral("HKCU\\Software\\Test\\Number")), QVariant(qint32(42)));
        // REG_EXPAND_SZ reads back with %HOME% unexpanded.
        QCOMPARE(registry.Read(QStringLiteral("HKCU\\Software\\Test\\Path")), QVariant("%HOME%"));
        QCOMPARE(registry.Read(QStringLiteral("HKCU\\Software\\Test\\List")),
                 QVariant(QStringList{"a", "b"}));
        QCOMPARE(registry.Read(QStringLiteral("HKCU\\Software\\Test\\")), QVariant("default"));
        QVERIFY(registry.Exists(QStringLiteral("HKCU\\Software\\Test\\Number")));
        // Names come back in the order they were written, the default value as an empty string.
        QCOMPARE(registry.GetValueNames(QStringLiteral("HKCU\\Software\\Test\\")),
                 QStringList({"Text", "Number", "Path", "List", ""}));
        // Only direct children are listed: Test, not its values.
        QCOMPARE(registry.GetSubKeys(QStringLiteral("HKCU\\Software")), QStringList{"Test"});
    }

    // operation names the call to make; for WriteA the digits after it are the type number passed
    // to the write.
    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("read")
            << "Read"
            << "HKCU\\Software\\Test\\Missing"
            << "cRegistry: Read: 'HKCU\\Software\\Test\\Missing' The registry value does not exist";
        // Type 9 falls outside the type table.
        QTest::newRow("write, type out of table")
            << "WriteA9"
            << "HKCU\\Software\\Test\\New"
            << "cRegistry: WriteA: 'HKCU\\Software\\Test\\New' Subscript out of range";
        // Type 6 is reported as REG_LINK, which the store can't hold.
        QTest::newRow("write, type the store lacks")
            << "WriteA6"
            << "HKCU\\Software\\Test\\New"
            << "cRegistry: WriteA: 'HKCU\\Software\\Test\\New' Unsupported registry value type REG_LINK";
        // HKU is refused as a root for writing.
        QTest::newRow("write, bad root") << "WriteA0"
                                         << "HKU\\x\\v"
                                         << "cRegistry: WriteA: 'HKU\\x\\v' Invalid root in registry key";
        QTest::newRow("delete missing value")
            << "Delete"
            << "HKCU\\Software\\Test\\Missing"
            << "cRegistry: Delete: 'HKCU\\Software\\Test\\Missing' The registry value does not exist";
        QTest::newRow("delete missing key")
            << "Delete"
            << "HKCU\\Software\\Gone\\"
            << "cRegistry: Delete: 'HKCU\\Software\\Gone\\' The registry key does not exist";
        // The forced deletion never removes a hive; the message names the key in its long form.
        QTest::newRow("delete a hive") << "Delete"
                                       << "HKCR\\"
                                       << "cRegistry: Delete: 'HKEY_CLASSES_ROOT\\'  Error forcing deletion";
        // The listing calls use another message form, with the key quoted after "Error accessing
        // key".
        QTest::newRow("subkeys of a missing key")
            << "GetSubKeys"
            << "HKCU\\Software\\Gone\\"
            << "cRegistry: GetSubKeys: Error accessing key 'HKCU\\Software\\Gone\\'";
        QTest::newRow("value names of a missing key")
            << "GetValueNames"
            << "HKCU\\Gone"
            << "cRegistry: GetValueNames: Error accessing key 'HKCU\\Gone'";
    }

    // Seeds one value and one HKCR class first, so the store file exists and the hive-deletion row
    // has a subkey to refuse over.
    void failuresAreReported()
    {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        QFETCH(QString, message);
        cRegistry registry;
        QVERIFY(registry.WriteA(QStringLiteral("HKCU\\Software\\Test\\Value"), 1));
        QVERIFY(registry.WriteA(QStringLiteral("HKCR\\Some.Class\\"), QStringLiteral("kept")));
        const QByteArray before = registryBytes();
        // The spy is made after the seeding writes, so only signals from the failing call are
        // counted.
        QSignalSpy spy(&registry, &cRegistry::OnError);
        if (operation == u"Read") {
            QVERIFY(!registry.Read(key).isValid());
        } else if (operation.startsWith(u"WriteA")) {
            // mid(6) drops "WriteA", so "WriteA9" passes type 9 and "WriteA0" passes type 0.
            QVERIFY(!registry.WriteA(key, QStringLiteral("x"), operation.mid(6).toInt()));
        } else if (operation == u"Delete") {
            QVERIFY(!registry.Delete(key));
        } else if (operation == u"GetSubKeys") {
            QVERIFY(registry.GetSubKeys(key).isEmpty());
        } else {
            QVERIFY(registry.GetValueNames(key).isEmpty());
        }
        // The same text lands in LastError and in the single OnError signal.
        QCOMPARE(registry.LastError(), message);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), message);
        QCOMPARE(registryBytes(), before); // a failure changes nothing
    }

    // Exists reports a missing value by returning false, with no signal and no change to
    // LastError; a successful write does not clear an earlier error either.
    void existsRecordsNothing()
    {
        cRegistry registry;
        // Read on a missing value leaves an error in LastError for the later checks to compare
        // against.
        registry.Read(QStringLiteral("HKCU\\Missing\\First"));
        const QString first = registry.LastError();
        QSignalSpy spy(&registry, &cRegistry::OnError);
        QVERIFY(!registry.Exists(QStringLiteral("HKCU\\Missing\\Value")));
        QVERIFY(registry.WriteA(QStringLiteral("HKCU\\Present\\Value"), 1));
        QVERIFY(registry.Exists(QStringLiteral("HKCU\\Present\\Value")));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(registry.LastError(), first); // success does not clear it either
    }

    // Test.Classic shares the prefix Test.Class, so this checks that deleting one key leaves a
    // sibling whose name merely starts the same.
    void deleteRemovesKeyTrees()
    {
        cRegistry registry;
        QVERIFY(registry.WriteA(QStringLiteral("HKCR\\Test.Class\\"), QStringLiteral("Test class")));
        QVERIFY(
            registry.WriteA(QStringLiteral("HKCR\\Test.Class\\shell\\open\\command\\"), QStringLiteral("x")));
        QVERIFY(registry.WriteA(QStringLiteral("HKCR\\Test.Classic\\"), QStringLiteral("sibling")));
        QVERIFY(registry.WriteA(QStringLiteral("HKCR\\Leaf\\v"), 1));
        QSignalSpy spy(&registry, &cRegistry::OnError);

        QVERIFY(registry.Delete(QStringLiteral("HKCR\\Test.Class\\"))); // has subkeys: forced
        QVERIFY(!registry.Exists(QStringLiteral("HKCR\\Test.Class\\")));
        QVERIFY(registry.Delete(QStringLiteral("HKCR\\Leaf\\"))); // no subkeys: plain
        QCOMPARE(spy.count(), 0);
        // Only the sibling is left under HKCR; Leaf went with its value.
        QCOMPARE(registry.GetSubKeys(QStringLiteral("HKCR\\")), QStringList{"Test.Classic"});
    }

    // Sub holds a value but no subkeys, and Empty holds a subkey but no values; both listings come
    // back empty without counting as errors.
    void listsWithoutEntriesAreNoFailure()
    {
        cRegistry registry;
        QVERIFY(registry.WriteA(QStringLiteral("HKCU\\Software\\Empty\\Sub\\v"), 1));
        QSignalSpy spy(&registry, &cRegistry::OnError);
        QVERIFY(registry.GetSubKeys(QStringLiteral("HKCU\\Software\\Empty\\Sub\\")).isEmpty());
        QVERIFY(registry.GetValueNames(QStringLiteral("HKCU\\Software\\Empty\\")).isEmpty());
        QCOMPARE(spy.count(), 0);
        QVERIFY(registry.LastError().isEmpty());
    }

    // cFileClass

    void commandNamesDefaultFirst_data()
    {
        // GetCommandNames puts the default verb first and keeps the others in their stored order.
        QTest::addColumn<QStringList>("verbs");
        QTest::addColumn<QString>("defaultVerb");
        QTest::addColumn<QStringList>("expected");
        const QStringList verbs{"edit", "open", "print"};
        // With no default set, open is moved to the front when the class has it.
        QTest::newRow("no default: open") << verbs << "" << QStringList({"open", "edit", "print"});
        QTest::newRow("print") << verbs << "print" << QStringList({"print", "open", "edit"});
        // The default matches a verb in any case, and the name comes back in the verb's own case.
        QTest::newRow("case of the default") << verbs << "OPEN" << QStringList({"open", "edit", "print"});
        QTest::newRow("first already") << verbs << "edit" << verbs;
        // A default that names no verb leaves the stored order as it is.
        QTest::newRow("default not a verb") << verbs << "play" << verbs;
        // A class with no verbs gives an empty list and no error.
        QTest::newRow("no shell key") << QStringList() << "" << QStringList();
    }

    void commandNamesDefaultFirst()
    {
        QFETCH(QStringList, verbs);
        QFETCH(QString, defaultVerb);
        QFETCH(QStringList, expected);
        cFileClass fileClass;
        makeClass(fileClass, QStringLiteral("Test.Class"), verbs);
        // Gives the class a description even when verbs is empty, as in the no shell key row.
        fileClass.setDescription(QStringLiteral("Test"));
        if (!defaultVerb.isEmpty())
            fileClass.setDefaultCommand(defaultVerb);
        // Made after the setup, so the spy counts only signals from GetCommandNames.
        QSignalSpy spy(&fileClass, &cFileClass::OnError);
        QCOMPARE(fileClass.GetCommandNames(), expected);
        QCOMPARE(spy.count(), 0);
    }

    // CommandDescription takes the verb's own description first, then its alias, then the verb
    // name itself.
    void commandDescriptionFallsBack()
    {
        cFileClass fileClass;
        makeClass(fileClass, QStringLiteral("Test.Class"), {"open", "edit"});
        fileClass.setCommandDescription(QStringLiteral("edit"), QStringLiteral("Edit with care"));
        fileClass.Aliases()->add(QStringLiteral("open"), QStringLiteral("Open it"));
        fileClass.Aliases()->add(QStringLiteral("edit"), QStringLiteral("Edit it"));
        QSignalSpy spy(&fileClass, &cFileClass::OnError);
        QCOMPARE(fileClass.CommandDescription(QStringLiteral("edit")), QStringLiteral("Edit with care"));
        QCOMPARE(fileClass.CommandDescription(QStringLiteral("open")), QStringLiteral("Open it"));
        QCOMPARE(fileClass.CommandDescription(QStringLiteral("Open")), QStringLiteral("Open")); // exact keys
        QCOMPARE(fileClass.CommandDescription(QStringLiteral("play")), QStringLiteral("play"));
        QCOMPARE(spy.count(), 0);

        // RemoveCommand is true only when there was a command to remove; the second call finds
        // none.
        QVERIFY(fileClass.RemoveCommand(QStringLiteral("edit")));
        QVERIFY(!fileClass.RemoveCommand(QStringLiteral("edit")));
        QCOMPARE(fileClass.GetCommandNames(), QStringList{"open"});
    }

    // The second argument of setClassOf decides whether the extension's current owner is saved,
    // and ClassOf with true reads that saved owner back.
    void classOfKeepsPreviousOwner()
    {
        cFileClass fileClass;
        const QString ext = QStringLiteral("tst");
        // Without saving, B.Class becomes the owner and nothing is kept as a previous owner.
        fileClass.setClassOf(ext, false, QStringLiteral("B.Class"));
        QCOMPARE(fileClass.ClassOf(ext), QStringLiteral("B.Class"));
        QVERIFY(fileClass.ClassOf(ext, true).isEmpty());

        fileClass.setClassOf(ext, true, QStringLiteral("A.Class"));
        QCOMPARE(fileClass.ClassOf(ext), QStringLiteral("A.Class"));
        QCOMPARE(fileClass.ClassOf(ext, true), QStringLiteral("B.Class"));

        // Setting the owner it already has does not overwrite the saved B.Class with A.Class.
        fileClass.setClassOf(ext, true, QStringLiteral("A.Class")); // the backup stays
        QCOMPARE(fileClass.ClassOf(ext, true), QStringLiteral("B.Class"));

        // An empty class with saving on puts the saved owner back and drops the saved copy,
        // leaving only the default value.
        fileClass.setClassOf(ext, true, QString()); // gives B back
        QCOMPARE(fileClass.ClassOf(ext), QStringLiteral("B.Class"));
        QCOMPARE(fileClass.mobjRegistry()->GetValueNames(QStringLiteral("HKCR\\.tst\\")), QStringList{""});

        // With nothing saved, the empty class removes the extension key entirely.
        fileClass.setClassOf(ext, true, QString()); // nothing saved: the extension goes
        QVERIFY(!fileClass.mobjRegistry()->Exists(QStringLiteral("HKCR\\.tst\\")));
        QVERIFY(fileClass.LastError().isEmpty());
    }

    // The first object registers in an inner scope and is destroyed; the second one can only see
    // what reached the store.
    void registerOverPreviousClassAndUnregister()
    {
        test::TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("project.png"), "png"));
        {
            cFileClass fileClass;
            fileClass.setClassOf(QStringLiteral("tst"), false, QStringLiteral("Other.Class"));
            // Other.Class already owns tst, so registering saves it as the previous owner.
            fileClass.RegisterExtension(QStringLiteral("Test.Project"), QStringLiteral("tst"),
                                        ExtensionRegister, QStringLiteral("open"), true,
                                        QStringLiteral("Test Project File"),
                                        tree.absolute(QStringLiteral("project.png")), Executable);
            QVERIFY2(fileClass.LastError().isEmpty(), qPrintable(fileClass.LastError()));
        }
        cFileClass fileClass; // a fresh object sees what the first one stored
        fileClass.setClassName(QStringLiteral("Test.Project"));
        QVERIFY(fileClass.Exists());
        QCOMPARE(fileClass.Description(), QStringLiteral("Test Project File"));
        QCOMPARE(fileClass.Icon(), tree.absolute(QStringLiteral("project.png")));
        // The open command line is built from Executable, quoted, followed by a quoted %1.
        QCOMPARE(fileClass.CommandPath(QStringLiteral("open")),
                 QStringLiteral("\"/opt/zaltor/Zaltor\" \"%1\""));
        QCOMPARE(fileClass.DefaultCommand(), QStringLiteral("open"));
        QCOMPARE(fileClass.ClassOf(QStringLiteral("tst")), QStringLiteral("Test.Project"));
        QCOMPARE(fileClass.ClassOf(QStringLiteral("tst"), true), QStringLiteral("Other.Class"));

        // Unregistering removes the class key, gives tst back to Other.Class and clears the saved
        // owner.
        fileClass.RegisterExtension(QStringLiteral("Test.Project"), QStringLiteral("tst"),
                                    ExtensionUnregister);
        QVERIFY2(fileClass.LastError().isEmpty(), qPrintable(fileClass.LastError()));
        QVERIFY(!fileClass.Exists());
        QVERIFY(!fileClass.mobjRegistry()->GetSubKeys(QStringLiteral("HKCR\\")).contains(u"Test.Project"));
        QCOMPARE(fileClass.ClassOf(QStringLiteral("tst")), QStringLiteral("Other.Class"));
        QVERIFY(fileClass.ClassOf(QStringLiteral("tst"), true).isEmpty());
    }

    // In evaluate mode an existing class stays untouched, even with a new description, program and
    // a third owner on the extension.
    void evaluateLeavesAnExistingClassAlone()
    {
        cFileClass fileClass;
        fileClass.setClassOf(QStringLiteral("tst"), false, QStringLiteral("Other.Class"));
        fileClass.RegisterExtension(QStringLiteral("Test.Project"), QStringLiteral("tst"), ExtensionRegister,
                                    QStringLiteral("open"), true, QStringLiteral("Old"), QString(),
                                    Executable);
        fileClass.setClassOf(QStringLiteral("tst"), false, QStringLiteral("Third.Class"));
        const QByteArray before = registryBytes();
        fileClass.RegisterExtension(QStringLiteral("Test.Project"), QStringLiteral("tst"), ExtensionEvaluate,
                                    QStringLiteral("open"), true, QStringLiteral("New"), QString(),
                                    QStringLiteral("/elsewhere"));
        // Identical bytes show the evaluate call wrote nothing.
        QCOMPARE(registryBytes(), before);
    }

    // Evaluate mode creates a class that does not exist yet but leaves an extension another class
    // owns where it is, without saving anything.
    void evaluateNewClassLeavesABoundExtension()
    {
        cFileClass fileClass;
        fileClass.setClassOf(QStringLiteral("tst"), false, QStringLiteral("Other.Class"));
        fileClass.RegisterExtension(QStringLiteral("Test.Project"), QStringLiteral("tst"), ExtensionEvaluate,
                                    QStringLiteral("open"), true, QStringLiteral("Test Project File"),
                                    QString(), Executable);
        QCOMPARE(fileClass.ClassName(), QStringLiteral("Test.Project"));
        QVERIFY(fileClass.Exists());
        QCOMPARE(fileClass.Description(), QStringLiteral("Test Project File"));
        QCOMPARE(fileClass.ClassOf(QStringLiteral("tst")), QStringLiteral("Other.Class"));
        QVERIFY(fileClass.ClassOf(QStringLiteral("tst"), true).isEmpty());

        // An extension without owner is bound.
        fileClass.RegisterExtension(QStringLiteral("Free.Project"), QStringLiteral("free"), ExtensionEvaluate,
                                    QStringLiteral("open"), false, QString(), QString(), Executable);
        QCOMPARE(fileClass.ClassOf(QStringLiteral("free")), QStringLiteral("Free.Project"));
        // Registered with false after the verb, the class has no default command.
        QVERIFY(fileClass.DefaultCommand().isEmpty());
    }

    // The icon is kept only when it names an existing file; a missing file or a folder gives
    // Executable as the icon.
    void iconFallsBackToExecutable_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("kept");
        QTest::newRow("existing file") << "zlproject.ico" << true;
        QTest::newRow("missing file") << "missing.ico" << false;
        QTest::newRow("folder") << "folder" << false;
    }

    void iconFallsBackToExecutable()
    {
        QFETCH(QString, icon);
        QFETCH(bool, kept);
        test::TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("zlproject.ico"), "ico"));
        QVERIFY(tree.createDir(QStringLiteral("folder")));
        const QString iconPath = tree.absolute(icon);
        cFileClass fileClass;
        fileClass.RegisterExtension(QStringLiteral("Test.Project"), QStringLiteral("tst"), ExtensionRegister,
                                    QStringLiteral("open"), false, QString(), iconPath, Executable);
        QCOMPARE(fileClass.Icon(), kept ? iconPath : Executable);
    }

    // Reading ClassID twice leaves the store bytes unchanged, so the getter writes nothing.
    void classIdReadChangesNothing()
    {
        cFileClass fileClass;
        fileClass.setClassName(QStringLiteral("Test.Class"));
        fileClass.setClassID(QStringLiteral("{12345678-1234-1234-1234-123456789ABC}"));
        const QByteArray before = registryBytes();
        QCOMPARE(fileClass.ClassID(), QStringLiteral("{12345678-1234-1234-1234-123456789ABC}"));
        QCOMPARE(fileClass.ClassID(), QStringLiteral("{12345678-1234-1234-1234-123456789ABC}"));
        QCOMPARE(registryBytes(), before);
    }

    // Lookups that expect to find nothing return empty values or fallbacks silently, while
    // Description reports a missing class key.
    void registryErrorsPassThroughUnlessQuiet()
    {
        cFileClass fileClass;
        fileClass.setClassName(QStringLiteral("Missing.Class"));
        QSignalSpy spy(&fileClass, &cFileClass::OnError);

        // Lookups that expect to find nothing stay quiet.
        QVERIFY(fileClass.GetCommandNames().isEmpty());
        QVERIFY(fileClass.CommandPath(QStringLiteral("open")).isEmpty());
        QCOMPARE(fileClass.CommandDescription(QStringLiteral("open")), QStringLiteral("open"));
        QVERIFY(fileClass.ClassOf(QStringLiteral("none")).isEmpty());
        QVERIFY(fileClass.ClassOf(QStringLiteral("none"), true).isEmpty());
        QCOMPARE(spy.count(), 0);
        QVERIFY(fileClass.LastError().isEmpty());

        // The message comes from cRegistry with a cFileClass prefix, and names the key with its
        // hive in long form.
        QVERIFY(fileClass.Description().isEmpty());
        const QString message =
            QStringLiteral("cFileClass: cRegistry: Read: 'HKEY_CLASSES_ROOT\\Missing.Class\\' "
                           "The registry key does not exist");
        QCOMPARE(fileClass.LastError(), message);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), message);
    }

    // With an empty class name, Delete and setDescription write nothing, but an error is recorded.
    void emptyClassNameDeletesNothing()
    {
        cFileClass fileClass;
        makeClass(fileClass, QStringLiteral("Kept.Class"), {"open"});
        fileClass.setClassOf(QStringLiteral("kpt"), false, QStringLiteral("Kept.Class"));
        const QByteArray before = registryBytes();
        fileClass.setClassName(QString());
        fileClass.Delete();
        fileClass.setDescription(QStringLiteral("nowhere"));
        QCOMPARE(registryBytes(), before);
        QVERIFY(!fileClass.LastError().isEmpty());
    }

    // After setMobjRegistry, errors from the old registry no longer reach the class, while the new
    // one's errors are forwarded with a cFileClass prefix.
    void replacedRegistryCarriesTheErrors()
    {
        cFileClass fileClass;
        auto previous = fileClass.mobjRegistry();
        auto replacement = std::make_shared<cRegistry>();
        fileClass.setMobjRegistry(replacement);
        QCOMPARE(fileClass.mobjRegistry(), replacement);
        QSignalSpy spy(&fileClass, &cFileClass::OnError);
        previous->Read(QStringLiteral("HKCU\\Missing\\v"));
        QCOMPARE(spy.count(), 0);
        replacement->Read(QStringLiteral("HKCU\\Missing\\v"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(fileClass.LastError(), QStringLiteral("cFileClass: ") + replacement->LastError());
    }

    // ExecuteCommand finds the type from the file's extension, not from the object's current class
    // name; /bin/true as the program lets the open verb succeed.
    void executeCommandUsesTheFilesOwnType()
    {
        test::TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("a b.tst"), "data"));
        QVERIFY(tree.createFile(QStringLiteral("plain"), "data"));
        const QString file = tree.absolute(QStringLiteral("a b.tst"));
        cFileClass fileClass;
        fileClass.RegisterExtension(QStringLiteral("Test.Project"), QStringLiteral("tst"), ExtensionRegister,
                                    QStringLiteral("open"), true, QString(), QString(),
                                    QStringLiteral("/bin/true"));
        fileClass.setCommandPath(QStringLiteral("edit"), QStringLiteral("\"/nonexistent/program\" \"%1\""));
        fileClass.setCommandPath(QStringLiteral("empty"), QStringLiteral("\"\" \"%1\""));

        fileClass.setClassName(QStringLiteral("Unrelated.Class")); // plays no part
        QVERIFY(fileClass.ExecuteCommand(QStringLiteral("open"), file, 1));
        // The verb matches in any case.
        QVERIFY(fileClass.ExecuteCommand(QStringLiteral("OPEN"), file, 1));
        QVERIFY(!fileClass.ExecuteCommand(QStringLiteral("print"), file, 1)); // the type has no such verb
        QVERIFY(!fileClass.ExecuteCommand(QStringLiteral("edit"), file, 1));  // its program is missing
        // A command whose program path is empty fails.
        QVERIFY(!fileClass.ExecuteCommand(QStringLiteral("empty"), file, 1));
        // A file that does not exist fails even with a valid verb.
        QVERIFY(
            !fileClass.ExecuteCommand(QStringLiteral("open"), tree.absolute(QStringLiteral("gone.tst")), 1));
        // A file without an extension has no type, so no verb is found.
        QVERIFY(
            !fileClass.ExecuteCommand(QStringLiteral("print"), tree.absolute(QStringLiteral("plain")), 1));
    }
};

ZALTOR_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
