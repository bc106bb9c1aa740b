#pragma once

#include <QStringList>

namespace zaltor {

class cLocalization;

// Where the language files lie, and their list in the translation table.
class LanguageFiles
{
public:
    // The folders of the language files: the program folder's "languages", then the user's own
    // (where the translation editor saves, since an installed program folder is not the user's).
    static QStringList Folders(const QString &programFolder);
    static QString UserLanguages();
    // Lists the languages of the folders in the table, a later folder's file standing for an
    // earlier one's of the same name; false when none of the folders is there.
    static bool ListFiles(cLocalization &table, const QStringList &folders);
};

} // namespace zaltor
