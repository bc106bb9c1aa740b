/*
 * Drives cBase::ExecuteSelectionCommand and CopyItemsToClipboard over a real compared pair of
 * folders and checks what reaches the outside: the argument lists a recording script receives, the
 * open-with file dialog, the temporary copies made of FTP elements, the clipboard, and which
 * process windows open. Commands holds the fixture, the two sides, the script and the root; its
 * compare() must run before select(), which reads the root's top folder. In these runs the side
 * argument is 1 for the source and 2 for the target, and compares pass 3. Launched programs run
 * asynchronously, so each count of runs is awaited with a timeout.
 */
#include "app/controller/DialogTable.h"
#include "app/controller/TemporaryFolder.h"
#include "app/controller/cBase.h"
#include "app/dialogs/ProcessForm.h"
#include "app/dialogs/frmSimpleCopy.h"
#include "app/dialogs/frmSyncProcess.h"
#include "app/views/PluginBar.h"
#include "contract/Enumerations.h"
#include "contract/cCommand.h"
#include "engine/model/cSelection.h"
#include "engine/operations/cCompareInterface.h"
#include "engine/operations/cJobTask.h"
#include "engine/storage/ClipBoardEx.h"
#include "tests/app/controller/AnonymousFtp.h"
#include "tests/app/controller/ArgumentScript.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>

#include <sys/stat.h>
#include <unistd.h>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Names a command line must pass as they are.
const QStringList oddNames{QStringLiteral("with blank.txt"), QStringLiteral("quote\"d 'both'.txt"),
                           QStringLiteral("pipe|name.txt"), QStringLiteral("%1 literal.txt"),
                           QStringLiteral("$HOME `x`.txt")};

// The program with one shown root over two folders, listed; the commands run on its files.
struct Commands
{
    Commands() { location = source.path(); }

    // Makes a display root over location and the target folder, then runs a recursive compare of
    // all display roots, so every file and folder is listed before select looks them up.
    void compare()
    {
        root = f.engine->GetNewRoot(location, target.path(), true, RootDisplay);
        const cFolder::FolderList roots = f.engine->GetDisplayRootFolders();
        const cJobTaskPtr task = cJobTask::GetNewTask(*f.engine, TaskCompare, &roots, nullptr);
        task->CompareOptions = CompareRecursive;
        // The slots select right after this returns, so they rely on the compare having filled the
        // root by then.
        cCompareInterface::of(*f.engine).CompareSelection(task);
    }

    // The root's source is the FTP server's "data", which holds "report 1.txt".
    bool compareOverFtp(AnonymousFtp &ftp)
    {
        // False when the server did not start or the remote file could not be made; the caller
        // then reports the server's error text.
        if (!ftp.started || !ftp.home.createFile(QStringLiteral("data/report 1.txt"), "remote", day(1)))
            return false;
        location = ftp.location(QStringLiteral("data"));
        compare();
        return root->Connected();
    }

    // A selection of those files (and folders) of the root's top folder.
    cSelectionPtr select(const QStringList &files, const QStringList &folders = {})
    {
        auto fileList = std::make_shared<cFolder::FileList>(KeyCompare::Exact);
        auto folderList = std::make_shared<cFolder::FolderList>(KeyCompare::Exact);
        for (const QString &name : files)
            fileList->add(root->RootFolder->File(name));
        for (const QString &name : folders)
            folderList->add(root->RootFolder->Folder(name));
        auto selection = std::make_shared<cSelection>();
        selection->Initialize(f.engine.get(), folderList, fileList);
        selection->GetState();
        return selection;
    }

    // A custom command with id 100 that runs the recording script with the given argument pattern;
    // it applies to files and folders, and type adds open by default or compare when a slot passes
    // CommandTypeCompare.
    cCommand custom(const QString &arguments, qint32 type = CommandTypeOpen) const
    {
        cCommand command;
        command.Build(100, QStringLiteral("Mine"), script.path, QString(), arguments,
                      CommandTypeCustom | CommandTypeFiles | CommandTypeFolders | type);
        return command;
    }

