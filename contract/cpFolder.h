#pragma once

#include "contract/DateTime.h"
#include "contract/ElementIdentity.h"

#include <QString>

#include <memory>

namespace zaltor {

// The record of one folder of a location. A plain value: whoever creates it owns it.
class cpFolder
{
public:
    QString Path;
    QString Name;
    DateTime DateModified;
    qint32 Attributes = 0;
    bool Deleted = false;
    // Filled by locations that know it, zero elsewhere: so a folder is never copied into itself.
    ElementIdentity Identity;
    // A listing's mark for a name the location holds but leaves out, as cpFile's: the listing of
    // the subfolders names the same ones as the listing of the files, so that the other side's
    // element of the name is held whichever of the two lists ran.
    bool LeftOut = false;
    // With LeftOut: the location counted it among what a run left out as it said why, so the host
    // counts no element it holds for the name again.
    bool LeftOutCounted = false;

    void Build(const QString &path, const QString &name, DateTime dateModified = DateTime(),
               qint32 attributes = 0, bool deleted = false);
    std::shared_ptr<cpFolder> Clone() const;
};

using cpFolderPtr = std::shared_ptr<cpFolder>;

} // namespace zaltor
