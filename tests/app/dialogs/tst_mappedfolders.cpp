/*
 * Tests the mapped-folder dialogs: the naming and refusal rules of AttachFolderRules, and
 * frmAttachFolder attaching a location to the docs folder on the source or target side, an FTP
 * location on a local FtpServer among them. It also tests frmVirtualFolders listing and removing
 * mapped folders. The Attach helper writes the remembered location into the settings before
 * building the form, so each form starts at it. Tests then read that setting back to see whether
 * an attach stored the new location. Each plugin's ID is "v", the root ID, "-" and the root's
 * NextVirtualPluginID.
 */
#include "app/controls/SmartList.h"
#include "app/dialogs/AttachFolderRules.h"
#include "app/dialogs/VirtualFolderListModel.h"
#include "app/dialogs/frmAttachFolder.h"
#include "app/dialogs/frmVirtualFolders.h"
#include "app/views/PluginBar.h"
#include "engine/model/cRoot.h"
#include "tests/app/dialogs/DialogControls.h"
#include "tests/support/BoxAnswer.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// A folder elsewhere to map.
struct Tree : DocsRoot
{
    // A folder outside s and t, used as the location to map.
    Tree()
        : DocsRoot({QStringLiteral("elsewhere/e.txt")})
    {}
    QString elsewhere() const { return dir.absolute(QStringLiteral("elsewhere")); }
};

struct Attach
{
    // The remembered location is written before the form is built, because the form starts at it.
    Attach(Tree &t, const QString &remembered)
    {
        modMain::gSettings->HistoryLastVirtualFolderPath = remembered;
        form = std::make_unique<frmAttachFolder>(t.f.window);
        form->Init(t.docs);
        form->show();
    }
    QCheckBox *custom() const { return child<QCheckBox>(*form, "chkCustomName"); }
    QLineEdit *name() const { return child<QLineEdit>(*form, "txtFolderName"); }
    QString id() const { return form->pbrVirtualFolder()->Plugin->Properties().ID; }
    // Sets the location text without confirming it; CheckLocation applies the text, and Attach
    // takes it as well.
    void type(const QString &location) const { form->pbrVirtualFolder()->LocationList()->setText(location); }
    void attach() const { child<QPushButton>(*form, "cmdAttach")->click(); }

    // Kept alive after Attach hides the form, so tests can still read its state.
    std::unique_ptr<frmAttachFolder> form;
};

} // namespace

class TestMappedFolders : public QObject
{
    Q_OBJECT

private slots:
    void defaultNames_data();
    void defaultNames();
    void attachListsTheFilesUnderTheParent();
    void rootLocationAsksForAName();
    void refusals_data();
    void refusals();
    void cancelStoresNothing();
    void attachOnTheLoopbackFtpServer();
    void listAndRemove();
};

void TestMappedFolders::defaultNames_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("name");

    // The last path element names the folder. A trailing slash is ignored, "/" and an empty
    // location give no name, and an FTP URL gives its last path element.
    QTest::newRow("folder") << "/home/u/data"
                            << "data";
    QTest::newRow("trailing slash") << "/home/u/data/"
                                    << "data";
    QTest::newRow("root") << "/"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("ftp folder") << "ftp://127.0.0.1:2121/pub"
                                << "pub";
}

void TestMappedFolders::defaultNames()
{
    QFETCH(QString, location);
    QFETCH(QString, name);
    QCOMPARE(AttachFolderRules::defaultName(location), name);
    // With false as the first argument, an empty name is refused and each of these non-empty names
    // is accepted.
    QCOMPARE(AttachFolderRules::refusal(false, name).isEmpty(), !name.isEmpty());
}