    ControllerFixture f;
    TestSide source;
    TestSide target;
    ArgumentScript script;
    QString location;
    cRootPtr root;
};

// A built-in command with no path and no arguments: id 1 gets the compare type, any other id the
// open type. The slots use 1 for binary compare, 2 for open with and 3 for copy to.
cCommand builtIn(qint32 id)
{
    cCommand command;
    command.Build(id, QStringLiteral("built in"), QString(), QString(), QString(),
                  CommandTypeBase | CommandTypeFiles | CommandTypeFolders |
                      (id == 1 ? CommandTypeCompare : CommandTypeOpen));
    return command;
}

// Puts the real paths into an expected argument list: each P1 becomes path and each P2 becomes
// path2. Example: {"--file=P1", "-v"} with /s/a.txt gives {"--file=/s/a.txt", "-v"}.
QStringList filled(const QStringList &pattern, const QString &path, const QString &path2 = QString())
{
    QStringList arguments;
    for (QString argument : pattern)
        arguments.append(argument.replace(QStringLiteral("P1"), path).replace(QStringLiteral("P2"), path2));
    return arguments;
}

// A window that runs nothing; made by a recording maker in place of the binary-compare window.
class IdleCompareWindow : public ProcessForm
{
public:
    explicit IdleCompareWindow(QWidget *owner)
        : ProcessForm(owner)
    {
        layOut(new QWidget, QList<QPushButton *>());
    }
    // Only keeps the task, which lets a slot read what it was handed; StartProcess does nothing,
    // so no compare runs.
    void Initialize(const std::shared_ptr<cJobTask> &task) override { Task = task; }
    void StartProcess() override {}
};

} // namespace

class TestContextCommands : public QObject
{
    Q_OBJECT

private slots:
    void customOpen_data();
    void customOpen();
    void openWithAsksForTheProgram();
    void openWithCancelled();
    void compareCommand_data();
    void compareCommand();
    void onlyWhereTheElementExists();
    void ftpElementOpensItsTemporaryCopy();
    void foreignTemporaryFolderRefused_data();
    void foreignTemporaryFolderRefused();
    void temporaryFolderKeptPrivate_data();
    void temporaryFolderKeptPrivate();
    void clipboardKeepsEveryPathWhole();
    void clipboardWithNothingOnThatSide();
    void processWindowsOneAtATime_data();
    void processWindowsOneAtATime();
    void binaryCompareOfOneFolderComparesItsContents();
};

// Each row gives an argument pattern and the arguments the program should receive, with P1 for the
// file's absolute path. The rows show that %1 is replaced inside or outside quotes, that quotes
// group and are removed, and that %2 and a lone percent sign stay as they are for an open command.
void TestContextCommands::customOpen_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("switch and placeholder") << "-x %1" << QStringList{"-x", "P1"};
    QTest::newRow("placeholder in quotes") << "\"%1\"" << QStringList{"P1"};
    QTest::newRow("inside a quoted argument") << "--file=\"%1\" -v" << QStringList{"--file=P1", "-v"};
    QTest::newRow("without placeholder") << "-v" << QStringList{"-v"};
    QTest::newRow("other placeholders stay") << "%1 %2 100%" << QStringList{"P1", "%2", "100%"};
}

// Each odd name must reach the program as one whole argument: blanks, quotes, pipes, dollar signs,
// backticks and a literal %1 in the name are neither split nor expanded nor replaced.
void TestContextCommands::customOpen()
{
    QFETCH(QString, arguments);
    QFETCH(QStringList, expected);
    Commands c;
    for (const QString &name : oddNames)
        c.source.createFile(name, "data", day(1));
    c.compare();
    cCommand command = c.custom(arguments);
    // Five files selected on the source side give five runs of the script.
    c.f.base->ExecuteSelectionCommand(c.select(oddNames), command, 1);
    // The runs are separate processes, so the slot waits up to 20 seconds for all of them to be
    // recorded.
    QTRY_COMPARE_WITH_TIMEOUT(c.script.count(), oddNames.size(), 20000);
    QList<QStringList> wanted;
    for (const QString &name : oddNames)
        wanted.append(filled(expected, c.source.absolute(name)));
    // Sorted so the expectation does not depend on the order the files were run in.
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(c.script.arguments(), wanted);
    // An open command's pattern is left as it was; compare commands may rewrite theirs.
    QCOMPARE(command.Arguments, arguments);
}

