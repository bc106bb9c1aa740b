/*
 * Checks ShownPath's conversions between the engine's paths, whose names are joined by backslashes
 * after a location, and the slash form a person sees and types. of() turns the backslashes into
 * slashes, inRoot() also writes ".." for a leading root key, and toEngine() turns typed slashes
 * back into backslashes.
 */
#include "contract/ShownPath.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

// Paths as a person sees them and types them, against the engine's form.
class TestShownPath : public QObject
{
    Q_OBJECT

private slots:
    void shown_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("inRoot");
        QTest::newRow("local location and names") << "/home/u/data\\docs\\a.txt"
                                                  << "/home/u/data/docs/a.txt"
                                                  << "/home/u/data/docs/a.txt";
        // A backslash straight after the location's own slash collapses into it, giving a single
        // "/".
        QTest::newRow("the file system's root") << "/\\etc\\x"
                                                << "/etc/x"
                                                << "/etc/x";
        QTest::newRow("ftp location") << "ftp://127.0.0.1/remote\\new.txt"
                                      << "ftp://127.0.0.1/remote/new.txt"
                                      << "ftp://127.0.0.1/remote/new.txt";
        QTest::newRow("ftp server's top") << "ftp://host/\\x.txt"
                                          << "ftp://host/x.txt"
                                          << "ftp://host/x.txt";
        // A leading root key stays in the shown form; inRoot writes ".." in its place, so a root
        // alone becomes "..".
        QTest::newRow("below a root") << "r1000\\docs\\2007"
                                      << "r1000/docs/2007"
                                      << "../docs/2007";
        QTest::newRow("a root alone") << "r1234"
                                      << "r1234"
                                      << "..";
        // A name that merely starts like a root key is left as it is by inRoot.
        QTest::newRow("a name that only begins like a root key") << "r1000x\\a"
                                                                 << "r1000x/a"
                                                                 << "r1000x/a";
        // A leading backslash with no location before it shows as a leading "/".
        QTest::newRow("typed below every root") << "\\Recycled"
                                                << "/Recycled"
                                                << "/Recycled";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
    }
    void shown()
    {
        QFETCH(QString, engine);
        QFETCH(QString, shown);
        QFETCH(QString, inRoot);
        QCOMPARE(ShownPath::of(engine), shown);
        QCOMPARE(ShownPath::inRoot(engine), inRoot);
    }

    // What a person types with "/" reads back as the engine writes it, and shows again as typed.
    void typedBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("engine");
        QTest::newRow("below a root") << "/Recycled"
                                      << "\\Recycled";
        QTest::newRow("deeper") << "docs/old/x.txt"
                                << "docs\\old\\x.txt";
        QTest::newRow("one name") << "x.txt"
                                  << "x.txt";
    }
    void typedBack()
    {
        QFETCH(QString, typed);
        QFETCH(QString, engine);
        QCOMPARE(ShownPath::toEngine(typed), engine);
        // of() reverses toEngine() exactly, so typed text comes back unchanged.
        QCOMPARE(ShownPath::of(ShownPath::toEngine(typed)), typed);
    }
};

ZALTOR_TEST_MAIN(TestShownPath)
#include "tst_shownpath.moc"
