#include "plugins/filesystem/MountTable.h"

#include <QFile>

namespace zaltor::fs {

namespace {

// A path of the table, where a space, tab, line break and "\" stand as "\" and three octal digits.
QByteArray unescaped(const QByteArray &field)
{
    QByteArray path;
    path.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto octal = [&](qsizetype at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            path.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            path.append(field[i]);
        }
    }
    return path;
}

} // namespace

MountTable::MountTable()
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return;
    // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw": the mount's number,
    // its parent's, the file system's device, the root it shows and where.
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        bool number = false;
        const quint64 id = fields[0].toULongLong(&number);
        if (number)
            m_mounts.append({id, fields[2], unescaped(fields[3]), unescaped(fields[4])});
    }
}

QList<QByteArray> MountTable::elsewhere(quint64 mountId) const
{
    QList<QByteArray> paths;
    const auto mount = std::find_if(m_mounts.begin(), m_mounts.end(),
                                    [mountId](const Mount &each) { return each.id == mountId; });
    if (mount == m_mounts.end() || mount->root == "/")
        return paths;
    for (const Mount &other : m_mounts) {
        if (other.id == mountId || other.device != mount->device)
            continue;
        // Another mount shows the folder when its own root holds it.
        QByteArray below;
        if (other.root == "/")
            below = mount->root;
        else if (mount->root.startsWith(other.root + '/'))
            below = mount->root.mid(other.root.size());
        else
            continue;
        paths.append((other.point == "/" ? QByteArray() : other.point) + below);
    }
    return paths;
}

} // namespace zaltor::fs
