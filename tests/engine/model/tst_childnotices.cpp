/*
 * Checks that item views built only from the engine's child-change notices stay consistent with
 * the engine's folder tree and file lists. A recording host keeps a text note of each file-list
 * notice and passes every before and after notice to its listeners. Two Qt item models turn
 * insert, remove and reset notices into row signals, and a Qt model tester checks each model's
 * signals. The models depend on notices arriving in nested pairs, each "changing" closed by its
 * "changed". The tests drive listings, renames, ignores and root changes, then compare each
 * model's shape with the engine's own.
 */
#include "tests/support/ModelEngine.h"

#include "engine/model/ChildChange.h"
#include "engine/model/cRootSynchronizer.h"
#include "engine/operations/cJobTask.h"
#include "engine/operations/cSyncInterface.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>

#include <functional>
#include <vector>

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The program's host with the child notices passed on to whoever listens.
class NoticeHost : public RecordingHost
{
public:
    // Called in the order they were added, each with the change and whether it comes before the
    // change is applied.
    std::vector<std::function<void(const ChildChange &, bool before)>> listeners;
    // One entry per before-notice on a folder's file list, such as "docs files reset", which the
    // tests count.
    QStringList told;

    void ChildrenChanging(const ChildChange &change) override { tell(change, true); }
    void ChildrenChanged(const ChildChange &change) override { tell(change, false); }

private:
    void tell(const ChildChange &change, bool before)
    {
        // Indexed by change.action, so the order of these words must follow the action values.
        static const char *const actions[] = {"insert", "remove", "reset"};
        // Only before-notices are noted, so each change is counted once.
        if (before && change.list == ChildChange::Files && change.folder)
            told.append(QStringLiteral("%1 files %2").arg(change.folder->Name, QLatin1String(actions[change.action])));
        for (const auto &listener : listeners)
            listener(change, before);
    }
};

// Follows one kind of list through the notices, as the program's views do: a list in a reset
// shows no rows until its end.
class NoticeModel : public QAbstractItemModel
{
public:
    // A before-notice pushes whether this model handles the change, and the matching after-notice
    // pops that decision. Every after-notice therefore needs an earlier before-notice; one without
    // it would read an empty stack.
    void follow(const ChildChange &change, bool before)
    {
        if (before) {
            const bool handled = concerns(change);
            m_open.push_back(handled);
            if (handled)
                begin(change);
        } else {
            // The recorded decision is reused instead of asking concerns() again, because the
            // change may have altered the answer, for example a folder node that has just left the
            // tree.
            const bool handled = m_open.back();
            m_open.pop_back();
            if (handled)
                end(change);
        }
    }

    int columnCount(const QModelIndex &) const override { return 1; }

protected:
    virtual bool concerns(const ChildChange &change) const = 0;
    virtual QModelIndex parentOf(const ChildChange &change) const = 0;
    bool hidden(const cFolder *folder) const { return m_hidden.contains(folder); }

private:
    void begin(const ChildChange &change)
    {
        const QModelIndex parent = parentOf(change);
        switch (change.action) {
        case ChildChange::Insert:
            beginInsertRows(parent, int(change.first), int(change.last));
            break;
        case ChildChange::Remove:
            beginRemoveRows(parent, int(change.first), int(change.last));
            break;
        // A reset drops the rows in the before-notice's range right away and marks the folder
        // hidden, so the list reads as empty until the after-notice. An empty range (first > last)
        // emits no signal but still hides the folder.
        case ChildChange::Reset:
            if (change.first <= change.last)
                beginRemoveRows(parent, int(change.first), int(change.last));
            // The mark is set inside the removal so rowCount already reads 0 when endRemoveRows
            // lets the tester check the new count. This only adds up if the range covers every
            // row.
            m_hidden.insert(change.folder);
            if (change.first <= change.last)
                endRemoveRows();
            break;
        }
    }

