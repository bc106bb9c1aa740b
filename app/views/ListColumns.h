#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zaltor {

class IniFile;

// The file list's columns as the settings file keeps them: one entry a column,
// "caption|width|reserved|visible|alignment" under "Listview\Columns\" and the column's key, and
// the order the user dragged the shown columns into under "ListView\Columns\SortOrder". Column ids
// are the list model's column numbers.
class ListColumns
{
public:
    // An entry's fields.
    enum Field { Caption, Width, Reserved, Visible, Alignment, FieldCount };

    static constexpr int Count = 7;
    static const QString OrderKey;

    static QString key(int column);
    static QString entryKey(int column) { return QStringLiteral("Listview\\Columns\\") + key(column); }
    // The column with that key, -1 for none.
    static int column(const QString &key);

    // The column's entry as stored, with its five fields; a missing or short entry is replaced by
    // the default one, which a store given is written into at once; defaulted says which it was.
    static QStringList read(IniFile *store, int column, bool writeDefault, bool *defaulted = nullptr);
    // The entry of a shown column of that width, or of a hidden one with its stored width.
    static QString shownEntry(const QStringList &fields, int width);
    static QString hiddenEntry(const QStringList &fields);
    static bool visible(const QStringList &fields) { return fields[Visible] == QStringLiteral("1"); }
    // 0 left, 1 right, 2 centre; anything else left.
    static Qt::Alignment alignment(const QStringList &fields);

    // The stored order: each shown column, left to right, as its index among the shown columns in
    // the order they were made (created), joined by "|".
    static QString storedOrder(const QList<int> &shownLeftToRight, const QList<int> &created);
    // The shown columns left to right from a stored order; none when its first positions are not
    // each made column once.
    static std::optional<QList<int>> shownOrder(const QString &stored, const QList<int> &created);
};

} // namespace zaltor
