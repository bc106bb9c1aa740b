#pragma once

#include "app/views/TreeNodeModel.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqTreeview.h"
#include "engine/model/EventPump.h"
#include "tests/app/mainwindow/RunningProgram.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ModelEngine.h"

#include <QTest>
#include <QTreeView>

namespace zaltor::test {

// The running program over one root whose long work lets events in at every step: the list and
// the engine read a clock that moves a second at each reading. The source holds "big" (a folder of
// a few hundred files), "small" (a file on both sides, another on the source), and "tree" (folders
// three levels deep) for the expansion.
struct PumpedProgram : RunningProgram
{
    PumpedProgram()
    {
        if (!started)
            return;
        for (int i = 0; i < 120; ++i)
            source.createFile(QStringLiteral("big/f%1.txt").arg(i, 3, 10, QLatin1Char('0')), "x");
        // A pair of one size and time, which a compare finds equal and a byte compare reads: of
        // a time given, not of the moment made, which may be a second apart on a busy machine.
        source.createFile(QStringLiteral("small/s1.txt"), "s", day(1));
        source.createFile(QStringLiteral("small/s2.txt"), "s");
        target.createFile(QStringLiteral("small/s1.txt"), "t", day(1));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                source.createDir(QStringLiteral("tree/d%1/e%2/f").arg(i).arg(j));
        list().Clock = &clock;
        engine().Clock = &clock;
        engine().PumpInterval = 0;
        root = engine().GetNewRoot(source.path(), target.path(), true, RootDisplay);
    }
    ~PumpedProgram()
    {
        // The clock goes before the program's own references do.
        if (modMain::gBase)
            ProgramStart::Unload();
    }

    cqTreeview &tree() const { return *base->TreeView; }
    QString path(const QString &below) const
    {
        return below.isEmpty() ? root->RootFolder->Path() : root->RootFolder->Path() + u'\\' + below;
    }
    // The folder's node, its parents expanded first; none when the tree has none.
    TreeViewNode *node(const QString &below) const
    {
        QString at;
        for (const QString &name : below.split(u'/', Qt::SkipEmptyParts)) {
            tree().treeExpand(path(at));
            at = at.isEmpty() ? name : at + u'\\' + name;
        }
        return tree().Node(path(at));
    }
    // A person's click on the folder's node, answered under the click.
    bool click(const QString &below) const
    {
        TreeViewNode *target = node(below);
        if (!target)
            return false;
        QTreeView *view = window->trvMain();
        const QModelIndex index = tree().wTreeView->Nodes()->IndexOf(target);
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        return true;
    }
    // The folder a node stands for; none without a node.
    static cFolderPtr folderOf(const TreeViewNode *node)
    {
        return node ? node->Tag.value<std::weak_ptr<cFolder>>().lock() : nullptr;
    }
    cFolderPtr selectedFolder() const { return folderOf(tree().wTreeView->SelectedNode()); }

    TestSide source;
    TestSide target;
    FakeClock clock{1, 1000};
    cRootPtr root;
};

} // namespace zaltor::test
