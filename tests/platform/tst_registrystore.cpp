/*
 * Tests for a registry stored in a text file: each case writes values through one RegistryStore
 * and usually reads them through a second instance on the same file, so only what reached the disk
 * counts. Every slot gets a fresh temporary folder from init(), so no file outlives its case; the
 * one exception is the test of the default path, which lives outside that folder and cleans up
 * after itself. The helpers turn store failures into empty results or test failures, so the cases
 * can compare values directly.
 */
#include "platform/RegistryStore.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace zaltor;

class TestRegistryStore : public QObject
{
    Q_OBJECT

private:
    // Replaced before every test slot, so each case starts with no registry file and no config
    // folders under it.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Nests the file two folders deep; nothing creates config/Zaltor beforehand, so cases that
    // write here without mkpath depend on the store making the folders itself.
    QString filePath() const { return m_dir->filePath(QStringLiteral("config/Zaltor/registry.ini")); }

    // Gives an empty array when the file is missing or cannot be opened, so a before/after
    // comparison still works when no file exists yet.
    QByteArray fileBytes() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The owner, group and other bits.
    static QFileDevice::Permissions modeOf(const QString &path)
    {
        return QFileInfo(path).permissions() & QFileDevice::Permissions::fromInt(0x7077);
    }

    // Folds any failure into an invalid QVariant and drops the error text, so comparing the result
    // with an expected value fails on a missing key or value as well as on a wrong one.
    static QVariant readBack(const RegistryStore &store, const QString &path)
    {
        QVariant value;
        QString error;
        return store.read(path, value, error) ? value : QVariant();
    }

