#pragma once

#include "contract/DateTime.h"

#include <QByteArray>
#include <QString>

namespace zaltor {

// One entry of a remote folder listing.
struct FtpEntry
{
    enum Type { File, Directory, Link };

    QString name;
    Type type = File;
    // Bytes; -1 when the server did not give it.
    qint64 size = -1;
    // Local time for MLSD listings; for LIST the server's own wall-clock time, to the minute.
    DateTime modified;
    // LIST gave the day alone (as for files older than half a year): modified is its midnight.
    bool dateOnly = false;
    // The time is LIST's hour and minute: the file's time lies anywhere in that minute.
    bool toMinute = false;
    // Where a link points, as the server wrote it (LIST only).
    QString linkTarget;
    // Listed as a link and taken for the file it leads to: size and time are that file's.
    bool throughLink = false;
    // A folder's MLSD "unique" fact, where the server gives one: the same for every path that
    // leads to that folder, a link's too.
    QByteArray unique;
};

} // namespace zaltor
