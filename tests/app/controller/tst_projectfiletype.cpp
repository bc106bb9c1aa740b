/*
 * Checks how ProjectFileType registers the project file type: the zlp extension's class in the
 * registry store, the desktop entry, package and icon files, and this program's place in the
 * user's MIME default list. Each row starts from nothing, because init deletes the store, the
 * default list and the installed desktop type. A cFileClass is prepared as the user might have
 * left it and handed to ProjectFileType. Register is then called with evaluate, register or
 * unregister, and the test reads back through the same object and the files on disk.
 */
#include "app/controller/ProjectFileType.h"
#include "platform/DesktopFileType.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>

using namespace zaltor;

namespace {

// The class name the registration writes, and the name each test sets on its cFileClass afterwards
// to look up what the call left.
const QString ClassName = QStringLiteral("Zaltor.Project");

// Reads the whole MIME default list; when the file isn't there the open fails and the result is an
// empty string, so any contains check on it is false.
QString mimeDefaults()
{
    QFile file(DesktopFileType::mimeAppsPath());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestProjectFileType : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and row, so each starts with no class, no zlp mapping, no default
    // list and no installed desktop files.
    void init()
    {
        QFile::remove(RegistryStore::defaultFilePath());
        QFile::remove(DesktopFileType::mimeAppsPath());
        ProjectFileType::desktopType().remove();
    }

    // What a start, the options dialog and the uninstall switch leave behind, by what was there.
    void registration_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("classBefore");
        QTest::addColumn<QString>("extensionBefore");
        QTest::addColumn<bool>("classAfter");
        QTest::addColumn<QString>("extensionAfter");
        QTest::addColumn<QString>("backupAfter");
        QTest::addColumn<bool>("desktopFiles");
        QTest::addColumn<bool>("ourDefault");
        // Columns in order: the action; whether the class exists and what zlp maps to before;
        // whether the class exists, what zlp maps to and what is kept back after; whether the
        // three desktop files exist; whether zaltor.desktop is a default. Here nothing exists, so
        // evaluating writes the class, maps zlp to it and installs the desktop files.
        QTest::newRow("evaluate, nothing there")
            << int(ExtensionEvaluate) << false << QString() << true << ClassName << QString() << true << true;
        QTest::newRow("evaluate leaves another program's extension")
            << int(ExtensionEvaluate) << false << "Other.Class" << true << "Other.Class" << QString() << true
            << false;
        QTest::newRow("evaluate with the class present changes nothing")
            << int(ExtensionEvaluate) << true << "Other.Class" << true << "Other.Class" << QString() << false
            << false;
        // Register takes zlp for ClassName and moves Other.Class into the kept-back slot, which
        // ClassOf with true reads and unregister restores.
        QTest::newRow("register takes the extension, keeps the other")
            << int(ExtensionRegister) << false << "Other.Class" << true << ClassName << "Other.Class" << true
            << true;
        // Nothing was kept back, so zlp maps to an empty class afterwards; the desktop files stay
        // absent because init removed them.
        QTest::newRow("unregister gives nothing back when nothing was kept")
            << int(ExtensionUnregister) << true << ClassName << false << QString() << QString() << false
            << false;
    }
    void registration()
    {
        QFETCH(int, action);
        QFETCH(bool, classBefore);
        QFETCH(QString, extensionBefore);
        QFETCH(bool, classAfter);
        QFETCH(QString, extensionAfter);
        QFETCH(QString, backupAfter);
        QFETCH(bool, desktopFiles);
        QFETCH(bool, ourDefault);
        // A fresh cFileClass has no class name; it gets one here only when the row says the class
        // exists, with a description that shows whether the call rewrote it.
        cFileClass fileClass;
        if (classBefore) {
            fileClass.setClassName(ClassName);
            fileClass.setDescription(QStringLiteral("As the user left it"));
        }
        if (!extensionBefore.isEmpty())
            fileClass.setClassOf(QStringLiteral("zlp"), false, extensionBefore);

        // The temporary ProjectFileType writes through fileClass, so the checks below read its
        // result from the same object.
        ProjectFileType(fileClass).Register(RegistrationAction(action));

        // Named after the call in every row, so Exists and Description look up ClassName even
        // where the row started without it.
        fileClass.setClassName(ClassName);
        QCOMPARE(fileClass.Exists(), classAfter);
        QCOMPARE(fileClass.ClassOf(QStringLiteral("zlp")), extensionAfter);
        // The second argument true reads the kept-back mapping rather than the current one.
        QCOMPARE(fileClass.ClassOf(QStringLiteral("zlp"), true), backupAfter);
        const DesktopFileType desktop = ProjectFileType::desktopType();
        QCOMPARE(QFileInfo::exists(desktop.entryPath()), desktopFiles);
        QCOMPARE(QFileInfo::exists(desktop.packagePath()), desktopFiles);
        QCOMPARE(QFileInfo::exists(desktop.iconPath()), desktopFiles);
        // The default list holds "=zaltor.desktop;" only when this program is listed as a default
        // handler.
        QCOMPARE(mimeDefaults().contains(QStringLiteral("=zaltor.desktop;")), ourDefault);
        // Evaluating over an existing class must leave the user's description as it was.
        if (classBefore && action == ExtensionEvaluate)
            QCOMPARE(fileClass.Description(), QStringLiteral("As the user left it"));
    }