    void end(const ChildChange &change)
    {
        switch (change.action) {
        case ChildChange::Insert:
            endInsertRows();
            break;
        case ChildChange::Remove:
            endRemoveRows();
            break;
        case ChildChange::Reset:
            if (change.first <= change.last)
                beginInsertRows(parentOf(change), int(change.first), int(change.last));
            // The mark is cleared inside the insertion, so the count goes from 0 to the
            // after-notice's range. For example, first 0 and last 499 gives 500 rows.
            m_hidden.remove(change.folder);
            if (change.first <= change.last)
                endInsertRows();
            break;
        }
    }

    // Folders now in a reset. The tree model reads a null entry as the root list being in a reset.
    QSet<const cFolder *> m_hidden;
    // Stack of the handled flags of the notices still open, innermost last.
    std::vector<bool> m_open;
};

// The folder tree: the roots, and below each folder its subfolders.
class FolderTreeModel : public NoticeModel
{
public:
    explicit FolderTreeModel(cInterface &front)
        : m_front(front)
    {}

    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        if (column != 0 || row < 0 || row >= rowCount(parent))
            return {};
        if (!parent.isValid())
            return createIndex(row, 0, m_front.Roots.item(row + 1)->RootFolder.get());
        return createIndex(row, 0, folderOf(parent)->folderAt(row).get());
    }

    QModelIndex parent(const QModelIndex &child) const override
    {
        if (!child.isValid())
            return {};
        // A root folder has no ParentFolder, which gives the invalid top-level index.
        return indexOf(folderOf(child)->ParentFolder);
    }

    int rowCount(const QModelIndex &parent) const override
    {
        if (parent.column() > 0)
            return 0;
        if (!parent.isValid())
            return hidden(nullptr) ? 0 : int(m_front.Roots.count());
        const cFolder *folder = folderOf(parent);
        // A negative folder count shows as no rows.
        return hidden(folder) ? 0 : std::max(0, folder->CountFolders());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        return index.isValid() && role == Qt::DisplayRole ? QVariant(folderOf(index)->Name) : QVariant();
    }

    // The model's tree as "name(children)", to compare with the engine's.
    QString shape(const QModelIndex &parent = {}) const
    {
        QStringList parts;
        for (int row = 0; row < rowCount(parent); ++row) {
            const QModelIndex child = index(row, 0, parent);
            parts.append(child.data().toString() + u'(' + shape(child) + u')');
        }
        return parts.join(u' ');
    }

protected:
    bool concerns(const ChildChange &change) const override
    {
        // Subfolder changes count only when the folder's node is in the model, so no row signal
        // names a parent the view does not hold. File-list changes are never handled here.
        return change.list == ChildChange::Roots || (change.list == ChildChange::Folders && shown(change.folder));
    }

    QModelIndex parentOf(const ChildChange &change) const override
    {
        return change.list == ChildChange::Roots ? QModelIndex() : indexOf(change.folder);
    }

private:
    static cFolder *folderOf(const QModelIndex &index) { return static_cast<cFolder *>(index.internalPointer()); }

    qsizetype rootRow(const cFolder *folder) const
    {
        // Converts the 1-based root item to a 0-based row; -1 means the folder is not a current
        // root.
        for (qsizetype i = 1; i <= m_front.Roots.count(); ++i)
            if (m_front.Roots.item(i)->RootFolder.get() == folder)
                return i - 1;
        return -1;
    }

    // Whether the model holds the folder's node: every list on the way to a root is shown.
    bool shown(const cFolder *folder) const
    {
        // Walks up toward the root. A hidden parent means the parent's child list is in a reset,
        // so this node is not in the model.
        for (; folder; folder = folder->ParentFolder) {
            if (!folder->ParentFolder)
                return !hidden(nullptr) && rootRow(folder) >= 0;
            if (hidden(folder->ParentFolder))
                return false;
        }
        return false;
    }

    QModelIndex indexOf(cFolder *folder) const
    {
        if (!folder)
            return {};
        // A subfolder's row is looked up in its parent by name; a root's row comes from the root
        // list.
        const qsizetype row =
            folder->ParentFolder ? folder->ParentFolder->rowOfFolder(folder->Name) : rootRow(folder);
        return createIndex(int(row), 0, folder);
    }

    cInterface &m_front;
};

