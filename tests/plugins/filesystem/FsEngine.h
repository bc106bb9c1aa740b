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

    // The same, connected to an existing folder; none when it does not connect.
    iPCPtr connected(const QString &location, const QString &id = QStringLiteral("s1000"))
    {
        iPCPtr made = plugin(location, id);
        return made->Connect(BoolFalse) ? made : nullptr;
    }

    iPCPtr fileSystemTemplate() const { return front.TemplatePlugins.value(QStringLiteral("File System")); }

    RecordingHost host;
    cInterface front;
    bool loaded = false;
};

} // namespace zaltor::test
