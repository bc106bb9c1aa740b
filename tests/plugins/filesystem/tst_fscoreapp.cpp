/*
 * Runs the file-system plug-in under a plain QCoreApplication and checks that it connects, lists a
 * file, has a null icon and two commands, returns an invalid value for SHOWABOUT, and returns the
 * host's picked folder for INITNEW.
 */
#include "tests/plugins/filesystem/FsEngine.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

using namespace zaltor;
using zaltor::test::FsEngine;
using zaltor::test::TreeFixture;

// Unattended runs have no graphical application: the plug-in loads and works under a plain core
// application, and its windows and pictures stay away.
class TestFsCoreApp : public QObject
{
    Q_OBJECT

private slots:
    void worksWithoutWindows()
    {
        // Checks the premise first: if a GUI application existed here, the rest of the test would
        // prove nothing.
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        TreeFixture tree;
        QVERIFY(tree.createFile(QStringLiteral("a.txt"), "abc"));
        FsEngine engine;
        QVERIFY(engine.loaded);
        const iPCPtr plugin = engine.connected(tree.path());
        QVERIFY(plugin);
        const cpFilesPtr files = plugin->GetFiles(plugin->Location());
        QVERIFY(files && files->contains(QStringLiteral("a.txt")));
        QVERIFY(plugin->Properties().Icon.isNull());
        QCOMPARE(plugin->Properties().Commands->Count(), 2);

        // Sets the host's folder list first, so INITNEW's expected answer is known: /picked.
        engine.host.folders = QStringList{"/picked"};
        const iPCPtr fileSystem = engine.fileSystemTemplate();
        QVERIFY(!fileSystem->ExecuteCommand(nullptr, {}, {}, QVariantList{QStringLiteral("SHOWABOUT"), 0})
                     .isValid());
        QCOMPARE(fileSystem->ExecuteCommand(nullptr, {}, {}, QVariantList{QStringLiteral("INITNEW"), 0}),
                 QVariant(QStringLiteral("/picked")));
    }
};

int main(int argc, char *argv[])
{
    // These are made before the application, so as locals destroyed in reverse order they outlive
    // it.
    zaltor::test::HangReport hangReport;
    zaltor::test::IsolatedHome home;
    // Only a core application is created, which the first check in the test relies on.
    QCoreApplication app(argc, argv);
    TestFsCoreApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fscoreapp.moc"