// Built-in 2 has no path, so the controller asks for a program with a file dialog that starts from
// LastOpenWithAppPath. The choice is stored both in the command and in the settings, and each
// selected file is then run with its path as the only argument.
void TestContextCommands::openWithAsksForTheProgram()
{
    Commands c;
    const QStringList names{QStringLiteral("a.txt"), QStringLiteral("b c.txt"), QStringLiteral("d|e.txt")};
    for (const QString &name : names)
        c.source.createFile(name, "data", day(1));
    c.compare();
    // A folder whose name has a blank, with a trailing slash; the bare name typed into the dialog
    // below is resolved against it.
    modMain::gSettings->LastOpenWithAppPath = c.script.tools.absolute(QStringLiteral("my tools")) + u'/';
    QString title;
    answerModal<QFileDialog>([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        // fileNameEdit is the object name of the name field in Qt's own, non-native file dialog.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("args.sh"));
        static_cast<QDialog *>(dialog)->accept();
    });
    cCommand command = builtIn(2);
    c.f.base->ExecuteSelectionCommand(c.select(names), command, 1);
    QCOMPARE(title, QStringLiteral("Select Executable"));
    QCOMPARE(command.Path, c.script.path);
    QCOMPARE(modMain::gSettings->LastOpenWithAppPath, c.script.path);
    QTRY_COMPARE_WITH_TIMEOUT(c.script.count(), 3, 20000);
    QList<QStringList> wanted;
    for (const QString &name : names)
        wanted.append({c.source.absolute(name)});
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(c.script.arguments(), wanted);
    // The process lock is not left held once the runs are started.
    QVERIFY(!c.f.base->ProcessLockHeld);
}

void TestContextCommands::openWithCancelled()
{
    Commands c;
    c.source.createFile(QStringLiteral("a.txt"), "data", day(1));
    c.compare();
    modMain::gSettings->LastOpenWithAppPath = QStringLiteral("/usr/bin/");
    // Cancelling leaves the command without a program and the remembered folder unchanged.
    answerModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    cCommand command = builtIn(2);
    c.f.base->ExecuteSelectionCommand(c.select({QStringLiteral("a.txt")}), command, 1);
    QVERIFY(command.Path.isEmpty());
    QCOMPARE(modMain::gSettings->LastOpenWithAppPath, QStringLiteral("/usr/bin/"));
}

// kept is the pattern the command holds afterwards. A pattern without %2 is replaced by both
// placeholders in quotes, so the empty and the one-placeholder rows both call the program with the
// two paths. A pattern with both placeholders keeps its switches and its order.
void TestContextCommands::compareCommand_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("expected");
    const QString both = QStringLiteral("\"%1\" \"%2\"");
    QTest::newRow("empty") << "" << both << QStringList{"P1", "P2"};
    QTest::newRow("only the first") << "-a %1" << both << QStringList{"P1", "P2"};
    QTest::newRow("both, switches") << "--left %1 --right=%2" << "--left %1 --right=%2"
                                    << QStringList{"--left", "P1", "--right=P2"};
    QTest::newRow("second first") << "%2 %1" << "%2 %1" << QStringList{"P2", "P1"};
}

