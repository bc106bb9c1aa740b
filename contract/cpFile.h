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

    void Build(const QString &path, const QString &name, qint64 size, DateTime dateModified = DateTime(),
               qint32 attributes = 0, bool deleted = false);
    std::shared_ptr<cpFile> Clone() const;
};

using cpFilePtr = std::shared_ptr<cpFile>;

} // namespace zaltor
