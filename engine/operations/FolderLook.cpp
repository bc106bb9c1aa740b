#include "engine/operations/FolderLook.h"

#include "engine/model/cInterface.h"
#include "engine/operations/ListingCheck.h"

#include <utility>

namespace zaltor {

Outcome FolderLook::look(cInterface &engine, iPC &plugin, const cpFile &listed, QString &failure)
{
    const qsizetype cut = listed.Path.lastIndexOf(u'\\');
    if (cut < 0)
        return ListingCheck::look(engine, plugin, listed, failure);
    const QString folder = listed.Path.left(cut);
    const qint64 now = engine.GetTicks();
    const bool same = &plugin == m_plugin && folder == m_folder;
    const qint64 sinceLook = now - std::exchange(m_lookedAt, now);
    if (!same || now - m_listedAt > MaxAgeMs) {
        // A file whose turn came over MaxAge after the one before would be the only one its
        // folder's new listing served: it is looked at alone.
        if (same && sinceLook > MaxAgeMs)
            return ListingCheck::look(engine, plugin, listed, failure);
        forget();
        cpFilesPtr files;
        if (!plugin.GetFilesNow(folder, files))
            return ListingCheck::look(engine, plugin, listed, failure);
        if (!files)
            return ListingCheck::unanswered(plugin, failure);
        m_plugin = &plugin;
        m_folder = folder;
        m_files = std::move(files);
        m_listedAt = now;
    }
    // A name the listing left out holds no file, as for GetFileNow.
    const cpFilePtr *found = m_files->find(listed.Path.sliced(cut + 1));
    if (found && !(*found)->LeftOut)
        return ListingCheck::compare(engine, plugin, listed, **found);
    cpFile missing;
    missing.Deleted = true;
    return ListingCheck::compare(engine, plugin, listed, missing);
}

void FolderLook::forget()
{
    m_plugin = nullptr;
    m_folder.clear();
    m_files.reset();
}

} // namespace zaltor
