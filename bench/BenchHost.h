#pragma once

#include "engine/model/cInterface.h"
#include "engine/model/iUIBase.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace zaltor::bench {

// The program's side of the engine with no window: errors go to the standard error.
class BenchHost : public iUI, public iUIBase
{
public:
    void LogMessage(const QString &message, qint32 logType, const QString &) override
    {
        if (logType & (LogErrors | LogAlerts)) {
            ++problems;
            std::fprintf(stderr, "%s\n", qPrintable(message));
        }
    }
    void Update() override {}
    void UpdateFile(cFile *) override {}
    void UpdateFolder(cFolder *) override {}
    void UpdateRoot(cRoot *) override {}
    void PreloadProject(cProject *) override {}

    int problems = 0;
};

// A front object as the program makes it, with the plug-ins of the folder loaded; none, with the
// reason on the standard error, when the file-system plug-in isn't there.
inline std::unique_ptr<cInterface> startEngine(BenchHost &host, const QString &plugins)
{
    auto front = std::make_unique<cInterface>();
    front->Initialize(&host, QCoreApplication::applicationFilePath(), std::make_shared<cLocalization>(),
                      std::make_shared<cSettings>(), std::make_shared<cProject>());
    if (!front->LoadPlugins(plugins) || !front->TemplatePlugins.contains(QStringLiteral("File System"))) {
        std::fprintf(stderr, "No file-system plug-in in %s\n", qPrintable(plugins));
        return nullptr;
    }
    return front;
}

} // namespace zaltor::bench