void TestContextCommands::compareCommand()
{
    QFETCH(QString, arguments);
    QFETCH(QString, kept);
    QFETCH(QStringList, expected);
    Commands c;
    // The source's path is itself a placeholder text: it never takes the target's path.
    const QString name = QStringLiteral("%2 \"x\" $y|z.txt");
    c.source.createFile(name, "source", day(1));
    c.target.createFile(name, "target", day(2));
    c.compare();
    cCommand command = c.custom(arguments, CommandTypeCompare);
    // Side 3 names both sides, which a compare needs for its two paths.
    c.f.base->ExecuteSelectionCommand(c.select({name}), command, 3);
    // The command is passed by reference, and the completed pattern is written back into it.
    QCOMPARE(command.Arguments, kept);
    QTRY_COMPARE_WITH_TIMEOUT(c.script.count(), 1, 20000);
    QCOMPARE(c.script.arguments(),
             QList<QStringList>{filled(expected, c.source.absolute(name), c.target.absolute(name))});
}

// An open on the source side of a file that exists only on the target runs nothing. A compare of
// two files runs only for the one on both sides, so two runs are recorded in all.
void TestContextCommands::onlyWhereTheElementExists()
{
    Commands c;
    c.target.createFile(QStringLiteral("target only.txt"), "t", day(1));
    c.source.createFile(QStringLiteral("both.txt"), "s", day(1));
    c.target.createFile(QStringLiteral("both.txt"), "t", day(1));
    c.compare();
    cCommand open = c.custom(QStringLiteral("%1"));
    c.f.base->ExecuteSelectionCommand(c.select({QStringLiteral("target only.txt")}), open, 1);
    c.f.base->ExecuteSelectionCommand(c.select({QStringLiteral("both.txt")}), open, 1);
    // Compared only where it is on both sides.
    cCommand compare = c.custom(QStringLiteral("-c %1 %2"), CommandTypeCompare);
    c.f.base->ExecuteSelectionCommand(c.select({QStringLiteral("target only.txt"), QStringLiteral("both.txt")}),
                                      compare, 3);
    QTRY_COMPARE_WITH_TIMEOUT(c.script.count(), 2, 20000);
    const QString source = c.source.absolute(QStringLiteral("both.txt"));
    // One compare with both paths after its switch, and one open with the source path alone.
    QCOMPARE(c.script.arguments(),
             (QList<QStringList>{{"-c", source, c.target.absolute(QStringLiteral("both.txt"))}, {source}}));
}

// An element whose source is on the FTP server is first copied into the temporary folder's Source
// folder, and the program is run on that copy.
void TestContextCommands::ftpElementOpensItsTemporaryCopy()
{
    Commands c;
    AnonymousFtp ftp;
    QVERIFY2(c.compareOverFtp(ftp), qPrintable(ftp.server.errorString()));
    TreeFixture scratch;
    const QString temporary = scratch.absolute(QStringLiteral("zaltor temp"));
    modMain::gSettings->TemporaryFolder = temporary;
    const QString copy = temporary + QStringLiteral("/Source/report 1.txt");
    cCommand command = c.custom(QStringLiteral("%1"));

    // While a process window runs, nothing is copied and the temporary folder is not even made.
    {
        // A sync window whose task is still started, set as the controller's current one.
        QPointer<frmSyncProcess> running = new frmSyncProcess(c.f.window);
        running->Task = std::make_shared<cJobTask>();
        running->Task->State = TaskStarted;
        c.f.base->SyncProcessForm = running.data();
        c.f.base->ExecuteSelectionCommand(c.select({QStringLiteral("report 1.txt")}), command, 1);
        QVERIFY(!QFileInfo::exists(temporary));
        QCOMPARE(c.script.count(), 0);
        running->Task->State = TaskCompleted;
        delete running.data();
    }

    c.f.base->ExecuteSelectionCommand(c.select({QStringLiteral("report 1.txt")}), command, 1);
    QTRY_COMPARE_WITH_TIMEOUT(c.script.count(), 1, 20000);
    QCOMPARE(c.script.arguments(), QList<QStringList>{{copy}});
    // contents lists the folder as name=content, so this shows the remote text was fetched.
    QCOMPARE(TreeFixture::contents(temporary + QStringLiteral("/Source")), QStringLiteral("report 1.txt=remote"));
    // Made as the program's own, so that clearing may empty it, and for the user's eyes only.
    QVERIFY(QFileInfo(temporary + u'/' + TemporaryFolder::MarkerName).isFile());
    // The user bits are masked out and the rest must be exactly the owner's read, write and
    // execute: mode 0700, with nothing for group or others.
    QCOMPARE(QFileInfo(temporary).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!c.f.base->SimpleCopyForm);
    QVERIFY(!c.f.base->ProcessLockHeld);

    // The second time the copy is there: the question offers to open it as it is.
    QFile::remove(c.script.runs() + u'/' + QDir(c.script.runs()).entryList(QDir::Files).constFirst());
    // The local copy is changed so the result shows whether it was fetched again.
    QFile changed(copy);
    QVERIFY(changed.open(QIODevice::WriteOnly) && changed.write("edited") == 6);
    changed.close();
    BoxAnswer box;
    // Answers with the second button, which the message names as skipping the overwrite.
    box.answer(1);
    c.f.base->ExecuteSelectionCommand(c.select({QStringLiteral("report 1.txt")}), command, 1);
    QVERIFY(box.shown);
    QVERIFY2(box.message.endsWith(QStringLiteral("\n\n\n » Skip overwrite to open the local file. « ")),
             qPrintable(box.message));
    QTRY_COMPARE_WITH_TIMEOUT(c.script.count(), 1, 20000);
    QCOMPARE(c.script.arguments(), QList<QStringList>{{copy}});
    // Still the edited text: the copy was opened as it was, not overwritten.
    QCOMPARE(TreeFixture::contents(temporary + QStringLiteral("/Source")), QStringLiteral("report 1.txt=edited"));
    QVERIFY(!c.f.base->SimpleCopyForm);
}

