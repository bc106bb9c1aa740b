#include "engine/model/cSelection.h"

#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "engine/model/CFolderState.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/storage/cSettings.h"

#include <QStringView>

#include <algorithm>
#include <vector>

namespace zaltor {

namespace {

const QString FolderExtension = QStringLiteral("_folder_");

Error noObject()
{
    return Error(91, QStringLiteral("Object variable or With block variable not set"));
}

// The text after the last dot of the name; empty without a dot.
QStringView extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : QStringView(name).mid(dot + 1);
}

// Files without an extension before the first one that has one don't count. Extensions compare
// without regard to case; the first spelling met is the one given.
QString commonExtension(const cFolder::FolderList *folders, const cFolder::FileList *files)
{
    const bool anyFolder = folders && !folders->isEmpty();
    const bool anyFile = files && !files->isEmpty();
    if (anyFolder && !anyFile)
        return FolderExtension;
    if (!anyFile || anyFolder)
        return QString();
    QStringView candidate;
    for (const cFilePtr &file : *files) {
        const QStringView extension = extensionOf(file->Name);
        if (candidate.isEmpty())
            candidate = extension;
        else if (extension.compare(candidate, Qt::CaseInsensitive) != 0)
            return QString();
    }
    return candidate.toString();
}

// ",txt,log," holds ",LOG,": a command for txt,log applies to LOG.
bool namesExtension(const QString &extensions, const QString &extension)
{
    return (u',' + extensions + u',').contains(u',' + extension + u',', Qt::CaseInsensitive);
}

} // namespace

cInterface &cSelection::front() const
{
    if (!Interface)
        throw noObject();
    return *Interface;
}

void cSelection::Initialize(cInterface *engine, std::shared_ptr<cFolder::FolderList> folders,
                            std::shared_ptr<cFolder::FileList> files)
{
    Clear();
    Interface = engine;
    Folders = std::move(folders);
    Files = std::move(files);
}

void cSelection::Clear()
{
    Folders.reset();
    Files.reset();
    m_roots.reset();
    Source.reset();
    Target.reset();
    ContextCommands.reset();
    LocalHostRoot.reset();
    SourceState.reset();
    TargetState.reset();
    FolderExists = 0;
    FileExists = 0;
    Extension.clear();
    IsRootFolder = false;
    m_isRootSelection = -1;
    m_isMultiselect = -1;
}

bool cSelection::GetState(bool recursive, bool forceLoad)
{
    // The folders run the message pump while they count, and a view may assign new lists then:
    // the walk keeps the lists it started with.
    const std::shared_ptr<cFolder::FolderList> folders = Folders;
    const std::shared_ptr<cFolder::FileList> files = Files;
    if (!folders || !files)
        return false;
    // The folders set it again as they count, for a progress display.
    if (Interface) {
        Interface->Progress.CurrentFolder = nullptr;
        Interface->RestartPump();
    }

    SourceState = std::make_shared<CFolderState>();
    TargetState = std::make_shared<CFolderState>();
    FolderExists = 0;
    FileExists = 0;
    IsRootFolder = false;
    Extension = commonExtension(folders.get(), files.get());

    for (const cFolderPtr &folder : *folders) {
        folder->GetStateInfo(*SourceState, *TargetState, recursive, forceLoad, false);
        FolderExists |= folder->Exists;
    }
    for (const cFilePtr &file : *files) {
        file->GetStateInfo(*SourceState, *TargetState, false);
        FileExists |= file->Exists();
    }
    if (folders->count() == 1)
        IsRootFolder = folders->item(1)->IsRootFolder();
    if (!folders->isEmpty()) {
        const cFolderPtr &first = folders->item(1);
        Source = first->Source;
        Target = first->Target;
    } else if (!files->isEmpty()) {
        const cFilePtr &first = files->item(1);
        Source = first->Source();
        Target = first->Target();
    }
    return true;
}