    // QVERIFY2 only returns from this helper, so a failed write is recorded but the calling test
    // keeps running into its next steps.
    static void write(RegistryStore &store, const QString &path, const QVariant &value,
                      const QString &typeName = QString())
    {
        QString error;
        QVERIFY2(store.write(path, value, typeName, error), qPrintable(error));
    }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // This path comes from the environment rather than from m_dir, so the file is removed at the
    // end to keep it from leaking into later runs; the folder must end up owner-only with search
    // permission, the file owner read/write only.
    void defaultFileIsPrivateInConfigFolder()
    {
        const QString expected =
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Zaltor/registry.ini");
        QCOMPARE(RegistryStore::defaultFilePath(), expected);
        RegistryStore store;
        QCOMPARE(store.filePath(), expected);
        write(store, QStringLiteral("HKCU\\Software\\Test\\v"), QStringLiteral("x"));
        QCOMPARE(modeOf(expected), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(modeOf(QFileInfo(expected).absolutePath()),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(QFile::remove(expected));
    }

    // The file already exists with group and other read bits set, so the check shows that a write
    // leaves it owner read/write only instead of keeping the looser mode.
    void replacedFileStaysPrivate()
    {
        QVERIFY(QDir().mkpath(QFileInfo(filePath()).absolutePath()));
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        RegistryStore store(filePath());
        write(store, QStringLiteral("HKCU\\v"), 1);
        QCOMPARE(modeOf(filePath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // An empty type name lets the store infer the type from the variant: text stays text, an int
    // becomes a 32-bit dword, bytes stay bytes and a list stays a list.
    void valuesSurviveAnotherInstance_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QVariant>("expected");

        const QString awkward = QStringLiteral(" line1\r\nline2\t%41 \"q\";[x]=\\ \u00fc\U0001F600 ");
        QTest::newRow("text") << "HKCU\\Software\\Test\\Name" << QVariant(awkward) << "REG_SZ"
                              << QVariant(awkward);
        QTest::newRow("empty text") << "HKCU\\Software\\Test\\Name" << QVariant(QString()) << "REG_SZ"
                                    << QVariant(QString());
        // Under REG_SZ the number 42 is stored and read back as the text "42", not as a number.
        QTest::newRow("number as text") << "HKCU\\T\\n" << QVariant(42) << "REG_SZ" << QVariant("42");
        QTest::newRow("expandable text")
            << "HKLM\\T\\e" << QVariant("%HOME%/x") << "REG_EXPAND_SZ" << QVariant("%HOME%/x");
        QTest::newRow("dword") << "HKCR\\T\\d" << QVariant(42) << "REG_DWORD" << QVariant(qint32(42));
        // The blanks around " 7 " are accepted, and the value reads back as the number 7.
        QTest::newRow("dword from text")
            << "HKCR\\T\\d" << QVariant(" 7 ") << "REG_DWORD" << QVariant(qint32(7));
        // 0xFFFFFFFF (4294967295) is accepted, keeps all 32 bits and reads back signed as -1.
        QTest::newRow("dword, all bits")
            << "HKCR\\T\\d" << QVariant(0xFFFFFFFFu) << "REG_DWORD" << QVariant(qint32(-1));
        QTest::newRow("dword, negative")
            << "HKCR\\T\\d" << QVariant(-5) << "REG_DWORD" << QVariant(qint32(-5));
        const QByteArray bytes("\x00\x01\xFF;%", 5);
        QTest::newRow("binary") << "HKEY_USERS\\T\\b" << QVariant(bytes) << "REG_BINARY" << QVariant(bytes);
        QTest::newRow("no bytes") << "HKEY_USERS\\T\\b" << QVariant(QByteArray()) << "REG_BINARY"
                                  << QVariant(QByteArray());
        const QStringList items{"a", "", "b;c", "%", "d\ne"};
        QTest::newRow("text list") << "HKCU\\T\\m" << QVariant(items) << "REG_MULTI_SZ" << QVariant(items);
        QTest::newRow("empty list") << "HKCU\\T\\m" << QVariant(QStringList()) << "REG_MULTI_SZ"
                                    << QVariant(QStringList());
        QTest::newRow("one empty item") << "HKCU\\T\\m" << QVariant(QStringList{QString()}) << "REG_MULTI_SZ"
                                        << QVariant(QStringList{QString()});
        QTest::newRow("type of a text") << "HKCU\\T\\v" << QVariant("t") << "" << QVariant("t");
        QTest::newRow("type of a number") << "HKCU\\T\\v" << QVariant(9) << "" << QVariant(qint32(9));
        QTest::newRow("type of bytes") << "HKCU\\T\\v" << QVariant(bytes) << "" << QVariant(bytes);
        QTest::newRow("type of a list") << "HKCU\\T\\v" << QVariant(items) << "" << QVariant(items);
        // A path ending in a backslash names the key's default value rather than a value with a
        // name.
        QTest::newRow("default value")
            << "HKCU\\Software\\Test\\" << QVariant("d") << "REG_SZ" << QVariant("d");
        QTest::newRow("hive's own value") << "HKCU\\v" << QVariant("h") << "REG_SZ" << QVariant("h");
        // Quotes, brackets, equals signs, percent signs, semicolons and @ in names must all
        // survive being written to and read back from the file.
        QTest::newRow("odd value name")
            << "HKCU\\T\\a=b \"q\" [1]%20;@" << QVariant("o") << "REG_SZ" << QVariant("o");
        QTest::newRow("odd key names")
            << "HKCU\\[x]\\a=b\\%20\\\"@\"\\ sp \\v" << QVariant("k") << "REG_SZ" << QVariant("k");
    }

    // The type is checked on its own first, so a value that compares equal but comes back as
    // another type, such as text where a dword was meant, still fails.
    void valuesSurviveAnotherInstance()
    {
        QFETCH(QString, path);
        QFETCH(QVariant, value);
        QFETCH(QString, typeName);
        QFETCH(QVariant, expected);
        RegistryStore first(filePath());
        write(first, path, value, typeName);
        const RegistryStore second(filePath());
        const QVariant read = readBack(second, path);
        QCOMPARE(read.typeId(), expected.typeId());
        QCOMPARE(read, expected);
    }

    // The second write reaches the same value through a differently cased path and replaces it,
    // yet the listings show the spelling of the first write, "MyApp" and "Name".
    void namesKeepCaseAndMatchWithoutIt()
    {
        RegistryStore store(filePath());
        write(store, QStringLiteral("HKCU\\Software\\MyApp\\Name"), QStringLiteral("a"));
        write(store, QStringLiteral("hkey_current_user\\SOFTWARE\\myapp\\NAME"), QStringLiteral("b"));
        write(store, QStringLiteral("HKCR\\Cls\\v"), QStringLiteral("c"));

        const RegistryStore other(filePath());
        QStringList names;
        QString error;
        QVERIFY(other.subKeys(QStringLiteral("HKEY_CURRENT_USER\\Software"), names, error));
        QCOMPARE(names, QStringList{"MyApp"});
        QVERIFY(other.valueNames(QStringLiteral("HKEY_CURRENT_USER\\software\\MYAPP"), names, error));
        QCOMPARE(names, QStringList{"Name"});
        QCOMPARE(readBack(other, QStringLiteral("Hkcu\\software\\MYAPP\\name")), QVariant("b"));
        QCOMPARE(readBack(other, QStringLiteral("HKEY_CLASSES_ROOT\\cls\\V")), QVariant("c"));
    }

    // Writing an empty text to "Root\b\" creates key b with just a default value, and "c\sub\v"
    // creates c without any value of its own.
    void listing()
    {
        RegistryStore store(filePath());
        write(store, QStringLiteral("HKCU\\Root\\b\\"), QString());
        write(store, QStringLiteral("HKCU\\Root\\A\\"), QString());
        write(store, QStringLiteral("HKCU\\Root\\c\\sub\\v"), 0);
        write(store, QStringLiteral("HKCU\\Root\\z"), 1);
        write(store, QStringLiteral("HKCU\\Root\\"), QStringLiteral("default"));
        write(store, QStringLiteral("HKCU\\Root\\a"), 2);

        QStringList names;
        QString error;
        QVERIFY(store.subKeys(QStringLiteral("HKEY_CURRENT_USER\\Root"), names, error));
        // The keys were written as b, A, c but are listed as A, b, c, so subkeys do not come back
        // in the order they were written.
        QCOMPARE(names, QStringList({"A", "b", "c"}));
        QVERIFY(store.valueNames(QStringLiteral("HKEY_CURRENT_USER\\Root"), names, error));
        QCOMPARE(names, QStringList({"z", "", "a"})); // the default value as the empty name

        // A key without subkeys or values lists nothing, and that is no failure.
        QVERIFY(store.subKeys(QStringLiteral("HKEY_CURRENT_USER\\Root\\c\\sub"), names, error));
        QVERIFY(names.isEmpty());
        // Key c has a subkey but no values of its own, so its value list is empty and the call
        // still succeeds.
        QVERIFY(store.valueNames(QStringLiteral("HKEY_CURRENT_USER\\Root\\c"), names, error));
        QVERIFY(names.isEmpty());
        QVERIFY(store.subKeys(QStringLiteral("HKEY_CURRENT_USER"), names, error));
        QCOMPARE(names, QStringList{"Root"});

        // Listing a missing key fails, unlike listing an existing key that happens to be empty.
        QVERIFY(!store.subKeys(QStringLiteral("HKEY_CURRENT_USER\\Missing"), names, error));
        QCOMPARE(error, QStringLiteral("The registry key does not exist"));
        QVERIFY(!store.valueNames(QStringLiteral("HKEY_CURRENT_USER\\Missing"), names, error));
        // Key handles know the long hive names only.
        QVERIFY(!store.subKeys(QStringLiteral("HKCU\\Root"), names, error));
        QCOMPARE(error, QStringLiteral("Invalid root in registry key"));
    }

    // The key exists only because a named value was written under it; its default value was never
    // set, yet reading it succeeds.
    void defaultValueOfAKey()
    {
        RegistryStore store(filePath());
        write(store, QStringLiteral("HKCU\\Key\\named"), 1);
        QVariant value;
        QString error;
        QVERIFY(store.read(QStringLiteral("HKCU\\Key\\"), value, error)); // never set: empty text
        QCOMPARE(value, QVariant(QString()));
        // These two errors tell a missing key apart from an existing key that lacks the named
        // value.
        QVERIFY(!store.read(QStringLiteral("HKCU\\Other\\"), value, error));
        QCOMPARE(error, QStringLiteral("The registry key does not exist"));
        QVERIFY(!store.read(QStringLiteral("HKCU\\Key\\missing"), value, error));
        QCOMPARE(error, QStringLiteral("The registry value does not exist"));
    }

    void removing()
    {
        RegistryStore store(filePath());
        write(store, QStringLiteral("HKCU\\A\\B\\v"), 1);
        write(store, QStringLiteral("HKCU\\A\\B\\"), QStringLiteral("d"));
        write(store, QStringLiteral("HKCU\\A\\C\\D\\v"), 2);
        write(store, QStringLiteral("HKCU\\A\\keep"), 3);
        write(store, QStringLiteral("HKCU\\Sibling\\v"), 4);
        QString error;

        QVERIFY(store.remove(QStringLiteral("HKCU\\A\\keep"), error));
        QVERIFY(!store.remove(QStringLiteral("HKCU\\A\\keep"), error));
        QCOMPARE(error, QStringLiteral("The registry value does not exist"));

        // A key goes with its values, but not with subkeys.
        QVERIFY(store.remove(QStringLiteral("hkcu\\a\\b\\"), error));
        // Removing B took its value and its default value together; A is refused because it still
        // holds C, even though its own value was removed.
        QVERIFY(!store.remove(QStringLiteral("HKCU\\A\\"), error));
        QCOMPARE(error, QStringLiteral("The registry key has subkeys"));
        QVERIFY(!store.remove(QStringLiteral("HKCU\\A\\B\\"), error));
        QCOMPARE(error, QStringLiteral("The registry key does not exist"));
        QVERIFY(!store.remove(QStringLiteral("HKCU\\"), error));
        QCOMPARE(error, QStringLiteral("A registry hive cannot be removed"));

        QVERIFY(!store.removeTree(QStringLiteral("HKEY_CURRENT_USER"), error));
        QCOMPARE(error, QStringLiteral("A registry hive cannot be removed"));
        // removeTree does not accept the short hive name here; the error text is not checked for
        // this case.
        QVERIFY(!store.removeTree(QStringLiteral("HKCU\\A"), error));
        // The lowercase "a" still matches key A, and the whole subtree A, C and D goes in one
        // call.
        QVERIFY(store.removeTree(QStringLiteral("HKEY_CURRENT_USER\\a"), error));
        QVERIFY(!store.removeTree(QStringLiteral("HKEY_CURRENT_USER\\A"), error));
        QCOMPARE(error, QStringLiteral("The registry key does not exist"));

        // A fresh instance confirms that the removals reached the file and that the sibling key
        // was left alone; 4 reads back as a 32-bit number because an int with no type name is
        // stored as a dword.
        const RegistryStore other(filePath());
        QStringList names;
        QVERIFY(other.subKeys(QStringLiteral("HKEY_CURRENT_USER"), names, error));
        QCOMPARE(names, QStringList{"Sibling"});
        QCOMPARE(readBack(other, QStringLiteral("HKCU\\Sibling\\v")), QVariant(qint32(4)));
    }

    // Short names work for the hives shown in other tests, but not "HKU"; a blank after the hive
    // name is not trimmed, and an empty segment between separators counts as a bad path.
    void refusedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        const QString root = QStringLiteral("Invalid root in registry key");
        const QString path = QStringLiteral("Invalid registry key path");
        QTest::newRow("empty") << "" << root;
        QTest::newRow("hive alone") << "HKCU" << root;
        QTest::newRow("no short name for users") << "HKU\\Key\\v" << root;
        QTest::newRow("unknown hive") << "HKEY_CURRENT_CONFIG\\Key\\v" << root;
        QTest::newRow("hive with a blank") << "HKCU \\Key\\v" << root;
        QTest::newRow("empty key name") << "HKCU\\Key\\\\v" << path;
        QTest::newRow("empty first key name") << "HKCU\\\\v" << path;
        QTest::newRow("two final separators") << "HKCR\\\\" << path;
    }

    // No file may exist after the refused write, so paths are rejected before anything is written
    // to disk.
    void refusedPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        RegistryStore store(filePath());
        QString actual;
        QVERIFY(!store.write(path, QStringLiteral("x"), QString(), actual));
        QCOMPARE(actual, error);
        QVERIFY(!QFileInfo::exists(filePath()));
        QVariant value;
        QVERIFY(!store.read(path, value, actual));
        QCOMPARE(actual, error);
        QVERIFY(!store.remove(path, actual));
        QCOMPARE(actual, error);
    }

    // The accepted range for a dword runs up to 4294967295, so 4294967296 is refused; on the
    // negative side -2147483649 is refused.
    void valueThatDoesNotFitWritesNothing_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("error");
        const QString mismatch = QStringLiteral("Type mismatch");
        QTest::newRow("text as dword") << QVariant("abc") << "REG_DWORD" << mismatch;
        QTest::newRow("too large for dword") << QVariant(qint64(1) << 32) << "REG_DWORD" << mismatch;
        QTest::newRow("too small for dword")
            << QVariant(qint64(-1) - 0x80000000LL) << "REG_DWORD" << mismatch;
        QTest::newRow("text as bytes") << QVariant("ab") << "REG_BINARY" << mismatch;
        QTest::newRow("list as text") << QVariant(QStringList{"a"}) << "REG_SZ" << mismatch;
        QTest::newRow("text as list") << QVariant("a") << "REG_MULTI_SZ" << mismatch;
        QTest::newRow("nothing") << QVariant() << "" << mismatch;
        // With no type name, a fraction has no type it can be stored as, and neither does an
        // invalid variant.
        QTest::newRow("fraction") << QVariant(1.5) << "" << mismatch;
        QTest::newRow("unsupported type") << QVariant("a") << "REG_LINK"
                                          << "Unsupported registry value type REG_LINK";
    }

    // The first write creates the file; both failed writes, one to an existing value and one to a
    // new value, must leave every byte of it unchanged.
    void valueThatDoesNotFitWritesNothing()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, typeName);
        QFETCH(QString, error);
        RegistryStore store(filePath());
        write(store, QStringLiteral("HKCU\\T\\v"), QStringLiteral("before"));
        const QByteArray before = fileBytes();
        QString actual;
        QVERIFY(!store.write(QStringLiteral("HKCU\\T\\v"), value, typeName, actual));
        QCOMPARE(actual, error);
        QVERIFY(!store.write(QStringLiteral("HKCU\\T\\new"), value, typeName, actual));
        QCOMPARE(fileBytes(), before);
    }

    // A folder placed at the file path stands for an unreadable registry file: reads report the
    // error prefix, while writes and removals fail and leave the folder in place.
    void unreadableFileIsNeverReplaced()
    {
        // Something that cannot be read as the registry file must not be overwritten by a change.
        QVERIFY(QDir().mkpath(filePath()));
        RegistryStore store(filePath());
        QString error;
        QVariant value;
        QVERIFY(!store.read(QStringLiteral("HKCU\\T\\v"), value, error));
        QVERIFY2(error.startsWith(QLatin1String("Cannot read the registry file: ")), qPrintable(error));
        QVERIFY(!store.write(QStringLiteral("HKCU\\T\\v"), 1, QString(), error));
        QVERIFY(!store.removeTree(QStringLiteral("HKEY_CURRENT_USER\\T"), error));
        QVERIFY(QFileInfo(filePath()).isDir());
    }

    // The file mixes CRLF and LF line ends, uses the "name"=type:data form, and contains a bad
    // dword, an unknown type, a stray line and a section under an unknown hive.
    void damagedLinesCostOnlyThemselves()
    {
        QVERIFY(QDir().mkpath(QFileInfo(filePath()).absolutePath()));
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[HKEY_CURRENT_USER\\Good]\r\n"
                   "\"a\"=sz:first\r\n"
                   "\"b\"=dword:xyz\r\n"
                   "\"c\"=unknown:1\r\n"
                   "garbage line\r\n"
                   "\"d\"=dword:0000000a\r\n"
                   "[HKEY_NOWHERE\\Bad]\n"
                   "\"e\"=sz:lost\n"
                   "[HKEY_CURRENT_USER\\Good\\Sub]\n");
        file.close();
        const RegistryStore store(filePath());
        QStringList names;
        QString error;
        QVERIFY(store.valueNames(QStringLiteral("HKEY_CURRENT_USER\\Good"), names, error));
        // Only a and d survive: b has a bad number, c has an unknown type, and e sits under an
        // unknown hive; the hex 0000000a reads back as 10.
        QCOMPARE(names, QStringList({"a", "d"}));
        QCOMPARE(readBack(store, QStringLiteral("HKCU\\Good\\d")), QVariant(qint32(10)));
        // A section header with no values under it still creates the subkey Sub.
        QVERIFY(store.subKeys(QStringLiteral("HKEY_CURRENT_USER\\Good"), names, error));
        QCOMPARE(names, QStringList{"Sub"});
    }
};

ZALTOR_TEST_MAIN(TestRegistryStore)
#include "tst_registrystore.moc"
