#include "app/views/RowOrder.h"

#include <QLocale>

namespace zaltor {

namespace {

int compareKeys(const std::optional<QCollatorSortKey> &a, const std::optional<QCollatorSortKey> &b)
{
    if (!a || !b)
        return int(bool(a)) - int(bool(b));
    return a->compare(*b);
}

int sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

RowOrder::RowOrder()
    : m_collator(QLocale::system())
    , m_foldCase(m_collator.locale().language() == QLocale::C)
    , m_top(std::make_shared<TreePlace>())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

QCollatorSortKey RowOrder::collationKey(const QString &text) const
{
    // The C locale's keys are the bytes of the text, whatever the case sensitivity says.
    return m_collator.sortKey(m_foldCase ? text.toCaseFolded() : text);
}

void RowOrder::setOrder(qint32 sortKey, qint32 sortOrder)
{
    m_sortKey = sortKey;
    m_sortOrder = sortOrder;
}

void RowOrder::setShownKey(const QString &key)
{
    m_shownKey = key;
    m_places.clear();
}

QString RowOrder::extension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

void RowOrder::place(ListRow &row, bool parentHasRow)
{
    row.text.reset();
    row.number = 0;
    row.place.reset();
    const auto text = [&](const QString &value) { row.text = collationKey(value); };
    if (row.folder) {
        const cFolder &folder = *row.folder;
        switch (m_sortKey) {
        case -1:
            row.place = folderPlace(row.key);
            break;
        case 2:
            row.number = folder.SourceDate.seconds();
            break;
        case 3:
            row.number = folder.TargetDate.seconds();
            break;
        case 5:
            text(row.key.mid(1));
            break;
        default:
            text(folder.Name);
            break;
        }
        return;
    }
    const cFile &file = *row.file;
    switch (m_sortKey) {
    case -1: {
        const QString parent = parentKey(row.key);
        if (parent == m_shownKey || parentHasRow) {
            row.place = folderPlace(parent);
            text(file.Name);
        } else {
            row.place = m_top;
            text(row.key.mid(m_shownKey.size() + 1));
        }
        break;
    }
    case 1:
        row.number = file.SourceSize;
        break;
    case 2:
        row.number = file.SourceDate.seconds();
        break;
    case 3:
        row.number = file.TargetDate.seconds();
        break;
    case 4:
        row.number = file.TargetSize;
        break;
    case 5:
        text(row.key.mid(1));
        break;
    case 6:
        text(extension(file.Name));
        break;
    default:
        text(file.Name);
        break;
    }
}

std::shared_ptr<const TreePlace> RowOrder::folderPlace(const QString &key)
{
    if (key.size() <= m_shownKey.size())
        return m_top;
    if (const auto found = m_places.constFind(key); found != m_places.cend())
        return *found;
    auto place = std::make_shared<TreePlace>();
    place->parent = folderPlace(parentKey(key));
    place->name = key.mid(key.lastIndexOf(u'\\') + 1);
    place->key = collationKey(place->name);
    place->depth = place->parent->depth + 1;
    m_places.insert(key, place);
    return place;
}

int RowOrder::compareValues(const ListRow &a, const ListRow &b) const
{
    if (m_sortKey == -1)
        return compareTree(a, b);
    if (a.isFolder() != b.isFolder())
        return a.isFolder() ? -1 : 1;
    const int order = a.text || b.text ? compareKeys(a.text, b.text) : sign(a.number - b.number);
    return m_sortOrder == 0 ? order : -order;
}

// A row stands for a sequence of names: a folder row for the names of its path below the shown
// folder, a file row for those of its folder and then its own name, which comes before the names
// of subfolders. Sequences compare name by name, a shorter one first when it is the start of the
// other.
int RowOrder::compareTree(const ListRow &a, const ListRow &b)
{
    const TreePlace *x = a.place.get();
    const TreePlace *y = b.place.get();
    if (x == y) {
        if (a.file && b.file)
            return compareKeys(a.text, b.text);
        // The folder row stands before its own files.
        return a.file ? 1 : (b.file ? -1 : 0);
    }
    const TreePlace *upX = x;
    const TreePlace *upY = y;
    while (upX->depth > y->depth)
        upX = upX->parent.get();
    while (upY->depth > x->depth)
        upY = upY->parent.get();
    // One folder lies below the other: whatever stands in the upper one (its row, its files) comes
    // first.
    if (upX == upY)
        return x->depth > y->depth ? 1 : -1;
    while (upX->parent != upY->parent) {
        upX = upX->parent.get();
        upY = upY->parent.get();
    }
    if (const int order = compareKeys(upX->key, upY->key))
        return order;
    // Names equal but for case: kept apart, so neither folder's rows mix with the other's.
    return QString::compare(upX->name, upY->name);
}

} // namespace zaltor
