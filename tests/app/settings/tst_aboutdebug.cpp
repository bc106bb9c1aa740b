/*
 * Tests the About box and the debug window through their widgets. about() sets a global
 * localization that translates the title, checks the box keeps its own title, and checks the
 * version label, the link's colour and what clicks on them do. debugRows() watches the debug list
 * change only when Update is clicked: one row for the root, then a row for each plugin. chord()
 * drives the keyboard chord on the main window's folder tree that opens the single debug window.
 */
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/settings/frmAbout.h"
#include "app/settings/frmDebug.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/storage/cLocalization.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"
#include "tests/support/UrlCatcher.h"

#include <QAbstractItemModel>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTreeView>
#include <QUrl>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// Reads the display text of every column in one row, so a whole row can be checked with a single
// QStringList comparison.
QStringList rowTexts(const QAbstractItemModel *model, int row)
{
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

// Looks through the top-level widgets for a frmDebug that is visible; a hidden one counts as not
// open, and nullptr means none is showing.
frmDebug *openDebugWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *debug = qobject_cast<frmDebug *>(window); debug && debug->isVisible())
            return debug;
    return nullptr;
}

} // namespace

class TestAboutDebug : public QObject
{
    Q_OBJECT

private slots:
    // The version line, the link to the web page (the box stays) and a click elsewhere that
    // closes it; never translated.
    void about()
    {
        // A language that has the title: the box keeps its own.
        const auto language = std::make_shared<cLocalization>();
        language->setItemA(QStringLiteral("About"), QStringLiteral("Über"));
        // The guard puts the previous localization back when the scope ends, even when a failed
        // check returns early.
        const auto restore = qScopeGuard([previous = modMain::gLocalization] { modMain::gLocalization = previous; });
        modMain::gLocalization = language;
        UrlCatcher urls;
        QPixmap splash(120, 80);
        splash.fill(Qt::darkBlue);
        frmAbout box(splash);
        box.show();
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        auto *version = box.findChild<QLabel *>(QStringLiteral("lblVersion"));
        // The pattern needs exactly three dotted numbers, for example "version 1.4.12"; the next
        // check ties the text to ZALTOR_VERSION.
        QVERIFY(QRegularExpression(QStringLiteral("^version \\d+\\.\\d+\\.\\d+$")).match(version->text()).hasMatch());
        QCOMPARE(version->text(), QStringLiteral("version ") + QStringLiteral(ZALTOR_VERSION));
        auto *link = box.findChild<QLabel *>(QStringLiteral("lblQelt"));
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 192));
        QTest::mouseClick(link, Qt::LeftButton);
        // Clicking the link records exactly one URL, the project page, and the box stays open;
        // only the click on the version label hides it.
        QCOMPARE(urls.opened, QList<QUrl>{QUrl(QString::fromLatin1(frmAbout::ProjectPage))});
        QVERIFY(box.isVisible());
        QTest::mouseClick(version, Qt::LeftButton);
        QVERIFY(box.isHidden());
    }

    // "Update" lists the roots, then the connected connections; the list keeps the state of the
    // last Update.
    void debugRows()
    {
        ControllerFixture f;
        QVERIFY(f.loaded);
        TestSide source;
        TestSide target;
        frmDebug window;
        auto *update = window.findChild<QPushButton *>(QStringLiteral("cmdUpdate"));
        QAbstractItemModel *model = window.findChild<QTreeView *>(QStringLiteral("lvwMain"))->model();
        QTest::mouseClick(update, Qt::LeftButton);
        QCOMPARE(model->rowCount(), 0);

        const cRootPtr root = f.engine->GetNewRoot(source.path(), target.path(), true, RootDisplay);
        QVERIFY(root);
        // Creating a root does not refresh the list; only the Update click does.
        QCOMPARE(model->rowCount(), 0);
        QTest::mouseClick(update, Qt::LeftButton);
        // One root row plus one row per plugin: with two plugins, three rows.
        QCOMPARE(model->rowCount(), 1 + int(f.engine->Plugins.count()));
        QCOMPARE(rowTexts(model, 0), (QStringList{root->DisplayName(), QString::number(root->ID),
                                                  QStringLiteral("Root"), QStringLiteral("c: True t:2")}));
        QVERIFY(f.engine->Plugins.count() >= 2);
        for (int row = 1; row < model->rowCount(); ++row) {
            const iPCPtr plugin = f.engine->Plugins.item(row);
            QCOMPARE(rowTexts(model, row), (QStringList{plugin->Location(), plugin->Properties().ID,
                                                        QStringLiteral("Plugin"), QStringLiteral("c: True")}));
        }
        // A side that is gone: the root shows False.
        root->SourcePlugin->Disconnect();
        QTest::mouseClick(update, Qt::LeftButton);
        QCOMPARE(rowTexts(model, 0).constLast(), QStringLiteral("c: False t:2"));
    }

    // Ctrl+Down+D on the folder tree opens the one debug window; again, it comes forward with its
    // rows; D alone, or with Ctrl but no Down held, does nothing.
    void chord()
    {
        ControllerFixture f;
        QTreeView *tree = f.window->trvMain();
        f.window->show();
        // Ctrl+D alone does nothing, and neither does Down pressed and then released before D.
        QTest::keyClick(tree, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!openDebugWindow());
        QTest::keyPress(tree, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyRelease(tree, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(tree, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!openDebugWindow());

        // Down is pressed and kept held, so this Ctrl+D completes the chord.
        QTest::keyPress(tree, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(tree, Qt::Key_D, Qt::ControlModifier);
        frmDebug *first = openDebugWindow();
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), QStringLiteral("Debug"));
        QTest::mouseClick(first->findChild<QPushButton *>(QStringLiteral("cmdUpdate")), Qt::LeftButton);
        const int rows = first->findChild<QTreeView *>(QStringLiteral("lvwMain"))->model()->rowCount();
        // The window is lowered so that the second chord has to bring it forward. The same pointer
        // and the same row count show it was neither recreated nor emptied.
        first->lower();
        QTest::keyClick(tree, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(openDebugWindow(), first);
        QCOMPARE(first->findChild<QTreeView *>(QStringLiteral("lvwMain"))->model()->rowCount(), rows);
        // Down is released and the window deleted, so no held key or visible debug window carries
        // over to later tests.
        QTest::keyRelease(tree, Qt::Key_Down, Qt::ControlModifier);
        delete first;
    }
};

ZALTOR_TEST_MAIN(TestAboutDebug)
#include "tst_aboutdebug.moc"
