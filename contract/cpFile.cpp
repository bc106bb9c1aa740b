/*
 * Fills a file record's listed fields in place and copies whole records into new shared ones.
 */
#include "contract/cpFile.h"

namespace zaltor {

// Sets only these six fields; Identity, Mode and the listing marks keep their values.
void cpFile::Build(const QString &path, const QString &name, qint64 size, DateTime dateModified,
                   qint32 attributes, bool deleted)
{
    Path = path;
    Name = name;
    Size = size;
    DateModified = dateModified;
    Attributes = attributes;
    Deleted = deleted;
}

std::shared_ptr<cpFile> cpFile::Clone() const
{
    return std::make_shared<cpFile>(*this);
}

} // namespace zaltor