// The file list of one folder.
class FileListModel : public NoticeModel
{
public:
    // The folder whose files are listed; null lists no rows. Assigning it emits no model signals.
    cFolderPtr shown;

    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        if (parent.isValid() || column != 0 || row < 0 || row >= rowCount(parent))
            return {};
        return createIndex(row, 0, shown->fileAt(row).get());
    }
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    int rowCount(const QModelIndex &parent) const override
    {
        // A hidden folder lists no rows, and a negative file count also lists none.
        return parent.isValid() || !shown || hidden(shown.get()) ? 0 : std::max(0, shown->CountFiles());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return index.isValid() && role == Qt::DisplayRole
                   ? QVariant(static_cast<cFile *>(index.internalPointer())->Name)
                   : QVariant();
    }
    QStringList names() const
    {
        QStringList result;
        for (int row = 0; row < rowCount({}); ++row)
            result.append(index(row, 0, {}).data().toString());
        return result;
    }

protected:
    bool concerns(const ChildChange &change) const override
    {
        // Matched by pointer, so notices about any other folder's files are ignored.
        return change.list == ChildChange::Files && change.folder == shown.get();
    }
    QModelIndex parentOf(const ChildChange &) const override { return {}; }
};

// The engine's tree as the tree model shows it.
QString engineShape(cInterface &front)
{
    // Held in a std::function so the lambda can call itself for each subfolder.
    const std::function<QString(const cFolder &)> below = [&](const cFolder &folder) {
        QStringList parts;
        for (qsizetype row = 0; row < std::max(0, folder.CountFolders()); ++row) {
            const cFolderPtr child = folder.folderAt(row);
            parts.append(child->Name + u'(' + below(*child) + u')');
        }
        return parts.join(u' ');
    };
    QStringList parts;
    // Visits the roots in the same order as the tree model's top-level rows.
    for (const cRootPtr &root : front.Roots)
        parts.append(root->RootFolder->Name + u'(' + below(*root->RootFolder) + u')');
    return parts.join(u' ');
}

QStringList fileNames(const cFolder &folder)
{
    QStringList names;
    for (qsizetype row = 0; row < std::max(0, folder.CountFiles()); ++row)
        names.append(folder.fileAt(row)->Name);
    return names;
}

// Gives the engine a notice host with both models listening, each checked by a model tester.
struct NoticeEngine : ModelEngine
{
    NoticeEngine()
    {
        // Makes the engine deliver its child notices to this host.
        front.UIBase = &notices;
        // The tree listens before the file list, so both handle each notice in that order.
        notices.listeners.push_back([this](const ChildChange &c, bool before) { tree.follow(c, before); });
        notices.listeners.push_back([this](const ChildChange &c, bool before) { list.follow(c, before); });
    }

