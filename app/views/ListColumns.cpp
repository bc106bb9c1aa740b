/*
 * Reads and writes the file list's column settings: one "|"-separated entry per column, stored
 * under a key built from the column's short name, plus the stored order of the shown columns. read
 * falls back to a default entry when the stored one is missing or short. shownEntry and
 * hiddenEntry rebuild an entry for writing back. storedOrder and shownOrder convert between the
 * header's left-to-right order and stored positions among the created columns.
 */
#include "app/views/ListColumns.h"

#include "engine/storage/IniFile.h"

namespace zaltor {

namespace {

// Indexed by column id in model column order; key() and column() both map through this table.
const char *const keys[ListColumns::Count] = {"name", "ssize", "sdate", "tdate", "tsize", "path", "ext"};
// A column's default entry: its caption, then width, position, shown and alignment.
const struct
{
    const char *caption;
    // Entry fields after the caption, in the stored order.
    const char *layout;
} defaults[ListColumns::Count] = {
    {QT_TR_NOOP("Name"), "200|0|1|0"},        {QT_TR_NOOP("Source size"), "80|1|1|1"},
    {QT_TR_NOOP("Source date"), "100|2|1|1"}, {QT_TR_NOOP("Target date"), "100|3|1|1"},
    {QT_TR_NOOP("Target size"), "80|4|1|1"},  {QT_TR_NOOP("Path"), "200|5|0|0"},
    {QT_TR_NOOP("Extension"), "45|6|0|0"}};

const QString delimiter = QStringLiteral("|");

} // namespace

const QString ListColumns::OrderKey = QStringLiteral("ListView\\Columns\\SortOrder");

QString ListColumns::key(int column)
{
    // An id out of range gives an empty key, so entryKey then yields only the prefix.
    return column >= 0 && column < Count ? QString::fromLatin1(keys[column]) : QString();
}

int ListColumns::column(const QString &key)
{
    for (int column = 0; column < Count; ++column)
        if (key == QLatin1String(keys[column]))
            return column;
    return -1;
}

QStringList ListColumns::read(IniFile *store, int column, bool writeDefault, bool *defaulted)
{
    // With no store, or an empty item, the split gives fewer than FieldCount fields and the
    // default is used.
    QStringList fields = store ? store->Item(entryKey(column)).split(delimiter) : QStringList();
    if (defaulted)
        *defaulted = fields.size() < FieldCount;
    if (fields.size() >= FieldCount)
        return fields;
    // The caption is stored untranslated; QT_TR_NOOP only marks it for translation.
    const QString entry = QString::fromLatin1(defaults[column].caption) + delimiter +
                          QString::fromLatin1(defaults[column].layout);
    if (store && writeDefault)
        store->setItem(entryKey(column), entry);
    return entry.split(delimiter);
}

QString ListColumns::shownEntry(const QStringList &fields, int width)
{
    // Writes the reserved field as 0 and visible as 1. Example: fields "Name","200","0","1","0"
    // with width 150 give "Name|150|0|1|0".
    return fields[Caption] + delimiter + QString::number(width) + QStringLiteral("|0|1|") + fields[Alignment];
}

QString ListColumns::hiddenEntry(const QStringList &fields)
{
    return fields[Caption] + delimiter + fields[Width] + QStringLiteral("|0|0|") + fields[Alignment];
}

Qt::Alignment ListColumns::alignment(const QStringList &fields)
{
    switch (fields[Alignment].toInt()) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QString ListColumns::storedOrder(const QList<int> &shownLeftToRight, const QList<int> &created)
{
    QStringList positions;
    for (const int column : shownLeftToRight)
        positions.append(QString::number(created.indexOf(column)));
    return positions.join(delimiter);
}

std::optional<QList<int>> ListColumns::shownOrder(const QString &stored, const QList<int> &created)
{
    const QStringList positions = stored.split(delimiter);
    // Positions beyond created.size() are ignored; too few rejects the whole order.
    if (positions.size() < created.size())
        return std::nullopt;
    QList<int> order;
    QList<bool> taken(created.size(), false);
    for (qsizetype i = 0; i < created.size(); ++i) {
        bool number = false;
        const int position = positions[i].trimmed().toInt(&number);
        // Each position must be a number in range and used only once. With three created columns,
        // "0|0|1" fails at the second 0.
        if (!number || position < 0 || position >= created.size() || taken[position])
            return std::nullopt;
        taken[position] = true;
        order.append(created[position]);
    }
    return order;
}

} // namespace zaltor
