#include "app/views/cDragDrop.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace zaltor {

QString cDragDrop::GetLocationFolderFromData(const QMimeData *data) const
{
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo entry(url.toLocalFile());
        if (entry.isDir())
            return entry.absoluteFilePath();
        if (entry.isFile())
            return entry.absolutePath();
        return QString();
    }
    return QString();
}

void cDragDrop::Reset() {}

} // namespace zaltor