void TestContextCommands::foreignTemporaryFolderRefused_data()
{
    // What stands in place of the temporary folder or of its "Source" folder, which receives the
    // copies of the source side, and what the message says of it.
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("what");
    // reason is the text the refusal message ends with.
    QTest::addColumn<QString>("reason");
    QTest::newRow("another user's") << ""
                                    << "theirs"
                                    << "it belongs to another user.";
    QTest::newRow("a link") << ""
                            << "link"
                            << "it is a link.";
    QTest::newRow("a file") << ""
                            << "file"
                            << "it is not a folder.";
    QTest::newRow("its Source another user's") << "Source"
                                               << "theirs"
                                               << "Source in it belongs to another user.";
    QTest::newRow("its Source a link") << "Source"
                                       << "link"
                                       << "Source in it is a link.";
    QTest::newRow("its Source a file") << "Source"
                                       << "file"
                                       << "Source in it is not a folder.";
    // A folder the user chose, or its Source, that anyone may write to.
    QTest::newRow("open to all, without the sticky bit") << ""
                                                         << "open"
                                                         << "other users may write to it, and it has no sticky bit.";
    QTest::newRow("its Source open to all, without the sticky bit")
        << "Source"
        << "open"
        << "other users may write to Source in it, and it has no sticky bit.";
}