    NoticeHost notices;
    FolderTreeModel tree{front};
    // Declared after the model it checks so the model exists first. Any signal sequence that
    // breaks the model's rules fails the test.
    QAbstractItemModelTester treeTester{&tree, QAbstractItemModelTester::FailureReportingMode::QtTest};
    FileListModel list;
    QAbstractItemModelTester listTester{&list, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestChildNotices : public QObject
{
    Q_OBJECT

private slots:
    // A view built only from the notices follows every way the tree changes, and never holds a
    // node that is gone.
    void viewsFollowTheTree()
    {
        NoticeEngine engine;
        // Both sides get the same files and folders; "only" exists only in the source.
        for (TestSide *side : {&engine.source, &engine.target}) {
            side->createFile(QStringLiteral("a.txt"), "a", day(1));
            side->createFile(QStringLiteral("docs/d.txt"), "d", day(1));
            side->createDir(QStringLiteral("docs/deep/deeper"));
        }
        engine.source.createFile(QStringLiteral("only/o.txt"), "o", day(1));
        const cRootPtr root = engine.root();
        // Before listing, the tree already shows the one root.
        QCOMPARE(engine.tree.rowCount({}), 1);
        ModelEngine::list(root->RootFolder);
        QCOMPARE(engine.tree.shape(), engineShape(engine.front));
        const cFolderPtr docs = root->RootFolder->Folder(QStringLiteral("docs"));
        engine.list.shown = docs;
        QCOMPARE(engine.list.names(), QStringList{"d.txt"});

        // An update listing: names come and go one by one.
        engine.source.createFile(QStringLiteral("docs/new.txt"), "n", day(2));
        engine.target.remove(QStringLiteral("docs/d.txt"));
        engine.source.remove(QStringLiteral("docs/d.txt"));
        engine.source.createDir(QStringLiteral("docs/fresh"));
        QVERIFY(engine.source.removeDir(QStringLiteral("docs/deep")) && engine.target.removeDir(QStringLiteral("docs/deep")));
        // The update compare must report each change as single inserts and removals, which the
        // testers check as they happen.
        docs->GetFiles(CompareUpdate);
        docs->GetFolders(CompareUpdate);
        QCOMPARE(engine.list.names(), fileNames(*docs));
        QCOMPARE(engine.list.names(), QStringList{"new.txt"});
        QCOMPARE(engine.tree.shape(), engineShape(engine.front));

        // A rename is a removal and an insert; a new folder an insert.
        QVERIFY(root->RootFolder->RenameFolder(docs, QStringLiteral("papers"), 3));
        QVERIFY(root->RootFolder->CreateFolder(QStringLiteral("made"), 3));
        QCOMPARE(engine.tree.shape(), engineShape(engine.front));
        // The list still follows the old docs folder, which is now in neither tree nor list.
        QCOMPARE(engine.list.rowCount({}), 0); // the renamed folder's node left the tree

        // A recompare lists afresh; the ignore list leaves a folder out and takes it back.
        const cFolderPtr papers = root->RootFolder->Folder(QStringLiteral("papers"));
        engine.list.shown = papers;
        papers->GetFiles(CompareRecompare);
        QCOMPARE(engine.list.names(), fileNames(*papers));
        // Ignoring the folder must empty its file list and drop its subfolders from the tree.
        papers->setIgnored(true);
        QCOMPARE(engine.list.rowCount({}), 0);
        QCOMPARE(engine.tree.shape(), engineShape(engine.front));
        papers->setIgnored(false);
        // Taking the folder back needs a new listing before the shapes match again.
        ModelEngine::list(papers);
        QCOMPARE(engine.tree.shape(), engineShape(engine.front));

        // Roots come and go.
        TestSide other;
        const cRootPtr second = engine.front.GetNewRoot(other.path(), engine.target.path(), true, RootDisplay);
        ModelEngine::list(second->RootFolder);
        QCOMPARE(engine.tree.shape(), engineShape(engine.front));
        // Removing the second root must leave just one top-level row.
        engine.front.RemoveRoot(second.get());
        QCOMPARE(engine.tree.rowCount({}), 1);
        QCOMPARE(engine.tree.shape(), engineShape(engine.front));
        // Clearing the root's children must remove the whole subtree from the view.
        root->RootFolder->ClearChildren();
        QCOMPARE(engine.tree.shape(), engineShape(engine.front));
    }

    // A folder listed afresh is one reset, however many names it brings.
    void aFreshListingIsOneReset()
    {
        NoticeEngine engine;
        for (int i = 0; i < 500; ++i)
            engine.source.createFile(QStringLiteral("f%1.txt").arg(i), "x", day(1));
        const cRootPtr root = engine.root();
        engine.list.shown = root->RootFolder;
        // The first listing of the root's 500 files arrives as a single reset.
        root->RootFolder->GetFiles();
        QCOMPARE(engine.list.rowCount({}), 500);
        root->RootFolder->GetFiles(CompareRecompare);
        QCOMPARE(engine.list.rowCount({}), 500);
        // No file-list insert notice at all, however many names were listed.
        QCOMPARE(engine.notices.told.filter(QStringLiteral("files insert")).size(), 0);
        // Listed, cleared for the recompare, listed again.
        QCOMPARE(engine.notices.told.filter(QStringLiteral("files reset")).size(), 3);
    }
};

ZALTOR_TEST_MAIN(TestChildNotices)
#include "tst_childnotices.moc"
