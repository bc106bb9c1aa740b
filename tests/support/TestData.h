#pragma once

#include <QByteArray>

namespace zaltor::test {

// File content that differs at every position and across block boundaries; another seed gives
// other content of the same size.
inline QByteArray pattern(qsizetype size, int seed = 7)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(i * seed + i / 251);
    return data;
}

} // namespace zaltor::test
