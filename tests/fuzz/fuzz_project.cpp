// Project files, read by the project loader and by the start dialog's summary reader.
//
// A project the loader takes, written, read by a second engine and written again is written with
// the same values. The roots' locations go to a stand-in of the file-system plug-in, so no location of the
// input is ever touched.

#include "FuzzSupport.h"

#include "engine/model/cInterface.h"
#include "engine/operations/cJob.h"
#include "engine/operations/cProject.h"
#include "engine/operations/cProjectInfo.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "tests/support/RecordingHost.h"

#include <QFileInfo>

using namespace zaltor;

namespace {

// A plugins folder whose "File System" is the tests' stand-in, which touches no folder.
QString pluginFolder()
{
    static const QString folder = [] {
        const QString module = QStringLiteral("plugins/ZaltorTestFS.so");
        fuzz::file(module, fuzz::read(QStringLiteral(ZALTOR_TEST_PLUGIN_DIR "/ZaltorTestFS.so")));
        return QFileInfo(fuzz::file(QStringLiteral("plugins/fs.zlr"), "ZaltorTestFS.Connection")).path();
    }();
    return folder;
}

struct Engine
{
    Engine()
    {
        front.Initialize(&host, QStringLiteral("/opt/zaltor"), std::make_shared<cLocalization>(), settings,
                         project);
        FUZZ_CHECK(front.LoadPlugins(pluginFolder()) && front.TemplatePlugins.contains(QStringLiteral("File System")),
                   QStringLiteral("no stand-in plug-in"));
    }
    ~Engine() { front.Dispose(); }

    test::RecordingHost host;
    std::shared_ptr<cSettings> settings = std::make_shared<cSettings>();
    std::shared_ptr<cProject> project = std::make_shared<cProject>();
    cInterface front;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzz::file(QStringLiteral("input.zlp"), fuzz::bytes(data, size));
    {
        Engine engine;
        cProjectInfo info;
        info.Load(&engine.front, input);
        info.Jobs();
        info.Informations();
    }

    Engine first;
    if (!first.project->LoadSettings(&first.front, input))
        return 0;
    const QString once = fuzz::scratch().absolute(QStringLiteral("once.zlp"));
    FUZZ_CHECK(first.project->WriteSettings(once), first.project->LastError());

    Engine second;
    FUZZ_CHECK(second.project->LoadSettings(&second.front, once), second.project->LastError());
    FUZZ_EQUAL(second.front.Roots.keys(), first.front.Roots.keys());
    const QString twice = fuzz::scratch().absolute(QStringLiteral("twice.zlp"));
    FUZZ_CHECK(second.project->WriteSettings(twice), second.project->LastError());
    FUZZ_EQUAL(fuzz::valuesOf(twice), fuzz::valuesOf(once));
    return 0;
}