cCommandsPtr cSelection::BuildCommands()
{
    cInterface &engine = front();
    ContextCommands =
        Extension.isEmpty() ? std::make_shared<cCommands>() : engine.GetShellCommands(Extension);
    if (ContextCommands->Count() > 0)
        ContextCommands->AddSeparator();
    if (!engine.Settings || !engine.Settings->CustomCommands)
        return ContextCommands;
    const bool singleItem = (Folders ? Folders->count() : 0) + (Files ? Files->count() : 0) == 1;
    for (const cCommandPtr &command : *engine.Settings->CustomCommands) {
        const qint32 type = command->CommandType;
        const bool applies = ((type & CommandTypeFiles) && FileExists > 0) ||
                             ((type & CommandTypeFolders) && FolderExists > 0) ||
                             ((type & CommandTypeRoot) && IsRootFolder);
        // A command made for one item is not offered for several.
        if (!applies || (!singleItem && (type & CommandTypeSingleSelection)))
            continue;
        if (command->Extensions.isEmpty() || namesExtension(command->Extensions, Extension))
            ContextCommands->AddCommand(command);
    }
    return ContextCommands;
}

QString cSelection::GetSummary() const
{
    return front().GetSelectionSummary(Files.get(), Folders.get());
}

cFolderPtr cSelection::Folder(qsizetype index) const
{
    if (!Folders)
        throw noObject();
    return Folders->item(index);
}

cFilePtr cSelection::File(qsizetype index) const
{
    if (!Files)
        throw noObject();
    return Files->item(index);
}

bool cSelection::PluginIsFS(qint32 direction) const
{
    const iPCPtr &plugin = direction == 1 ? Source : Target;
    return plugin && plugin->Properties().Compatible == QLatin1String("FSO");
}

const cSelection::RootList &cSelection::Roots()
{
    if (m_roots)
        return *m_roots;
    m_roots = std::make_unique<RootList>();
    // Items come in long runs of one root: the key is worked out once per change of root.
    std::vector<const cRoot *> seen;
    const cRoot *last = nullptr;
    auto add = [&](cRoot *root) {
        // A node that left its tree has no root any more.
        if (!root || root == last)
            return;
        last = root;
        if (std::find(seen.begin(), seen.end(), root) != seen.end())
            return;
        seen.push_back(root);
        // The selection holds the root as the front object does, so a root removed meanwhile is
        // still a valid object.
        if (root->Interface)
            if (const std::shared_ptr<cRoot> registered = root->Interface->Roots.value(root->Key()))
                m_roots->add(root->Key(), registered);
    };
    if (Folders)
        for (const cFolderPtr &folder : *Folders)
            add(folder->Root);
    if (Files)
        for (const cFilePtr &file : *Files)
            add(file->Root());
    return *m_roots;
}

bool cSelection::IsRootSelection()
{
    if (m_isRootSelection < 0) {
        bool rootsOnly = (!Files || Files->isEmpty()) && Folders && !Folders->isEmpty();
        if (rootsOnly)
            for (const cFolderPtr &folder : *Folders)
                if (!folder->IsRootFolder()) {
                    rootsOnly = false;
                    break;
                }
        m_isRootSelection = rootsOnly ? 1 : 0;
    }
    return m_isRootSelection == 1;
}

bool cSelection::IsMultiselect()
{
    if (m_isMultiselect < 0)
        m_isMultiselect = variousParents() ? 1 : 0;
    return m_isMultiselect == 1;
}

bool cSelection::variousParents() const
{
    const qsizetype fileCount = Files ? Files->count() : 0;
    const qsizetype folderCount = Folders ? Folders->count() : 0;
    if (fileCount + folderCount < 2)
        return false;
    const cFolder *reference = nullptr;
    if (fileCount > 0) {
        reference = Files->item(1)->ParentFolder;
        for (const cFilePtr &file : *Files)
            if (file->ParentFolder != reference)
                return true;
    } else {
        // A root folder stands for itself: having no parent, it never matches.
        const cFolderPtr &first = Folders->item(1);
        reference = first->ParentFolder ? first->ParentFolder : first.get();
    }
    if (Folders)
        for (const cFolderPtr &folder : *Folders)
            if (folder->ParentFolder != reference)
                return true;
    return false;
}

} // namespace zaltor
