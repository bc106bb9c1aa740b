#include "engine/storage/ClipBoardEx.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

// An unattended run has no clipboard: file lists are neither written nor read.
class TestClipBoardCoreApp : public QObject
{
    Q_OBJECT

private slots:
    void nothingWithoutWindows()
    {
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        ClipBoardEx clipboard;
        QVERIFY(!clipboard.SetFiles({QStringLiteral("/home/u/a.txt")}));
        QCOMPARE(clipboard.GetFiles(), QStringList());
    }
};

int main(int argc, char *argv[])
{
    zaltor::test::HangReport hangReport;
    zaltor::test::IsolatedHome home;
    QCoreApplication app(argc, argv);
    TestClipBoardCoreApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clipboardcoreapp.moc"