// The temporary folder set is one that someone else may have made first, or in which someone
// planted the folder that receives the copies: nothing is copied into it, and the user is told why.
void TestContextCommands::foreignTemporaryFolderRefused()
{
    QFETCH(QString, at);
    QFETCH(QString, what);
    QFETCH(QString, reason);
    Commands c;
    AnonymousFtp ftp;
    QVERIFY2(c.compareOverFtp(ftp), qPrintable(ftp.server.errorString()));
    TreeFixture scratch;
    // The temporary folder, made as the program's own where the planted entry is inside it; one
    // the user made where it is left open.
    const QString temporary = scratch.absolute(QStringLiteral("temp"));
    if (!at.isEmpty())
        QVERIFY(what == u"open" ? scratch.createDir(QStringLiteral("temp")) : TemporaryFolder::Make(temporary));
    // Where the planted entry goes: the temporary folder itself when at is empty, else at inside
    // it.
    const QString planted = at.isEmpty() ? temporary : temporary + u'/' + at;
    const QString theirs = scratch.absolute(QStringLiteral("theirs"));
    QVERIFY(scratch.createDir(QStringLiteral("theirs")));
    if (what == u"open") {
        QVERIFY(QDir().mkdir(planted));
        // chmod sets 0777 exactly, since the mode mkdir gives is narrowed by the umask.
        QCOMPARE(::chmod(QFile::encodeName(planted).constData(), 0777), 0);
    } else if (what == u"link") {
        // A symbolic link to a folder made beside it.
        QVERIFY(QFile::link(theirs, planted));
    } else if (what == u"file") {
        QFile file(planted);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("theirs") == 6);
    } else {
        QVERIFY(QDir().mkdir(planted));
        // Otherwise a real folder handed to another user and group; chown to another owner needs
        // the test to have the rights for it.
        QCOMPARE(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
    }
    modMain::gSettings->TemporaryFolder = temporary;
    // A listing of the whole scratch tree, compared afterwards to show the refusal wrote nothing.
    const QString before = TreeFixture::contents(scratch.path());

    cCommand command = c.custom(QStringLiteral("%1"));
    BoxAnswer box;
    box.answer(0);
    c.f.base->ExecuteSelectionCommand(c.select({QStringLiteral("report 1.txt")}), command, 1);
    QVERIFY(box.shown);
    QCOMPARE(box.message, QStringLiteral("The temporary folder %1 is not used: ").arg(temporary) + reason);
    QCOMPARE(TreeFixture::contents(scratch.path()), before);
    // Nothing ran, and neither a copy window nor the process lock was left behind.
    QCOMPARE(c.script.count(), 0);
    QVERIFY(!c.f.base->SimpleCopyForm);
    QVERIFY(!c.f.base->ProcessLockHeld);
}

void TestContextCommands::temporaryFolderKeptPrivate_data()
{
    // Whether the program made the folder, the modes of the folder and of its "Source" as found
    // (-1: no "Source" yet) and as left by the command.
    QTest::addColumn<bool>("made");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("sourceFound");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("sourceLeft");
    // For example, a folder the program made, found at 0777 with no Source, is left at 0700 and
    // its new Source at 0700 too; the last row keeps 01777 with its sticky bit and Source's 0755.
    QTest::newRow("the program's own, open to all") << true << 0777 << -1 << 0700 << 0700;
    QTest::newRow("the program's own, its Source open to the group") << true << 0700 << 0775 << 0700 << 0700;
    // A folder the user chose keeps the mode the user gave it.
    QTest::newRow("the user's own, open to the group") << false << 0750 << 0750 << 0750 << 0750;
    QTest::newRow("a group's folder") << false << 0775 << 0775 << 0775 << 0775;
    QTest::newRow("shared by design") << false << 01777 << 0755 << 01777 << 0755;
}