    void writesTheClass()
    {
        cFileClass fileClass;
        ProjectFileType(fileClass).Register(ExtensionRegister);
        fileClass.setClassName(ClassName);
        const QString program = QCoreApplication::applicationFilePath();
        QCOMPARE(fileClass.Description(), QStringLiteral("Zaltor Project File"));
        QCOMPARE(fileClass.DefaultCommand(), QStringLiteral("open"));
        // Both the program path and the file placeholder are quoted, so paths with spaces stay
        // single arguments.
        QCOMPARE(fileClass.CommandPath(QStringLiteral("open")), u'"' + program + QStringLiteral("\" \"%1\""));
        // No project icon in the program folder: the program's own.
        QCOMPARE(fileClass.Icon(), program);
        QVERIFY(ProjectFileType::desktopType().execLine(program).endsWith(QStringLiteral(" %f")));
    }

    // Register, then unregister: the other program gets its extension and its default back.
    void roundTripRestoresTheOther()
    {
        // Seeds the default list with another desktop entry as the project type's default before
        // registering.
        QDir().mkpath(QFileInfo(DesktopFileType::mimeAppsPath()).absolutePath());
        QFile list(DesktopFileType::mimeAppsPath());
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\napplication/x-zaltor-project=other.desktop;\n");
        list.close();
        cFileClass fileClass;
        fileClass.setClassOf(QStringLiteral("zlp"), false, QStringLiteral("Other.Class"));
        ProjectFileType type(fileClass);
        type.Register(ExtensionRegister);
        // Registering puts zaltor.desktop in front of the existing default instead of replacing
        // it.
        QCOMPARE(mimeDefaults(),
                 QStringLiteral(
                     "[Default Applications]\napplication/x-zaltor-project=zaltor.desktop;other.desktop;\n"));
        // The same object unregisters: zlp goes back to Other.Class, zaltor.desktop leaves the
        // list and the desktop entry file is deleted.
        type.Register(ExtensionUnregister);
        QCOMPARE(fileClass.ClassOf(QStringLiteral("zlp")), QStringLiteral("Other.Class"));
        QCOMPARE(mimeDefaults(),
                 QStringLiteral("[Default Applications]\napplication/x-zaltor-project=other.desktop;\n"));
        QVERIFY(!QFileInfo::exists(ProjectFileType::desktopType().entryPath()));
    }

    // A start with the class registered: the user's entry that a build wrote gives way to the
    // program that runs, an entry already naming it stays, and none is made where there is none.
    void startReplacesAnotherProgramsEntry()
    {
        cFileClass fileClass;
        ProjectFileType type(fileClass);
        type.Register(ExtensionRegister);
        DesktopFileType::Type build{QStringLiteral("application/x-zaltor-project"),
                                    QStringLiteral("*.zlp"),
                                    QStringLiteral("Zaltor Project File"),
                                    QStringLiteral("zaltor.desktop"),
                                    QStringLiteral("Zaltor"),
                                    QStringLiteral("/home/dev/zaltor/build/bin/Zaltor"),
                                    QStringLiteral("zaltor"),
                                    QByteArray("<svg/>")};
        // Installs an entry whose Exec names a build path rather than the running program, which
        // entryOutdated then reports.
        DesktopFileType(build).install(false);
        const QString entryPath = ProjectFileType::desktopType().entryPath();
        const auto entry = [&entryPath] {
            QFile file(entryPath);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QVERIFY(entry().contains(QStringLiteral("Exec=/home/dev/zaltor/build/bin/Zaltor %f")));
        QVERIFY(ProjectFileType::desktopType().entryOutdated());

        // Evaluating with the class registered rewrites the outdated entry's Exec with the running
        // program's path.
        type.Register(ExtensionEvaluate);
        const QString exec = QStringLiteral("Exec=") +
                             DesktopFileType::execLine(QCoreApplication::applicationFilePath()) + u'\n';
        QVERIFY2(entry().contains(exec), qPrintable(entry()));
        QVERIFY(!ProjectFileType::desktopType().entryOutdated());
        // The default the registration chose stays.
        QVERIFY(mimeDefaults().contains(QStringLiteral("=zaltor.desktop;")));

        // With the entry file deleted, a later evaluate must not create it again.
        QFile::remove(entryPath);
        type.Register(ExtensionEvaluate);
        QVERIFY(!QFileInfo::exists(entryPath));
    }

    void verbAliases()
    {
        cFileClass fileClass;
        // The stale alias added first must be gone: the comparison expects exactly these seven
        // verbs, in this order.
        fileClass.Aliases()->add(QStringLiteral("stale"), QStringLiteral("Stale"));
        ProjectFileType(fileClass).RegisterVerbAliases();
        const Dictionary<QString> &aliases = *fileClass.Aliases();
        QCOMPARE(aliases.keys(),
                 (QStringList{"open", "print", "edit", "printto", "explore", "play", "runas"}));
        QCOMPARE(aliases.item(QStringLiteral("printto")), QStringLiteral("Print to"));
        QCOMPARE(aliases.item(QStringLiteral("runas")), QStringLiteral("Run as"));
    }
};

ZALTOR_TEST_MAIN(TestProjectFileType)
#include "tst_projectfiletype.moc"
