/*
 * Tests the new-connection dialog against a controller fixture. NewRoot writes the remembered
 * source and target paths into the history settings before it builds the dialog, so Initialize can
 * show them in the two bars. It keeps its own handle on the dialog's Root, so registered() can
 * still ask the engine for that root after the dialog has closed. Each test types into a bar's
 * location list, then presses OK or Cancel or closes the window. It then checks the root's type
 * and connection, the history settings and the engine's roots. BoxAnswer records whether a message
 * box appeared, its title and captions, and is told which button to answer with.
 */
#include "app/controls/SmartList.h"
#include "app/dialogs/frmNewConnection.h"
#include "app/views/PluginBar.h"
#include "engine/model/cRoot.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QPushButton>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The dialog over the main window, on a provisional root made from the remembered pair.
struct NewRoot
{
    explicit NewRoot(const QString &source, const QString &target)
    {
        // The history is written before the dialog exists; opensOnTheRememberedPair checks that
        // the bars show exactly these two paths.
        modMain::gSettings->HistoryLastSourcePath = source;
        modMain::gSettings->HistoryLastTargetPath = target;
        form = std::make_unique<frmNewConnection>(f.window);
        form->Initialize();
        // The root is copied out so the test still holds it after the dialog is gone or has
        // dropped it.
        root = form->Root;
        form->show();
    }
    ~NewRoot()
    {
        // Resetting by hand drops the dialog before the root, which reverses the members' own
        // destruction order, where root would go first.
        form.reset();
        root.reset();
    }

    // Buttons are found by object name, such as cmdOK or cmdCancel; the name must match a
    // QPushButton in the dialog.
    void click(const char *name) { form->findChild<QPushButton *>(QLatin1String(name))->click(); }
    // False when no root was kept; otherwise true only while the engine's Roots still hold this
    // root under its key.
    bool registered() const { return root && f.engine->Roots.contains(root->Key()); }

    ControllerFixture f;
    std::unique_ptr<frmNewConnection> form;
    cRootPtr root;
};

} // namespace

class TestNewConnection : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheRememberedPair();
    void closing_data();
    void closing();
    void loopbackFtpConnects();
};

// The bars show the last connected pair, on a root that no view shows yet.
void TestNewConnection::opensOnTheRememberedPair()
{
    TreeFixture dir;
    NewRoot n(dir.absolute(QStringLiteral("a")), dir.absolute(QStringLiteral("b")));
    QVERIFY(n.f.loaded);
    QVERIFY(n.registered());
    // Before OK the root is only provisional, so it is virtual and not yet a display root.
    QCOMPARE(n.root->RootType(), qint32(RootVirtual));
    QCOMPARE(n.form->pbrSource()->Text(), dir.absolute(QStringLiteral("a")));
    QCOMPARE(n.form->pbrTarget()->Text(), dir.absolute(QStringLiteral("b")));
    QCOMPARE(n.form->findChild<PluginBar *>(QStringLiteral("pbrSource")), n.form->pbrSource());
}

// typed: what goes into the source bar, not confirmed, before the button is pressed.
void TestNewConnection::closing_data()
{
    // typed is what goes into the source bar, and button is the button to press, where empty means
    // the close box. shown is whether the root survives as a display root. refused is whether an
    // OK-only box appears and keeps the dialog open.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("refused");

    QTest::newRow("two folders") << QString() << "cmdOK" << true << false;
    QTest::newRow("typed, not confirmed") << "c"
                                          << "cmdOK" << true << false;
    QTest::newRow("relative location") << "relative/c"
                                       << "cmdOK" << false << true;
    QTest::newRow("cancel") << QString() << "cmdCancel" << false << false;
    QTest::newRow("close box") << QString() << "" << false << false;
}