// Others must neither plant the folder that receives the copies nor read them in a folder the
// program made: it and its Source are narrowed to the user before anything is copied into them.
// A folder the user chose keeps its mode.
void TestContextCommands::temporaryFolderKeptPrivate()
{
    QFETCH(bool, made);
    QFETCH(int, found);
    QFETCH(int, sourceFound);
    QFETCH(int, left);
    QFETCH(int, sourceLeft);
    Commands c;
    AnonymousFtp ftp;
    QVERIFY2(c.compareOverFtp(ftp), qPrintable(ftp.server.errorString()));
    TreeFixture scratch;
    const QString temporary = scratch.absolute(QStringLiteral("temp"));
    const QString source = temporary + QStringLiteral("/Source");
    // made picks TemporaryFolder::Make, which marks the folder as the program's own; otherwise a
    // plain folder like one the user made.
    QVERIFY(made ? TemporaryFolder::Make(temporary) : scratch.createDir(QStringLiteral("temp")));
    if (sourceFound >= 0) {
        QVERIFY(QDir().mkdir(source));
        QCOMPARE(::chmod(QFile::encodeName(source).constData(), mode_t(sourceFound)), 0);
    }
    // The folder's mode is set after Source is made, so found is the mode the command meets,
    // whatever Make gave it.
    QCOMPARE(::chmod(QFile::encodeName(temporary).constData(), mode_t(found)), 0);
    modMain::gSettings->TemporaryFolder = temporary;

    cCommand command = c.custom(QStringLiteral("%1"));
    c.f.base->ExecuteSelectionCommand(c.select({QStringLiteral("report 1.txt")}), command, 1);
    QTRY_COMPARE_WITH_TIMEOUT(c.script.count(), 1, 20000);
    QCOMPARE(c.script.arguments(), QList<QStringList>{{source + QStringLiteral("/report 1.txt")}});
    // st_mode & 07777 keeps the permission, set-id and sticky bits and drops the file type, so
    // 01777 reads back as 01777; -1 means stat failed.
    const auto mode = [](const QString &path) {
        struct stat status;
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
    };
    QCOMPARE(mode(temporary), left);
    QCOMPARE(mode(source), sourceLeft);
}

// A file and a folder whose names hold a pipe go to the clipboard as whole absolute paths.
void TestContextCommands::clipboardKeepsEveryPathWhole()
{
    Commands c;
    c.source.createFile(QStringLiteral("a|b.txt"), "s", day(1));
    c.source.createFile(QStringLiteral("line|c/inner.txt"), "s", day(1));
    c.compare();
    const cSelectionPtr selection = c.select({QStringLiteral("a|b.txt")}, {QStringLiteral("line|c")});
    QVERIFY(c.f.base->CopyItemsToClipboard(selection, 1));
    QCOMPARE(ClipBoardEx().GetFiles(),
             (QStringList{c.source.absolute(QStringLiteral("a|b.txt")), c.source.absolute(QStringLiteral("line|c"))}));
}

