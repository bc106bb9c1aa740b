#pragma once

#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/OperationEnumerations.h"
#include "engine/operations/cProject.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TreeFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace zaltor::test {

// One side of a root: a real folder, with the few changes the tests make to it.
class TestSide : public TreeFixture
{
public:
    bool remove(const QString &relative) { return QFile::remove(absolute(relative)); }
    bool removeDir(const QString &relative) { return QDir(absolute(relative)).removeRecursively(); }
    bool rename(const QString &from, const QString &to)
    {
        return QFile::rename(absolute(from), absolute(to));
    }
    // The names at the top of the folder.
    QStringList entries() const
    {
        return QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The location goes away after connecting: its listings fail.
    void breakLocation() { QDir(path()).removeRecursively(); }
};

// A front object with the program's plug-ins and two real folders to compare.
struct ModelEngine
{
    ModelEngine()
    {
        front.Initialize(&host, QStringLiteral("/opt/zaltor"), std::make_shared<cLocalization>(), settings,
                         project);
        loaded = front.LoadPlugins(programPluginFolder()) &&
                 front.TemplatePlugins.contains(QStringLiteral("File System"));
        host.log.clear();
    }

    // A connected root over the two sides.
    cRootPtr root(qint32 rootType = RootDisplay)
    {
        return front.GetNewRoot(source.path(), target.path(), true, rootType);
    }

    // A connected connection of its own to a side, under the identifier id.
    iPCPtr connection(TestSide &side, const QString &id)
    {
        const iPCPtr plugin = front.GetNewPlugin(QString(), side.path(), id, QStringLiteral("Mapped folder"));
        front.ConnectPlugin(plugin);
        return plugin;
    }

    // A shown root over two folders, made as the program makes one: registered first, then
    // connected and shown, so that views told of it find a shown root.
    static cRootPtr shownRoot(cInterface &front, const QString &source, const QString &target)
    {
        const cRootPtr root = front.GetNewRoot(source, target, false, RootVirtual);
        root->Connect();
        root->setRootType(RootDisplay);
        return root;
    }

    // The root folder listed, and with recursive every folder below it.
    static void list(const cFolderPtr &folder, bool recursive = true, qint32 options = 0)
    {
        folder->GetFiles(options);
        folder->GetFolders(options);
        if (recursive)
            for (const cFolderPtr &child : folder->Folders())
                list(child, true, options);
    }

    RecordingHost host;
    std::shared_ptr<cSettings> settings = std::make_shared<cSettings>();
    std::shared_ptr<cProject> project = std::make_shared<cProject>();
    cInterface front;
    // Whether the file-system plug-in of the program folder was loaded.
    bool loaded = false;
    TestSide source;
    TestSide target;
};

// A date in summer, away from any change of the clocks.
inline DateTime day(int dayOfMonth, int hour = 12, int minute = 0, int second = 0)
{
    return DateTime::fromParts(2024, 6, dayOfMonth, hour, minute, second);
}

} // namespace zaltor::test
