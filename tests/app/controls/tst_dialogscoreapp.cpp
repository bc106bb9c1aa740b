/*
 * Checks that, under a plain QCoreApplication with no widgets, each CommonDialogs call returns at
 * once with its nothing-chosen answer: colour and font calls hand back the value they were given,
 * and file calls return an empty string or an invalid value.
 */
#include "app/controls/CommonDialogs.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

// An unattended run has no widgets: no dialog and no warning shows, each call gives its answer
// for nothing chosen.
class TestDialogsCoreApp : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutWindows()
    {
        // The test only means something without a GUI application, so it first proves that the
        // instance is not even a QGuiApplication.
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        CommonDialogs dialogs;
        QCOMPARE(dialogs.GetColor(QStringLiteral("FF8000")), QVariant(QStringLiteral("FF8000")));
        QCOMPARE(dialogs.GetColor(255), QVariant(255));
        QCOMPARE(dialogs.GetFont(QStringLiteral("bold 12pt Courier New")),
                 QStringLiteral("bold 12pt Courier New"));
        QCOMPARE(dialogs.GetSaveFile(QStringLiteral("/home/u/a.zlp")), QString());
        QVERIFY(!dialogs.GetOpenFile(QStringLiteral("/home/u/")).isValid());
        // The fourth argument set to true must also give an invalid result.
        QVERIFY(!dialogs.GetOpenFile(QStringLiteral("/home/u/"), QString(), QString(), true).isValid());
    }
};

int main(int argc, char *argv[])
{
    zaltor::test::HangReport hangReport;
    zaltor::test::IsolatedHome home;
    // A QCoreApplication rather than a QApplication is what the first check depends on.
    QCoreApplication app(argc, argv);
    TestDialogsCoreApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogscoreapp.moc"