void TestContextCommands::clipboardWithNothingOnThatSide()
{
    Commands c;
    c.source.createFile(QStringLiteral("source only.txt"), "s", day(1));
    c.compare();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The file has nothing on the target side, so nothing is copied, the call returns false and
    // the clipboard keeps its text.
    QVERIFY(!c.f.base->CopyItemsToClipboard(c.select({QStringLiteral("source only.txt")}), 2));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// id 1 is binary compare on both sides and id 3 is copy to on the target side; busy says whether a
// sync window is still running.
void TestContextCommands::processWindowsOneAtATime_data()
{
    QTest::addColumn<qint32>("id");
    QTest::addColumn<qint32>("side");
    QTest::addColumn<bool>("busy");
    QTest::newRow("binary compare, idle") << 1 << 3 << false;
    QTest::newRow("binary compare, busy") << 1 << 3 << true;
    QTest::newRow("copy to, idle") << 3 << 2 << false;
    QTest::newRow("copy to, busy") << 3 << 2 << true;
}

// Only one process window may run. While a sync window is busy, the command opens nothing and the
// sync window stays; a finished one is cleared to make room for the new window.
void TestContextCommands::processWindowsOneAtATime()
{
    QFETCH(qint32, id);
    QFETCH(qint32, side);
    QFETCH(bool, busy);
    Commands c;
    c.source.createFile(QStringLiteral("a.txt"), "s", day(1));
    c.target.createFile(QStringLiteral("a.txt"), "t", day(2));
    c.compare();
    // A sync window that still runs, or one that is done and closed.
    QPointer<frmSyncProcess> running = new frmSyncProcess(c.f.window);
    running->Task = std::make_shared<cJobTask>();
    running->Task->State = busy ? TaskStarted : TaskCompleted;
    c.f.base->SyncProcessForm = running.data();
    int made = 0;
    const QString formName = QStringLiteral("frmBinaryCompare");
    // replace hands back the maker it displaced. This one counts the windows made and returns an
    // idle window, so no compare runs.
    const DialogMaker previous = DialogTable::replace(formName, [&](QWidget *owner, const DialogRequest &) {
        ++made;
        return new IdleCompareWindow(owner);
    });

    cCommand command = builtIn(id);
    c.f.base->ExecuteSelectionCommand(c.select({QStringLiteral("a.txt")}), command, side);
    // Restored at once, since the maker refers to made, which goes away with this slot.
    DialogTable::replace(formName, previous);

    // The controller member this command's window is stored in.
    QPointer<ProcessForm> &opened = id == 1 ? c.f.base->BinaryCompareForm : c.f.base->SimpleCopyForm;
    // Copy to does not go through the frmBinaryCompare maker, so made counts only binary compares.
    QCOMPARE(made, id == 1 && !busy ? 1 : 0);
    QCOMPARE(opened.isNull(), busy);
    // The busy window stays; a finished one made room.
    QCOMPARE(!running.isNull() && c.f.base->SyncProcessForm, busy);
    if (busy)
        return;
    QVERIFY(opened->isVisible());
    QCOMPARE(opened->parentWidget(), c.f.window);
    QVERIFY(opened->Task);
    QCOMPARE(opened->Task->TaskType, id == 1 ? qint32(TaskCompare) : qint32(TaskCopy));
    // A binary compare runs with the default options; the copy window's target button is enabled.
    if (id == 1)
        QVERIFY(opened->Task->Behaviour() & TaskUseDefaultOptions);
    else
        QCOMPARE(qobject_cast<frmSimpleCopy *>(opened.data())->pbrTarget()->isEnabled(), true);
    delete opened.data();
}

// A single selected folder is compared by its contents: the task handed to the window holds the
// folder's subfolder "sub" and its file "inner.txt", not the folder itself. Lists here count from
// 1.
void TestContextCommands::binaryCompareOfOneFolderComparesItsContents()
{
    Commands c;
    c.source.createFile(QStringLiteral("folder/inner.txt"), "s", day(1));
    c.source.createFile(QStringLiteral("folder/sub/deep.txt"), "s", day(1));
    c.target.createFile(QStringLiteral("folder/inner.txt"), "t", day(1));
    c.source.createFile(QStringLiteral("top.txt"), "s", day(1));
    c.target.createFile(QStringLiteral("top.txt"), "t", day(1));
    c.compare();
    std::shared_ptr<cJobTask> handed;
    const QString formName = QStringLiteral("frmBinaryCompare");
    // Keeps the task the controller hands over, and makes an idle window so nothing is compared.
    const DialogMaker previous = DialogTable::replace(formName, [&](QWidget *owner, const DialogRequest &request) {
        handed = request.Task;
        return new IdleCompareWindow(owner);
    });
    cCommand command = builtIn(1);
    c.f.base->ExecuteSelectionCommand(c.select({}, {QStringLiteral("folder")}), command, 3);
    QVERIFY(handed);
    // deep.txt sits inside sub, so it is not among the files handed over.
    QCOMPARE(handed->Folders()->count(), 1);
    QCOMPARE(handed->Folders()->item(1)->Name, QStringLiteral("sub"));
    QCOMPARE(handed->Files()->count(), 1);
    QCOMPARE(handed->Files()->item(1)->Name, QStringLiteral("inner.txt"));
    delete c.f.base->BinaryCompareForm.data();

    // One folder and one file: both as they are.
    handed.reset();
    c.f.base->ExecuteSelectionCommand(c.select({QStringLiteral("top.txt")}, {QStringLiteral("folder")}), command, 3);
    // Restored only after the second command, since that one needs the recording maker too, which
    // refers to handed.
    DialogTable::replace(formName, previous);
    QVERIFY(handed);
    QCOMPARE(handed->Folders()->item(1)->Name, QStringLiteral("folder"));
    QCOMPARE(handed->Files()->item(1)->Name, QStringLiteral("top.txt"));
    delete c.f.base->BinaryCompareForm.data();
}

ZALTOR_TEST_MAIN(TestContextCommands)
#include "tst_contextcommands.moc"
