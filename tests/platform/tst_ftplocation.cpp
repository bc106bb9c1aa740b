/*
 * Table-driven checks of the FtpLocation static helpers, which take a location string apart: its
 * server part, its last name, a copy without user and password, and a file extension.
 * locations_data builds one row per shape of location, and locations checks all four helpers
 * against that row. holdsCredentials has no column of its own; its expected value comes from
 * whether stripping the credentials changed the string. extensions_data and extensions check the
 * extension helper the same way.
 */
#include "platform/FtpLocation.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

class TestFtpLocation : public QObject
{
    Q_OBJECT

private slots:
    // Columns: the input, the expected server part, the expected last name, and the input with any
    // user and password removed.
    void locations_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("withoutCredentials");
        QTest::newRow("host") << "ftp://host"
                              << "ftp://host"
                              << "host"
                              << "ftp://host";
        QTest::newRow("port") << "ftp://host:2121"
                              << "ftp://host:2121"
                              << "host:2121"
                              << "ftp://host:2121";
        QTest::newRow("path") << "ftp://host/a/b"
                              << "ftp://host"
                              << "b"
                              << "ftp://host/a/b";
        QTest::newRow("backslashes") << "ftp://host\\a\\b"
                                     << "ftp://host"
                                     << "b"
                                     << "ftp://host\\a\\b";
        // The server part keeps "bob:pw@", but withoutCredentials drops it and keeps the path.
        QTest::newRow("credentials") << "ftp://bob:pw@host/a"
                                     << "ftp://bob:pw@host"
                                     << "a"
                                     << "ftp://host/a";
        // Without a path, the name is everything after the scheme, user and port included, while
        // withoutCredentials still removes "bob@".
        QTest::newRow("user only") << "ftp://bob@host:21"
                                   << "ftp://bob@host:21"
                                   << "bob@host:21"
                                   << "ftp://host:21";
        QTest::newRow("@ in a password") << "ftp://bob:p@ss@host"
                                         << "ftp://bob:p@ss@host"
                                         << "bob:p@ss@host"
                                         << "ftp://host";
        // An "@" below the host is part of a name.
        QTest::newRow("not an FTP location") << "/home/bob@work/a"
                                             << "/home/bob@work"
                                             << "a"
                                             << "/home/bob@work/a";
        // An "@" after the host stays in the path, so no credentials are found and
        // withoutCredentials returns the input.
        QTest::newRow("@ in the path") << "ftp://host/a@b"
                                       << "ftp://host"
                                       << "a@b"
                                       << "ftp://host/a@b";
    }

    void locations()
    {
        QFETCH(QString, location);
        QFETCH(QString, server);
        QFETCH(QString, name);
        QFETCH(QString, withoutCredentials);
        // Backslashes become slashes only on the expected side, so a row may spell its expected
        // server part either way.
        QCOMPARE(FtpLocation::serverPart(location), QString(server).replace(u'\\', u'/'));
        QCOMPARE(FtpLocation::locationName(location), name);
        QCOMPARE(FtpLocation::withoutCredentials(location), withoutCredentials);
        QCOMPARE(FtpLocation::holdsCredentials(location), withoutCredentials != location);
    }

    // Either "/" or "\" ends a folder. "a.d\file" therefore has no extension, because its dot is
    // in a folder name. "x.tar.gz" gives only "gz", and case is kept ("TXT").
    void extensions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << "ftp://h/a\\b.TXT"
                               << "TXT";
        QTest::newRow("none") << "ftp://h/a\\Makefile"
                              << "";
        QTest::newRow("dot in a folder") << "ftp://h/a.d\\file"
                                         << "";
        QTest::newRow("two dots") << "ftp://h/x.tar.gz"
                                  << "gz";
    }

    void extensions()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(FtpLocation::extension(path), extension);
    }
};

ZALTOR_TEST_MAIN(TestFtpLocation)
#include "tst_ftplocation.moc"