// The mapped folder shows its files under its parent; the next one of the root gets the next
// identifier.
void TestMappedFolders::attachListsTheFilesUnderTheParent()
{
    Tree t;
    QVERIFY(t.ok);
    QVERIFY(t.dir.createDir(QStringLiteral("second")));
    Attach a(t, t.elsewhere());
    // The form opens with the remembered location, the source side and the derived name, with the
    // custom-name box off.
    QVERIFY(child<QRadioButton>(*a.form, "optAttachToSource")->isChecked());
    QCOMPARE(a.form->pbrVirtualFolder()->Text(), t.elsewhere());
    QCOMPARE(a.id(), QStringLiteral("v%1-%2").arg(t.root->ID).arg(t.root->NextVirtualPluginID));
    QVERIFY(a.custom()->isEnabled() && !a.custom()->isChecked());
    QCOMPARE(a.name()->text(), QStringLiteral("elsewhere"));
    QVERIFY(!a.name()->isEnabled());
    // The ID is read before attaching so it can be compared with the second form's ID.
    const QString id = a.id();
    a.attach();
    QVERIFY(!a.form->isVisible());
    const cFolderPtr mapped = t.docs->Folder(QStringLiteral("elsewhere"));
    QVERIFY(mapped);
    QVERIFY(mapped->File(QStringLiteral("e.txt")));
    QCOMPARE(mapped->VirtualFolderState, qint32(StateSource));
    QVERIFY(t.f.engine->Plugins.contains(id));
    // A successful attach stores its location as the new remembered one.
    QCOMPARE(modMain::gSettings->HistoryLastVirtualFolderPath, t.elsewhere());

    // The second, under its own name, on the target side.
    Attach b(t, t.dir.absolute(QStringLiteral("second")));
    child<QRadioButton>(*b.form, "optAttachToTarget")->click();
    b.custom()->click();
    QVERIFY(b.name()->isEnabled());
    b.name()->setText(QStringLiteral("Other Name"));
    b.attach();
    QCOMPARE(t.docs->Folder(QStringLiteral("Other Name"))->VirtualFolderState, qint32(StateTarget));
    // The second attach takes the next number: if the first ID was v1-3, this one is v1-4.
    QCOMPARE(b.form->pbrVirtualFolder()->Plugin->Properties().ID,
             QStringLiteral("v%1-%2").arg(t.root->ID).arg(id.section(u'-', 1).toInt() + 1));
    QCOMPARE(t.root->VirtualFolders->count(), 2);
}

// "/" has no last element: a name must be given, and one is offered.
void TestMappedFolders::rootLocationAsksForAName()
{
    Tree t;
    QVERIFY(t.ok);
    Attach a(t, QStringLiteral("/"));
    // "/" gives no default name, so the box is forced on and locked, and a name is offered.
    QVERIFY(a.custom()->isChecked());
    QVERIFY(!a.custom()->isEnabled());
    QVERIFY(a.name()->isEnabled());
    QCOMPARE(a.name()->text(), QStringLiteral("New mapped folder"));
    // A location with a last element enables the box again, ticked, with the name kept.
    a.type(t.elsewhere());
    // CheckLocation applies the typed location.
    a.form->pbrVirtualFolder()->CheckLocation();
    QVERIFY(a.custom()->isEnabled() && a.custom()->isChecked());
    QCOMPARE(a.name()->text(), QStringLiteral("New mapped folder"));
}

void TestMappedFolders::refusals_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty custom name") << "elsewhere"
                                       << ""
                                       << "Please enter a valid folder name.";
    QTest::newRow("slash in the name") << "elsewhere"
                                       << "a/b"
                                       << "Please enter a valid folder name.";
    QTest::newRow("dot dot") << "elsewhere"
                             << ".."
                             << "Please enter a valid folder name.";
    QTest::newRow("relative location") << "relative/elsewhere"
                                       << "x"
                                       << "Error while opening location";
}

