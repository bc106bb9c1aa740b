/*
 * Tests how the controller sets up and tears down the engine and the program-wide objects in
 * modMain. Most tests build a ControllerFixture and compare the pointers that link the controller,
 * the engine (a cInterface), its plugin interface and the globals. One test resets a bare cBase
 * while the engine is still held, then checks that the globals and the engine's host pointers are
 * cleared while the engine keeps working. Others reload a written settings file, start two
 * controllers one after the other, and call ControllerLifecycle's static check helpers.
 */
#include "app/controller/ControllerLifecycle.h"
#include "app/controls/CommonDialogs.h"
#include "engine/model/cFolder.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cLocalization.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

using namespace zaltor;
using namespace zaltor::test;

class TestLifecycle : public QObject
{
    Q_OBJECT

private slots:
    // The controller makes the engine and hands it the program's objects and itself as host.
    void makesTheEngine()
    {
        // Building the fixture creates the controller and runs its start-up, so Initialized and
        // loaded must both hold before any wiring is compared.
        ControllerFixture f;
        QVERIFY(f.base->Initialized());
        QVERIFY(f.loaded);
        QCOMPARE(modMain::gBase, f.base.get());
        // All three host pointers (the engine's UI and UIBase and the plugin interface's UI) lead
        // to the fixture's host, and the host points back at this engine.
        QCOMPARE(f.engine->UI, &f.host());
        QCOMPARE(f.engine->UIBase, &f.host());
        QCOMPARE(f.engine->PluginInterface->UI, &f.host());
        QCOMPARE(f.host().Engine, f.engine.get());
        // The engine shares the localization, settings and project that the globals hold, and the
        // controller's CurrentProject is that same project.
        QCOMPARE(f.engine->Localizer, modMain::gLocalization);
        QCOMPARE(f.engine->Settings, modMain::gSettings);
        QCOMPARE(f.engine->Project, modMain::gProject);
        QCOMPARE(f.base->CurrentProject, modMain::gProject);
        // ExePath is the folder of the running test binary.
        QCOMPARE(f.engine->ExePath, QCoreApplication::applicationDirPath());
        QVERIFY(modMain::gFileSystemEx);
        QVERIFY(modMain::gCommonDialogs);
        QVERIFY(f.base->Ignore);
        QVERIFY(f.base->Selection);
        QVERIFY(f.base->DragDrop);
    }

