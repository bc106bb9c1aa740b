#pragma once

#include <QByteArray>
#include <QFile>

namespace zaltor::test {

// The bytes the process has read so far through read calls, all its threads together; -1 where
// the system does not count them.
inline qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace zaltor::test
