#pragma once

#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "tests/support/ModelEngine.h"

namespace zaltor::test {

// Two folders compared as a root with every state the file list shows: folders on both sides or
// one, with something to copy either way, both ways or nothing; files equal, newer on either
// side, of another size, on one side only; ignored ones; folders mapped on the source side, the
// target side and both; tagged and untagged files.
struct ComparedPair
{
    ComparedPair()
    {
        const DateTime older = day(2);
        const DateTime newer = day(3);
        for (TestSide *side : {&source, &target}) {
            side->createFile(QStringLiteral("equal.txt"), "same", older);
            side->createFile(QStringLiteral("ignored.tmp"), "same", older);
            side->createFile(QStringLiteral("both/same.txt"), "same", older);
            side->createFile(QStringLiteral("to target/new.txt"), "new", side == &source ? newer : older);
            side->createFile(QStringLiteral("to source/old.txt"), "old", side == &source ? older : newer);
            side->createFile(QStringLiteral("both ways/a.txt"), "a", side == &source ? newer : older);
            side->createFile(QStringLiteral("both ways/b.txt"), "b", side == &source ? older : newer);
            side->createFile(QStringLiteral("ignored/i.txt"), "i", older);
            side->createDir(QStringLiteral("mapped on source"));
            side->createDir(QStringLiteral("mapped on target"));
            side->createDir(QStringLiteral("mapped on both"));
        }
        source.createFile(QStringLiteral("newer on source.txt"), "new", newer);
        target.createFile(QStringLiteral("newer on source.txt"), "old", older);
        source.createFile(QStringLiteral("newer on target.txt"), "old", older);
        target.createFile(QStringLiteral("newer on target.txt"), "new", newer);
        source.createFile(QStringLiteral("other size.dat"), "short", older);
        target.createFile(QStringLiteral("other size.dat"), "longer", older);
        source.createFile(QStringLiteral("on source.txt"), "s", older);
        target.createFile(QStringLiteral("on target.txt"), "t", older);
        source.createFile(QStringLiteral("source only/s.txt"), "s", older);
        target.createFile(QStringLiteral("target only/t.txt"), "t", older);
        source.createDir(QStringLiteral("empty on source"));
        target.createDir(QStringLiteral("empty on target"));
        for (TestSide &side : mapped)
            side.createFile(QStringLiteral("m.txt"), "m", older);
    }

    // The root over the two folders, listed throughout, with the marks made: mapped folders,
    // ignored elements, two files untagged. The engine tells the views of the root's subfolders,
    // as it does once the folder tree has loaded them.
    cRootPtr compare(cInterface &front)
    {
        const cRootPtr root = ModelEngine::shownRoot(front, source.path(), target.path());
        const cFolderPtr top = root->RootFolder;
        top->TreeSubFoldersLoaded = true;
        ModelEngine::list(top);
        const auto map = [&](const QString &name, qint32 side, const TestSide &location) {
            const iPCPtr plugin =
                front.GetNewPlugin(QString(), location.path(),
                                   QStringLiteral("v%1-%2").arg(root->ID).arg(root->NextVirtualPluginID),
                                   QStringLiteral("Mapped folder"));
            root->AddVirtualFolder(top, QString(), name, plugin, side);
        };
        map(QStringLiteral("mapped on source"), 1, mapped[0]);
        map(QStringLiteral("mapped on target"), 2, mapped[1]);
        map(QStringLiteral("mapped on both"), 1, mapped[2]);
        map(QStringLiteral("mapped on both"), 2, mapped[3]);
        for (const char *name : {"mapped on source", "mapped on target", "mapped on both"})
            top->Folder(QString::fromLatin1(name))->GetFiles();
        top->Folder(QStringLiteral("ignored"))->setIgnored(true);
        top->File(QStringLiteral("ignored.tmp"))->setIgnored(true);
        top->File(QStringLiteral("newer on target.txt"))->setTagged(false);
        top->File(QStringLiteral("on target.txt"))->setTagged(false);
        return root;
    }

    TestSide source;
    TestSide target;
    // The mapped folders' locations: two mapped folders of one place would be one folder read
    // through two, so each has its own.
    TestSide mapped[4];
};

} // namespace zaltor::test