void TestMappedFolders::refusals()
{
    QFETCH(QString, location);
    QFETCH(QString, name);
    QFETCH(QString, message);

    Tree t;
    QVERIFY(t.ok);
    Attach a(t, t.elsewhere());
    // Only the relative case types a location; the other cases keep the remembered one and differ
    // only in the custom name.
    if (location.startsWith(QLatin1String("relative")))
        a.type(location); // typed and not confirmed: Attach takes it
    // The remembered location gives a default name, so the box starts off; this click ticks it so
    // that the typed name is used.
    a.custom()->click();
    a.name()->setText(name);
    QString shown;
    answerFirst(&shown);
    a.attach();
    QCOMPARE(shown, message);
    // A refusal keeps the form open, attaches nothing and leaves the remembered location
    // unchanged.
    QVERIFY(a.form->isVisible());
    QCOMPARE(t.root->VirtualFolders->count(), 0);
    QCOMPARE(modMain::gSettings->HistoryLastVirtualFolderPath, t.elsewhere());
}

void TestMappedFolders::cancelStoresNothing()
{
    Tree t;
    QVERIFY(t.ok);
    Attach a(t, t.elsewhere());
    // A confirmed new location is still not stored when the form is cancelled.
    a.type(t.dir.absolute(QStringLiteral("s")));
    a.form->pbrVirtualFolder()->CheckLocation();
    child<QPushButton>(*a.form, "cmdCancel")->click();
    QVERIFY(!a.form->isVisible());
    QCOMPARE(modMain::gSettings->HistoryLastVirtualFolderPath, t.elsewhere());
    QCOMPARE(t.root->VirtualFolders->count(), 0);
    QVERIFY(!t.docs->Folder(QStringLiteral("s")));
}

