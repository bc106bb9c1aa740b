#pragma once

#include <QString>
#include <QStringView>

namespace zaltor {

// Paths as the engine writes them: a location in its own form ("/data", "ftp://host/dir"), then "\"
// and one name per level. "\" joins the engine's levels and "/" those of a location's own form, so
// both separate. A scheme that is given ("ftp://") is never taken apart: its "//" separates nothing.
class EnginePath
{
public:
    static bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }
    // The place of the last separator, -1 where there is none.
    static qsizetype lastSeparator(QStringView path, QStringView scheme = {});
    // What follows the last separator; the whole path (without its scheme) where there is none.
    static QString lastName(const QString &path, QStringView scheme = {});
    // The path without its last separator and name; "" where there is no separator.
    static QString parent(const QString &path, QStringView scheme = {});
    // folder, "\" and name, made at its size in one step.
    static QString join(QStringView folder, QStringView name);
};

} // namespace zaltor