    // The built-in commands come first, with IDs 1 to 3; the user's from the settings file follow.
    void builtInCommandsFirst()
    {
        TreeFixture folder;
        const QString file = folder.absolute(QStringLiteral("Zaltor.ini"));
        {
            cSettings stored;
            // The command has ID 1, the same as the first built-in command, yet the count of 4
            // below shows that both are kept.
            stored.CustomCommands->Add(1, QStringLiteral("Edit"), QStringLiteral("/usr/bin/gedit"),
                                       QStringLiteral("txt"), QStringLiteral("\"%1\""),
                                       CommandTypeCustom | CommandTypeFiles | CommandTypeOpen);
            QVERIFY(stored.WriteSettings(file));
        }
        ControllerFixture f;
        QVERIFY(modMain::gSettings->LoadSettings(f.engine.get(), file));
        const cCommands &commands = *f.engine->Settings->CustomCommands;
        QCOMPARE(commands.Count(), 4);
        const QList<QPair<QString, QString>> expected{{"1_1124", "Binary compare..."},
                                                      {"2_1121", "Open with..."},
                                                      {"3_1121", "Copy to..."},
                                                      {"1_545", "Edit"}};
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Item counts from 1, so i + 1 runs over the first to fourth command in order.
            const cCommandPtr command = commands.Item(i + 1);
            QCOMPARE(command->Key(), expected[i].first);
            QCOMPARE(command->Name, expected[i].second);
        }
        // The built-in commands carry only an ID and a name, with an empty path, extensions and
        // arguments.
        for (qsizetype i = 1; i <= 3; ++i) {
            QCOMPARE(commands.Item(i)->ID, qint32(i));
            QVERIFY(commands.Item(i)->Path.isEmpty());
            QVERIFY(commands.Item(i)->Extensions.isEmpty());
            QVERIFY(commands.Item(i)->Arguments.isEmpty());
        }
    }

    // The controller goes first and the engine, held by the program, after it: it still works,
    // but calls nobody back, and its disposal afterwards is safe.
    void engineOutlivesTheController()
    {
        TreeFixture source;
        TreeFixture target;
        QVERIFY(source.createFile(QStringLiteral("a.txt"), "a") && target.createDir(QStringLiteral("t")));
        auto base = std::make_unique<cBase>();
        // The engine is held here as a shared_ptr, so it outlives the controller. The settings are
        // held only weakly, so this test never keeps them alive itself.
        const std::shared_ptr<cInterface> engine = base->Interface;
        std::weak_ptr<cSettings> settings = modMain::gSettings;
        // Plugins come from the program's plugin folder, so GetNewRoot can open the two local
        // folders.
        QVERIFY(engine->LoadPlugins(programPluginFolder()));
        const cRootPtr root = engine->GetNewRoot(source.path(), target.path(), true, RootDisplay);
        QVERIFY(root->Connected());

        // Resetting base destroys the controller. Every modMain global must then be null, while
        // the engine held above is not disposed.
        base.reset();
        QVERIFY(!modMain::gBase);
        QVERIFY(!modMain::gSettings && !modMain::gLocalization && !modMain::gProject);
        QVERIFY(!modMain::gFileSystemEx && !modMain::gCommonDialogs && !modMain::Images16);
        QVERIFY(!engine->isDisposed());
        // The host pointers on the engine, its plugin interface and the root's source plugin are
        // all cleared, so nothing calls into the destroyed controller.
        QVERIFY(!engine->UI && !engine->UIBase && !engine->PluginInterface->UI);
        QVERIFY(!root->SourcePlugin->PluginInterface()->UI);
        // The engine keeps what it was given.
        QCOMPARE(engine->Settings, settings.lock());

        // Its work goes on without anybody to tell.
        QVERIFY(root->Disconnect());
        QVERIFY(root->Connect());
        QCOMPARE(root->RootFolder->Folders().count() + root->RootFolder->Files().count(), qsizetype(2));
        // A plugin for a location that does not exist must fail to connect, and with no host the
        // failure shows only in the returned value.
        const iPCPtr missing = engine->GetNewPlugin(QString(), source.absolute(QStringLiteral("gone")),
                                                    QStringLiteral("s2000"), QString());
        QVERIFY(!engine->ConnectPlugin(missing, BoolNotSet));

        // After disposal the root either has no source plugin or has one that is no longer
        // connected.
        engine->Dispose();
        QVERIFY(!root->SourcePlugin || !root->SourcePlugin->Connected());
    }

    // A second controller in the same process, after the first one and its engine went.
    void secondController()
    {
        // Each fixture is destroyed at the end of its pass, so the second pass builds a new
        // controller and engine in the same process.
        for (int run = 0; run < 2; ++run) {
            ControllerFixture f;
            QVERIFY(f.base->Initialized());
            QVERIFY(f.loaded);
            // No settings file is loaded, so only the three built-in commands are present.
            QCOMPARE(f.engine->Settings->CustomCommands->Count(), 3);
            // The message goes through the plugin interface's UI pointer. The log must hold only
            // this pass's row, so nothing is left over from the first controller.
            f.engine->PluginInterface->UI->LogMessage(QStringLiteral("run %1").arg(run), LogEvents,
                                                      QString());
            QCOMPARE(f.rows().size(), 1);
            QVERIFY(f.rows().first().endsWith(QStringLiteral("run %1").arg(run)));
        }
    }

    // The check names what is missing; no web address.
    void componentCheck()
    {
        // With no engine at all, only the engine's component is reported.
        QCOMPARE(ControllerLifecycle::missingComponents(nullptr), QStringList{"ZaltorInterface"});
        cInterface engine;
        QCOMPARE(ControllerLifecycle::missingComponents(&engine), QStringList());
        // Moving the plugin interface out leaves the member empty, so the check reports it. It is
        // moved back before the engine is destroyed.
        std::unique_ptr<cPluginInterface> glue = std::move(engine.PluginInterface);
        QCOMPARE(ControllerLifecycle::missingComponents(&engine), QStringList{"ZaltorPluginInterface"});
        engine.PluginInterface = std::move(glue);

        // With an empty list the message is the bare sentence. Otherwise a blank line follows,
        // then the names joined by commas with no spaces.
        QCOMPARE(ControllerLifecycle::failureMessage({}), QStringLiteral("Failed to initialize runtimes."));
        QCOMPARE(ControllerLifecycle::failureMessage({"ZaltorInterface", "ZaltorPluginInterface"}),
                 QStringLiteral("Failed to initialize runtimes.\n\nInitalization failed for: "
                                "ZaltorInterface,ZaltorPluginInterface"));
    }
};

ZALTOR_TEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
