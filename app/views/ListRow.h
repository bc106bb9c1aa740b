#pragma once

#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"

#include <QCollatorSortKey>
#include <QString>

#include <memory>
#include <optional>

namespace zaltor {

// A folder's place below the folder a tree-ordered list shows: its parent's place and its name
// with the name's collation key. The shown folder's own place has no parent and no name.
struct TreePlace
{
    std::shared_ptr<const TreePlace> parent;
    std::optional<QCollatorSortKey> key;
    QString name;
    int depth = 0;
};

// One row of the file list: a shared reference to its folder or file, so the node lives as long
// as the row, its key, the sort value it was placed by, and what it shows besides its texts.
struct ListRow
{
    cFolderPtr folder; // a folder row, or
    cFilePtr file;     // a file row
    // "?" and the element's engine path.
    QString key;

    // The sort value of the list's order when the row was placed: a text's collation key or a
    // number; in tree order, the place of the folder (a folder row) or of the file's folder.
    std::optional<QCollatorSortKey> text;
    qint64 number = 0;
    std::shared_ptr<const TreePlace> place;
    // Rows added later stand before rows of an equal sort value.
    quint64 added = 0;

    // Entries of the view picture list; overlay 0 is none.
    qint8 image = 0;
    qint8 overlay = 0;
    bool checked = false;
    bool dimmed = false;
    // Taken out; it leaves the view with the next flush.
    bool removed = false;

    bool isFolder() const { return folder != nullptr; }
    const QString &name() const { return folder ? folder->Name : file->Name; }
};

} // namespace zaltor
