#pragma once

#include "engine/model/cInterface.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingHost.h"

#include <QCoreApplication>

namespace zaltor::test {

// An engine front object that loaded the program's plug-ins, as a user's install does.
struct FsEngine
{
    FsEngine()
    {
        front.Initialize(&host, QStringLiteral("/opt/zaltor/Zaltor"), std::make_shared<cLocalization>(),
                         std::make_shared<cSettings>(), std::make_shared<cProject>());
        loaded = front.LoadPlugins(programPluginFolder()) && fileSystemTemplate();
        // Other plug-ins of the folder are not under test, nor what loading them logged.
        host.log.clear();
    }

    // A new, unconnected file-system connection for the location.
    iPCPtr plugin(const QString &location, const QString &id = QStringLiteral("s1000"))
    {
        return front.GetNewPlugin(QStringLiteral("ZaltorFS.Connection"), location, id,
                                  QStringLiteral("Root source"));
    }

    // The same, connected to an existing folder; none when it does not connect. With
    // ZALTOR_TEST_WALK set, in a walk that lasts as long as the connection, so its subfolders are
    // read ahead.
    iPCPtr connected(const QString &location, const QString &id = QStringLiteral("s1000"))
    {
        iPCPtr made = plugin(location, id);
        if (!made->Connect(BoolFalse))
            return nullptr;
        if (qEnvironmentVariableIsSet("ZALTOR_TEST_WALK"))
            made->BeginWalk();
        return made;
    }

    iPCPtr fileSystemTemplate() const { return front.TemplatePlugins.value(QStringLiteral("File System")); }

    RecordingHost host;
    cInterface front;
    bool loaded = false;
};

// Every field of a record, for comparing two of them in one step.
inline QString describe(const cpFile &file)
{
    return QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
        .arg(file.Path, file.Name)
        .arg(file.Size)
        .arg(file.DateModified.toStoredText())
        .arg(file.Attributes)
        .arg(file.Deleted);
}

} // namespace zaltor::test
