#pragma once

#include <QStringList>

namespace zaltor::ftp {

// The rules of the options dialog's extension list, apart from its window.
class OptionsRules
{
public:
    static bool addEnabled(const QString &text) { return !text.trimmed().isEmpty(); }
    static bool deleteEnabled(bool entrySelected) { return entrySelected; }
    // Appends the trimmed text unless it is empty or the list holds it in any case; true when
    // appended.
    static bool addExtension(QStringList &extensions, const QString &text);
};

} // namespace zaltor::ftp
