#include "app/controller/cBase.h"
#include "app/controls/SmartList.h"
#include "app/dialogs/frmStart.h"
#include "app/program/frmMessageBox.h"
#include "app/views/PluginBar.h"
#include "engine/operations/cProject.h"
#include "tests/app/controller/LogHook.h"
#include "tests/app/mainwindow/PumpedProgram.h"
#include "tests/app/mainwindow/RunningProgram.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/JobProject.h"
#include "tests/support/PumpProbe.h"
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
    void fillingList_data();
    void fillingList();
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

namespace {

// The roads by which the program, or the tree under a fill, goes.
enum class Road { CloseBox, Exit, OtherProject, NewProject };

} // namespace

void TestClosingWhileBusy::fillingList_data()
{
    QTest::addColumn<Road>("road");
    QTest::newRow("close box or Alt+F4") << Road::CloseBox;
    QTest::newRow("Project > Exit") << Road::Exit;
    QTest::newRow("another project loaded") << Road::OtherProject;
    QTest::newRow("new project") << Road::NewProject;
}

// A folder clicked in the tree fills the list, and while it shows "Loading" the user closes the
// program, or opens another project: the fill stops, and nothing it stands on goes while it is on
// the stack. The program unloads once the stack is back at the event loop's top; a project's roots
// are replaced, and the list shows nothing of the roots that went.
void TestClosingWhileBusy::fillingList()
{
    QFETCH(Road, road);
    int depthAtUnload = -1;
    PumpedProgram p;
    QVERIFY(p.started);
    QVERIFY(QTest::qWaitForWindowExposed(p.window));
    QObject::connect(p.window, &QObject::destroyed, [&depthAtUnload] { depthAtUnload = EventPump::depth(); });
    JobProject other;
    QVERIFY(other.write(p.engine()));
    TestSide newSource;
    TestSide newTarget;
    // Save the changed project? No. The new project's start dialog gets two other folders.
    DialogDriver driver([&](QWidget *dialog, int) {
        if (auto *box = qobject_cast<frmMessageBox *>(dialog)) {
            box->buttons().at(box->Captions().indexOf(QStringLiteral("No")))->click();
        } else if (auto *start = qobject_cast<frmStart *>(dialog)) {
            start->pbrSource()->LocationList()->setText(newSource.path());
            start->pbrTarget()->LocationList()->setText(newTarget.path());
            // From the loop, not under the driver: OK asks the save question, a dialog of its own.
            QTimer::singleShot(0, start->cmdOK(), &QPushButton::click);
        }
    });
    QVERIFY(p.node(QStringLiteral("big")));
    const std::function<void()> roads[] = {
        [&] { p.window->close(); },
        [&] { p.choose(QStringLiteral("projectexit")); },
        [&] { p.base->ProjectLoad(false, other.file, QString()); },
        [&] { p.choose(QStringLiteral("projectnew")); },
    };
    {
        // The second pump: the fill's first rows are in.
        const PumpProbe probe(2, roads[int(road)]);
        QVERIFY(p.click(QStringLiteral("big")));
        QVERIFY(probe.fired());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (road == Road::CloseBox || road == Road::Exit) {
        QCOMPARE(depthAtUnload, 0);
        QVERIFY(!modMain::gBase);
        QVERIFY(!modMain::gMainForm);
        return;
    }
    QCOMPARE(modMain::gBase, p.base);
    QTRY_VERIFY(!p.list().InProcess);
    QList<const cRoot *> roots;
    for (const cRootPtr &root : p.engine().Roots)
        roots.append(root.get());
    QVERIFY(!roots.contains(p.root.get()));
    const cFolderPtr shown = p.list().Folder;
    QVERIFY(!shown || !shown->Root || roots.contains(shown->Root));
}

ZALTOR_TEST_MAIN(TestClosingWhileBusy)
#include "tst_closingwhilebusy.moc"
