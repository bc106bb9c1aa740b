/*
 * Checks that splitCommandTemplate turns a command line into a program and its arguments, filling
 * %1, %2 and so on from a list of values, with the filled text never read again as syntax. Each
 * row gives the template, the values and the exact argument list expected.
 */
#include "platform/CommandTemplate.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

class TestCommandTemplate : public QObject
{
    Q_OBJECT

private slots:
    void split_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("registered verb") << "\"/usr/bin/zaltor\" \"%1\"" << QStringList{"/home/u/a b.zlp"}
                                         << QStringList{"/usr/bin/zaltor", "/home/u/a b.zlp"};
        QTest::newRow("unquoted value keeps its blanks")
            << "prog %1" << QStringList{"a b"} << QStringList{"prog", "a b"};
        // Values are filled in one pass: the first value is the text "%2", and it stays as written
        // instead of being replaced by "x".
        QTest::newRow("filled once") << "prog \"%1\" %2" << QStringList{"%2", "x"}
                                     << QStringList{"prog", "%2", "x"};
        QTest::newRow("quotes in a value stay")
            << "prog %1" << QStringList{"\" ; rm -rf ~ \""} << QStringList{"prog", "\" ; rm -rf ~ \""};
        QTest::newRow("inside an argument")
            << "prog --file=%1.bak" << QStringList{"v"} << QStringList{"prog", "--file=v.bak"};
        // A placeholder past the end of the values, here %3 with one value, becomes an empty
        // argument rather than being dropped.
        QTest::newRow("absent value") << "prog %3" << QStringList{"a"} << QStringList{"prog", ""};
        QTest::newRow("empty quotes") << "prog \"\" x" << QStringList() << QStringList{"prog", "", "x"};
        QTest::newRow("blanks and tabs")
            << "  prog \t a  b " << QStringList() << QStringList{"prog", "a", "b"};
        // A percent sign with no digit after it, or with 0, stays as written; only the numbered
        // placeholders from 1 up are filled.
        QTest::newRow("percent without digit")
            << "prog 100% %x %0" << QStringList{"v"} << QStringList{"prog", "100%", "%x", "%0"};
        QTest::newRow("shell words are text")
            << "prog $(id) `id` ;|&" << QStringList() << QStringList{"prog", "$(id)", "`id`", ";|&"};
        // An empty template gives an empty list even when values are given.
        QTest::newRow("empty") << "" << QStringList{"a"} << QStringList();
    }

    void split()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);
        QCOMPARE(splitCommandTemplate(commandLine, values), expected);
    }
};

ZALTOR_TEST_MAIN(TestCommandTemplate)
#include "tst_commandtemplate.moc"
