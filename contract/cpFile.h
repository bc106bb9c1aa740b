#pragma once

#include "contract/DateTime.h"
#include "contract/ElementIdentity.h"

#include <QString>

#include <memory>

namespace zaltor {

// The record of one file of a location. A plain value: whoever creates it owns it.
class cpFile
{
public:
    QString Name;
    qint64 Size = 0;
    DateTime DateModified;
    qint32 Attributes = 0;
    QString Path;
    bool Deleted = false;
    // Filled by locations that know them, zero elsewhere: the element's identity, so a copy never
    // writes a file onto itself, and its permission bits, which a new copy takes within the umask.
    ElementIdentity Identity;
    quint32 Mode = 0;
    // A listing's mark for a name the location holds but leaves out (a link to a folder or to
    // nothing, neither a file nor a folder), given in the listing of the files and in that of the
    // subfolders alike: the host never takes the other side's file or folder of that name for an
    // orphan, nor writes over it.
    bool LeftOut = false;
    // With LeftOut: a link in a file's place that leads nowhere (or round in a circle), so there is
    // no file to copy; the host counts it among what a run left out, unless its name is ignored.
    bool LeadsNowhere = false;
    // The location gives the time without its seconds (an FTP server's LIST): the file's time lies
    // anywhere in the minute DateModified begins.
    bool TimeToMinute = false;

    void Build(const QString &path, const QString &name, qint64 size, DateTime dateModified = DateTime(),
               qint32 attributes = 0, bool deleted = false);
    std::shared_ptr<cpFile> Clone() const;
};

using cpFilePtr = std::shared_ptr<cpFile>;

} // namespace zaltor
