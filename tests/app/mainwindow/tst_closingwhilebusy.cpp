#include "app/controller/cBase.h"
#include "app/program/frmMessageBox.h"
#include "engine/operations/cProject.h"
#include "tests/app/controller/LogHook.h"
#include "tests/app/mainwindow/RunningProgram.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/JobProject.h"
#include "tests/support/TestMain.h"

#include <QPushButton>
#include <QTimer>

using namespace zaltor;
using namespace zaltor::test;

class TestClosingWhileBusy : public QObject
{
    Q_OBJECT

private slots:
    void jobFromTheMenu_data();
    void jobFromTheMenu();
};

void TestClosingWhileBusy::jobFromTheMenu_data()
{
    QTest::addColumn<bool>("exit");
    QTest::newRow("close box") << false;
    QTest::newRow("Project > Exit") << true;
}

// Jobs > a job of several tasks, then the window's close box (or Project > Exit) before its first
// task and again while its compare ends: each close is refused, the job runs to its end with its
// windows, and the program lives on.
void TestClosingWhileBusy::jobFromTheMenu()
{
    QFETCH(bool, exit);
    RunningProgram p;
    QVERIFY(p.started);
    JobProject project;
    QVERIFY(project.write(p.engine()));
    QVERIFY(p.base->ProjectLoad(false, project.file, QString()));
    // A question the close would ask (save the project?) is answered No.
    DialogDriver driver([](QWidget *dialog, int) {
        if (auto *box = qobject_cast<frmMessageBox *>(dialog))
            box->buttons().at(box->Captions().indexOf(QStringLiteral("No")))->click();
    });
    int tries = 0;
    bool ended = false;
    const auto close = [&] {
        ++tries;
        if (exit)
            p.click(QStringLiteral("projectexit"));
        else
            p.window->close();
    };
    {
        const LogHook starts(*p.window, QStringLiteral("Starting job execution"),
                             [&] { QTimer::singleShot(0, close); });
        const LogHook compared(*p.window, QStringLiteral("Compare completed."), close);
        const LogHook ends(*p.window, QStringLiteral("Job execution finished."), [&ended] { ended = true; });
        p.click(QStringLiteral("executejob1"));
        QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
    }
    QCOMPARE(tries, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(modMain::gMainForm);
    QCOMPARE(modMain::gBase, p.base);
    QVERIFY(p.window->isVisible());
    QCOMPARE(driver.count(), 0);
    QVERIFY(project.equal());
    QVERIFY(project.marked(QStringLiteral("ran")));
    // The job gave its lock back: the next check finds nothing busy.
    QCOMPARE(p.base->CheckProcessForms(false), -1);
    QCOMPARE(p.engine().ProcessLockCount(), 0);
}

ZALTOR_TEST_MAIN(TestClosingWhileBusy)
#include "tst_closingwhilebusy.moc"
