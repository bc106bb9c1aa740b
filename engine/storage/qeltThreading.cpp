/*
 * Maps a process priority class number to the one-letter code a job's command line uses; unlisted
 * numbers, normal included, give "n".
 */
#include "engine/storage/qeltThreading.h"

namespace zaltor::qeltThreading {

QString LetterFromPriority(qint32 priority)
{
    switch (priority) {
    case 64:
        return QStringLiteral("i");
    case 128:
        return QStringLiteral("h");
    case 256:
        return QStringLiteral("r");
    case 16384:
        return QStringLiteral("b");
    case -32768:
        return QStringLiteral("a");
    default:
        return QStringLiteral("n");
    }
}

} // namespace zaltor::qeltThreading
