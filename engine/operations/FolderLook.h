#pragma once

#include "contract/iPC.h"
#include "engine/operations/Outcome.h"

#include <QString>

namespace zaltor {

class cInterface;

// The look (ListingCheck) at the files of a folder a run empties to remove it, before each is
// deleted: one listing of the folder, asked of the location when the first of them is looked at,
// stands for the look at each while it is at most MaxAge old, and the folder is listed again after
// that, so that a file is deleted at most MaxAge after the location showed it as listed, also on a
// slow line. A file whose turn comes over MaxAge after the one before (its backup or its move took
// that long) is looked at alone, as a listing would serve it alone; so is each file of a location
// that gives no such listing. Nothing is kept from one run to the next (forget).
class FolderLook
{
public:
    static constexpr qint64 MaxAgeMs = 2000;

    // As ListingCheck::look, by the engine's clock.
    Outcome look(cInterface &engine, iPC &plugin, const cpFile &listed, QString &failure);
    void forget();

private:
    const iPC *m_plugin = nullptr;
    QString m_folder;
    cpFilesPtr m_files;
    qint64 m_listedAt = 0;
    // When a file was looked at last.
    qint64 m_lookedAt = 0;
};

} // namespace zaltor
