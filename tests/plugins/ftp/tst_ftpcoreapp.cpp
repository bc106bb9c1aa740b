/*
 * Loads the FTP plug-in under a plain core application and checks that it works with no windows. A
 * connect to a location with no user name fails: the reason goes to the error log and the host is
 * asked nothing. Once credentials are stored for the location, the connected plug-in lists the
 * served file and has no icon. It also declines the options command and the command at index 1 of
 * its command list.
 */
#include "tests/plugins/ftp/FtpEngine.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <ctime>

using namespace zaltor;
using zaltor::test::FtpEngine;
using zaltor::test::FtpServer;
using zaltor::test::TreeFixture;

// Unattended runs have no graphical application: the plug-in loads and works under a plain core
// application, its dialogs are never made, and a connect that would ask fails with its reason.
class TestFtpCoreApp : public QObject
{
    Q_OBJECT

private slots:
    void worksWithoutWindows()
    {
        // The premise of the test: main builds only a QCoreApplication, so no GUI application
        // instance may exist here.
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        // C time functions read TZ only when tzset runs, so the variable is set first and tzset
        // follows it.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        TreeFixture home;
        QVERIFY(home.createFile(QStringLiteral("dir/a.txt"), "abc"));
        FtpServer server;
        server.addUser(QStringLiteral("alice"), QStringLiteral("secret"), home.path());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QString location = QStringLiteral("ftp://%1:%2/dir").arg(server.host()).arg(server.port());

        FtpEngine engine;
        QVERIFY(engine.loaded);
        // No user name, and nobody to ask for one.
        const iPCPtr asking = engine.plugin(location);
        QVERIFY(!engine.front.ConnectPlugin(asking, BoolNotSet));
        // The refusal must be explained in the error log, and the empty question list shows that
        // no prompt was attempted instead.
        QVERIFY(engine.host.messages(LogErrors).first().contains(QStringLiteral("No user name is set")));
        QVERIFY(engine.host.questions.isEmpty());

        // Storing the credentials for the same location lets the next connect succeed without
        // asking anyone.
        engine.storeServer(location, [](ftp::Connection &connection) {
            connection.UserName = QStringLiteral("alice");
            connection.Password = QStringLiteral("secret");
        });
        const iPCPtr plugin = engine.connected(location);
        QVERIFY(plugin);
        const cpFilesPtr files = plugin->GetFiles(plugin->Location());
        QVERIFY(files && files->contains(QStringLiteral("a.txt")));
        QVERIFY(plugin->Properties().Icon.isNull());
        // Commands that would open a dialog return an invalid QVariant here, since no window can
        // be made.
        QVERIFY(!plugin->ExecuteCommand(nullptr, {}, {}, QVariantList{QStringLiteral("ShowOptions"), 0})
                     .isValid());
        QVERIFY(!plugin->ExecuteCommand(plugin->Properties().Commands->Item(1).get(), {}, {}, QVariant())
                     .isValid());
    }
};

int main(int argc, char *argv[])
{
    // Locals are destroyed in reverse order, so the application goes before the home and hang
    // helpers built ahead of it.
    zaltor::test::HangReport hangReport;
    zaltor::test::IsolatedHome home;
    QCoreApplication app(argc, argv);
    TestFtpCoreApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ftpcoreapp.moc"
