/*
 * Fills a folder record's listed fields in place and copies whole records into new shared ones.
 */
#include "contract/cpFolder.h"

namespace zaltor {

// A folder has no size; Identity and the LeftOut marks keep their values.
void cpFolder::Build(const QString &path, const QString &name, DateTime dateModified, qint32 attributes,
                     bool deleted)
{
    Path = path;
    Name = name;
    DateModified = dateModified;
    Attributes = attributes;
    Deleted = deleted;
}

std::shared_ptr<cpFolder> cpFolder::Clone() const
{
    return std::make_shared<cpFolder>(*this);
}

} // namespace zaltor
