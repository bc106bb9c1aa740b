#include "app/controller/ProjectFileType.h"

#include "app/program/modMain.h"
#include "platform/DesktopFileType.h"

#include <QCoreApplication>
#include <QFile>

// The program's icon lives in the main window's pictures.
static void initProgramIcon()
{
    Q_INIT_RESOURCE(ZaltorMainWindow);
}

namespace zaltor {

namespace {

const QLatin1String ClassName("Zaltor.Project");
const QLatin1String Extension("zlp");
const QLatin1String Description("Zaltor Project File");

} // namespace

ProjectFileType::ProjectFileType(cFileClass &fileClass)
    : m_fileClass(fileClass)
{}

DesktopFileType ProjectFileType::desktopType()
{
    initProgramIcon();
    QFile icon(QStringLiteral(":/mainwindow/pictures/zaltor.svg"));
    icon.open(QIODevice::ReadOnly);
    return DesktopFileType({QStringLiteral("application/x-zaltor-project"), QStringLiteral("*.zlp"),
                            Description, QStringLiteral("zaltor.desktop"), QStringLiteral("Zaltor"),
                            QCoreApplication::applicationFilePath(), QStringLiteral("zaltor"),
                            icon.readAll()});
}

void ProjectFileType::Register(RegistrationAction action)
{
    // The desktop's files follow what the file class does: written with the class, the default
    // application taken where the class takes the extension.
    m_fileClass.setClassName(ClassName);
    const bool write = action == ExtensionRegister || (action == ExtensionEvaluate && !m_fileClass.Exists());
    const bool take = action == ExtensionRegister || (write && m_fileClass.ClassOf(Extension).isEmpty());
    m_fileClass.RegisterExtension(ClassName, Extension, action, QStringLiteral("open"), true, Description,
                                  QCoreApplication::applicationDirPath() + QLatin1String("/zlproject.ico"),
                                  QCoreApplication::applicationFilePath());
    const DesktopFileType desktop = desktopType();
    if (write)
        desktop.install(take);
    else if (action == ExtensionUnregister)
        desktop.remove();
    else if (action == ExtensionEvaluate && desktop.entryOutdated())
        // An entry that another program file wrote (a build started before the installed program)
        // gives way to the program that runs now.
        desktop.install(false);
}

void ProjectFileType::RegisterVerbAliases()
{
    static const char *const verbs[][2] = {
        {"open", QT_TR_NOOP("Open")},        {"print", QT_TR_NOOP("Print")},     {"edit", QT_TR_NOOP("Edit")},
        {"printto", QT_TR_NOOP("Print to")}, {"explore", QT_TR_NOOP("Explore")}, {"play", QT_TR_NOOP("Play")},
        {"runas", QT_TR_NOOP("Run as")}};
    Dictionary<QString> &aliases = *m_fileClass.Aliases();
    aliases.removeAll();
    for (const auto &verb : verbs)
        aliases.add(QLatin1String(verb[0]), modMain::Localized(QLatin1String(verb[1])));
}

} // namespace zaltor