void TestMappedFolders::attachOnTheLoopbackFtpServer()
{
    Tree t;
    QVERIFY(t.ok);
    TreeFixture ftpHome;
    QVERIFY(ftpHome.createFile(QStringLiteral("pub/readme.txt"), "hello"));
    FtpServer server;
    server.allowAnonymous(ftpHome.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Marks the server's URL, with its port, as anonymous in the settings.
    modMain::gSettings->INI->setItem(
        QStringLiteral("Plugins\\File Transfer Protocol\\ftp://127.0.0.1:%1\\Anonymous").arg(server.port()),
        QStringLiteral("1"));
    Attach a(t, t.elsewhere());
    a.type(QStringLiteral("ftp://127.0.0.1:%1/pub").arg(server.port()));
    // The default name "pub" comes from the URL, and the server's file is listed under it.
    a.attach();
    QVERIFY(!a.form->isVisible());
    const cFolderPtr mapped = t.docs->Folder(QStringLiteral("pub"));
    QVERIFY(mapped);
    QVERIFY(mapped->File(QStringLiteral("readme.txt")));
    QCOMPARE(modMain::gSettings->HistoryLastVirtualFolderPath,
             QStringLiteral("ftp://127.0.0.1:%1/pub").arg(server.port()));
}

// Rows with their status and side; the right-clicked row is removed after the question, and the
// first row is selected then.
void TestMappedFolders::listAndRemove()
{
    Tree t;
    QVERIFY(t.ok);
    QVERIFY(t.dir.createDir(QStringLiteral("later")));
    // Builds a plugin on a local folder, with the root's next mapped-folder ID.
    const auto plugin = [&t](const QString &folder) {
        return t.f.engine->GetNewPlugin(
            QString(), t.dir.absolute(folder),
            QStringLiteral("v%1-%2").arg(t.root->ID).arg(t.root->NextVirtualPluginID),
            QStringLiteral("Mapped folder"));
    };
    // Not grafted: "deep" has never listed its folders.
    QVERIFY(t.dir.createDir(QStringLiteral("t/docs/deep")));
    t.docs->Folders();
    const cFolderPtr deep = t.docs->Folder(QStringLiteral("deep"));
    QVERIFY(deep);
    const iPCPtr later = plugin(QStringLiteral("later"));
    QVERIFY(t.f.engine->ConnectPlugin(later));
    // AddVirtualFolder returns false for deep, yet the mapping is kept: the list shows two rows,
    // and the first is later.
    QVERIFY(!t.root->AddVirtualFolder(deep, QString(), QStringLiteral("later"), later, StateTarget));
    const iPCPtr elsewhere = plugin(QStringLiteral("elsewhere"));
    QVERIFY(t.f.engine->ConnectPlugin(elsewhere));
    QVERIFY(t.root->AddVirtualFolder(t.docs, QString(), QStringLiteral("elsewhere"), elsewhere, StateSource));

    frmVirtualFolders form(t.f.window);
    form.show();
    const VirtualFolderListModel &rows = *form.rows();
    QCOMPARE(rows.rowCount(), 2);
    const QString docsPath = t.docs->Path();
    // Each key is the side's letter, ':', the parent's path and the name.
    QCOMPARE(rows.key(0), QStringLiteral("t:") + docsPath + QStringLiteral("\\deep\\later"));
    QCOMPARE(rows.key(1), QStringLiteral("s:") + docsPath + QStringLiteral("\\elsewhere"));
    QCOMPARE(rows.data(rows.index(0, 2)).toString(), QStringLiteral("Disconnected"));
    QCOMPARE(rows.data(rows.index(1, 2)).toString(), QStringLiteral("Connected"));
    QCOMPARE(rows.data(rows.index(1, 1)).toString(), t.root->DisplayName());
    // The path below the root as the views show it, without the root's key.
    QCOMPARE(rows.data(rows.index(0, 0)).toString(),
             QStringLiteral("..") + docsPath.mid(t.root->Key().size()).replace(u'\\', u'/') +
                 QStringLiteral("/deep/later"));
    QCOMPARE(rows.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Relative path"));
    QVERIFY(!rows.data(rows.index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
    // The first row is selected on open, and the plugin bar shows its location but cannot be
    // edited.
    QCOMPARE(form.lvwMain()->selectionModel()->selectedRows().value(0).row(), 0);
    QVERIFY(form.pbrMain()->isVisible());
    QVERIFY(!form.pbrMain()->isEnabled());
    QCOMPARE(form.pbrMain()->Text(), t.dir.absolute(QStringLiteral("later")));

    // A right-click selects the row and opens the context menu, which is hidden so that Remove can
    // be triggered directly.
    const auto rightClick = [&form](int row) {
        const QRect place = form.lvwMain()->visualRect(form.rows()->index(row, 0));
        QTest::mouseClick(form.lvwMain()->viewport(), Qt::RightButton, {}, place.center());
        QVERIFY(form.mnuContext()->isVisible());
        form.mnuContext()->hide();
    };
    // No keeps the row.
    rightClick(1);
    QCOMPARE(form.lvwMain()->selectionModel()->selectedRows().value(0).row(), 1);
    BoxAnswer no;
    // Button 1 is No: the question's captions and title are recorded, and the row stays.
    no.answer(1);
    form.mnuRemove()->trigger();
    QCOMPARE(no.captions, (QStringList{"Yes", "No"}));
    QCOMPARE(no.title, QStringLiteral("Mapped Folders"));
    QCOMPARE(rows.rowCount(), 2);

    // The attached one: detached, its connection let go, the first row selected.
    rightClick(1);
    BoxAnswer yes;
    // Yes removes the attached folder from docs and disconnects its plugin; the selection goes
    // back to row 0.
    yes.answer(0);
    form.mnuRemove()->trigger();
    QCOMPARE(rows.rowCount(), 1);
    QVERIFY(!t.docs->Folder(QStringLiteral("elsewhere")));
    QVERIFY(!elsewhere->Connected());
    QCOMPARE(t.root->VirtualFolders->count(), 1);
    QCOMPARE(form.lvwMain()->selectionModel()->selectedRows().value(0).row(), 0);

    // The one without a node is only forgotten.
    rightClick(0);
    // The row whose folder never attached is removed from the list and from the root's mapped
    // folders.
    BoxAnswer last;
    last.answer(0);
    form.mnuRemove()->trigger();
    QCOMPARE(rows.rowCount(), 0);
    QCOMPARE(t.root->VirtualFolders->count(), 0);
}

ZALTOR_TEST_MAIN(TestMappedFolders)
#include "tst_mappedfolders.moc"
