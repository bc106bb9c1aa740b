#include "app/controller/DialogTable.h"
#include "app/controller/MainCommands.h"
#include "app/controller/ProgramHelp.h"
#include "app/controller/ProgramStart.h"
#include "app/controls/ImageButton.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cJobTask.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/UrlCatcher.h"

#include <QDialog>
#include <QFile>
#include <QTest>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The program with the build's program folder, which carries the help pages, and the main
// window's commands.
struct HelpProgram
{
    HelpProgram()
    {
        f.engine->ExePath = programFolder();
        modMain::gSettings->HelpEnabled = true;
        MainCommands::attach(*f.window);
    }

    // A dialog of the table over a task of its kind, shown modal over the main window as its
    // launcher shows it.
    std::unique_ptr<QDialog> modal(const QString &form, qint32 taskType) const
    {
        DialogRequest request;
        request.Folders = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
        request.Files = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
        request.Task = std::make_shared<cJobTask>();
        request.Task->Init(f.engine.get(), taskType, request.Folders.get(), request.Files.get());
        std::unique_ptr<QDialog> dialog(DialogTable::make(form, f.window, request));
        if (dialog) {
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->show();
            QCoreApplication::processEvents();
        }
        return dialog;
    }

    QUrl page(const QString &anchor) const
    {
        QUrl url = QUrl::fromLocalFile(programFolder() + QStringLiteral("/help/index.html"));
        if (!anchor.isEmpty())
            url.setFragment(anchor);
        return url;
    }

    ControllerFixture f;
};

} // namespace

class TestProgramHelp : public QObject
{
    Q_OBJECT

private slots:
    // F1 and the help button of a modal dialog open the help at the dialog's section, which the
    // shipped page holds.
    void modalDialogs_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("taskType");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("options") << "frmOptions" << 0 << "options";
        QTest::newRow("command line task") << "frmCommandLineTask" << int(TaskCommandLine) << "jobs";
        QTest::newRow("delete") << "frmDelete" << 0 << "delete";
        QTest::newRow("new folder") << "frmNewFolder" << 0 << "new-folder";
        QTest::newRow("tagging") << "frmTagging" << int(TaskTagging) << "tagging";
        QTest::newRow("copy direction") << "frmCopyDirection" << int(TaskChangeSync) << "direction";
        QTest::newRow("add to ignore list") << "frmAddIgnore" << 0 << "ignore";
        QTest::newRow("new root: no section") << "frmNewConnection" << 0 << "";
    }
    void modalDialogs()
    {
        QFETCH(QString, form);
        QFETCH(int, taskType);
        QFETCH(QString, anchor);
        HelpProgram t;
        QFile page(programFolder() + QStringLiteral("/help/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        if (!anchor.isEmpty())
            QVERIFY(page.readAll().contains("id=\"" + anchor.toLatin1() + '"'));

        const std::unique_ptr<QDialog> dialog = t.modal(form, taskType);
        QVERIFY(dialog);
        QCOMPARE(QApplication::activeModalWidget(), dialog.get());
        UrlCatcher catcher({QStringLiteral("file")});
        QWidget *focused = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(focused, Qt::Key_F1);
        QCOMPARE(catcher.opened, QList<QUrl>{t.page(anchor)});

        auto *help = dialog->findChild<ImageButton *>(QStringLiteral("cmdHelp"));
        QVERIFY(help);
        QVERIFY(help->isEnabled());
        QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
        QTRY_COMPARE(catcher.opened.size(), 2);
        QCOMPARE(catcher.opened.last(), t.page(anchor));
    }

    // Without a program for the page the user is told, in a message box; without help pages F1
    // opens nothing.
    void noProgramForThePage()
    {
        HelpProgram t;
        BoxAnswer box;
        box.answer(0);
        ProgramHelp::show(t.f.window);
        QVERIFY(box.shown);
        QVERIFY(box.message.contains(programFolder() + QStringLiteral("/help/index.html")));

        modMain::gSettings->HelpEnabled = false;
        UrlCatcher catcher({QStringLiteral("file")});
        ProgramHelp::show(t.f.window);
        QVERIFY(catcher.opened.isEmpty());
    }

    // The program folder carries a ReadMe, so Help > ReadMe is offered.
    void readMeShipped()
    {
        HelpProgram t;
        QFile readMe(programFolder() + QStringLiteral("/ReadMe.txt"));
        QVERIFY(readMe.open(QIODevice::ReadOnly));
        const QByteArray text = readMe.readAll();
        for (const char *part : {"settings/Zaltor.ini", "logs", "-job:", "-hidden", "Exit status"})
            QVERIFY2(text.contains(part), part);
        frmMain window;
        window.BuildMainMenu();
        QVERIFY(window.Menu()->Item(QStringLiteral("helpreadme"))->Enabled());
    }

    // A scheduler's mail gives a number; the help page and the ReadMe each say what every status
    // the program ends with means.
    void exitStatusesDocumented()
    {
        QFile page(programFolder() + QStringLiteral("/help/index.html"));
        QFile readMe(programFolder() + QStringLiteral("/ReadMe.txt"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(readMe.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        const QByteArray text = readMe.readAll();
        for (int status = ProgramStart::ExitDone; status <= ProgramStart::ExitLeftOut; ++status) {
            const QByteArray number = QByteArray::number(status);
            QVERIFY2(html.contains("<tr><td>" + number + "</td>"), number);
            QVERIFY2(text.contains("\n  " + number + "  "), number);
        }
    }
};

ZALTOR_TEST_MAIN(TestProgramHelp)
#include "tst_programhelp.moc"