void TestNewConnection::closing()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(bool, shown);
    QFETCH(bool, refused);

    TreeFixture dir;
    for (const char *folder : {"a", "b", "c"})
        QVERIFY(dir.createDir(QLatin1String(folder)));
    NewRoot n(dir.absolute(QStringLiteral("a")), dir.absolute(QStringLiteral("b")));
    QVERIFY(n.f.loaded);
    // A relative entry is kept exactly as typed, and an empty one falls back to the remembered a.
    // Any other entry becomes a path under the tree, so "c" turns into dir/c.
    const QString source = typed.startsWith(QLatin1String("relative")) ? typed
                           : typed.isEmpty()                           ? dir.absolute(QStringLiteral("a"))
                                                                       : dir.absolute(typed);
    // The text is only set in the location list and never confirmed, so OK has to take it from the
    // unconfirmed text.
    if (!typed.isEmpty())
        n.form->pbrSource()->LocationList()->setText(source);

    BoxAnswer box;
    // Answers the box with its first button, which is the only caption the test expects, OK.
    if (refused)
        box.answer(0);
    // An empty button name stands for the window's close box, so close() is called instead of a
    // click.
    if (button.isEmpty())
        n.form->close();
    else
        n.click(qPrintable(button));

    QCOMPARE(box.shown, refused);
    if (refused) {
        QCOMPARE(box.captions, QStringList{QStringLiteral("OK")});
        // The dialog stays with its provisional root; Cancel then removes it.
        QVERIFY(n.form->isVisible());
        QVERIFY(n.registered());
        QCOMPARE(n.root->RootType(), qint32(RootVirtual));
        // A refused location leaves the remembered source unchanged.
        QCOMPARE(modMain::gSettings->HistoryLastSourcePath, dir.absolute(QStringLiteral("a")));
        n.click("cmdCancel");
        QVERIFY(!n.registered());
        return;
    }
    QVERIFY(!n.form->isVisible());
    QCOMPARE(n.registered(), shown);
    if (!shown) {
        // After Cancel or the close box, the engine has no roots at all, so nothing is left
        // behind.
        QCOMPARE(n.f.engine->Roots.count(), 0);
        return;
    }
    QCOMPARE(n.root->RootType(), qint32(RootDisplay));
    QVERIFY(n.root->Connected());
    // The connected source is the typed text, even though that text was never confirmed.
    QCOMPARE(n.root->SourcePlugin->Location(), source);
    QCOMPARE(modMain::gSettings->HistoryLastSourcePath, source);
    // Only the source was edited, so the target history keeps its remembered value.
    QCOMPARE(modMain::gSettings->HistoryLastTargetPath, dir.absolute(QStringLiteral("b")));
    QCOMPARE(n.f.engine->DisplayRootsCount(), 1);
}

// A location on the loopback FTP server, typed into the target bar, connects.
void TestNewConnection::loopbackFtpConnects()
{
    TreeFixture dir;
    TreeFixture ftpHome;
    QVERIFY(dir.createDir(QStringLiteral("a")));
    QVERIFY(ftpHome.createFile(QStringLiteral("pub/readme.txt"), "hello"));
    FtpServer server;
    // Anonymous access is served from ftpHome, so the location /pub maps to ftpHome/pub.
    server.allowAnonymous(ftpHome.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Both bars start on the same local folder; only the target is then replaced by the FTP
    // location.
    NewRoot n(dir.absolute(QStringLiteral("a")), dir.absolute(QStringLiteral("a")));
    QVERIFY(n.f.loaded);
    const QString ftp = QStringLiteral("ftp://127.0.0.1:%1/pub").arg(server.port());
    // Sets the INI item whose key names this host and port and ends in Anonymous to "1" before OK
    // is pressed.
    modMain::gSettings->INI->setItem(
        QStringLiteral("Plugins\\File Transfer Protocol\\ftp://127.0.0.1:%1\\Anonymous").arg(server.port()),
        QStringLiteral("1"));
    n.form->pbrTarget()->LocationList()->setText(ftp);
    n.click("cmdOK");
    QVERIFY(!n.form->isVisible());
    QVERIFY(n.root->Connected());
    QCOMPARE(n.root->RootType(), qint32(RootDisplay));
    QCOMPARE(n.root->TargetPlugin->Properties().Name, QStringLiteral("File Transfer Protocol"));
    QCOMPARE(modMain::gSettings->HistoryLastTargetPath, n.root->TargetPlugin->Location());
    // readme.txt showing up in the root folder confirms that the target listing came from the
    // server's pub folder.
    QVERIFY(n.root->RootFolder->File(QStringLiteral("readme.txt")));
}

ZALTOR_TEST_MAIN(TestNewConnection)
#include "tst_newconnection.moc"
