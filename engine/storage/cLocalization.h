#pragma once

#include "contract/Collection.h"
#include "contract/Dictionary.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <type_traits>

class QDir;

namespace zaltor {

// The translation table: every user-visible text is English and serves as its own key. Besides the
// table it keeps the language files found in a folder, loads and saves one language file, and holds
// the language's character set and reading direction. One per program.
//
// Language file: UTF-16 LE with byte-order mark, CR LF line ends:
//   <head>
//   CharSet=<number>
//   RTL=<0|1>
//   </head>
//   (empty line)
//   <English text>U+00FF=<translation>     one entry a line, no line break after the last
// Translations hold "%b" where the text has a line break.
class cLocalization : public QObject
{
    Q_OBJECT

public:
    explicit cLocalization(QObject *parent = nullptr);
    ~cLocalization() override;

    // The table differs from its file. Lookups of unknown texts don't set it.
    bool Changed = false;
    // Free for the caller.
    QVariant Tag;

    // The text of the current language, with "%1".."%n" filled from values, "%b" a line break
    // (CR LF) and "%t" a TAB. Placeholders are filled in one pass, so a value is inserted as it
    // stands. "%" takes the longest run of digits that names a value ("%10" is the tenth value when
    // there are ten or more, else the first followed by "0"); placeholders without a value stay.
    // An unknown text is added with an empty translation. A null value throws Error.
    template <typename... Values> QString Item(const QString &text, const Values &...values)
    {
        return ItemB(text, QVariantList{itemValue(values)...});
    }
    // The same with the values as one list, as the host interfaces forward them.
    QString ItemB(const QString &text, const QVariantList &values);
    // The text itself, untranslated, with its placeholders filled as ItemB fills them.
    static QString fill(const QString &text, const QVariantList &values);

    // The stored translation as it is; "" for an unknown text (which is not added).
    QString ItemA(const QString &text) const;
    // Stores a translation (CR LF stored as "%b"); "" removes a stored text. Sets Changed when the
    // table changes.
    void setItemA(const QString &text, const QString &value);

    bool Exists(const QString &key) const;
    QStringList Keys() const;
    QStringList Items() const;

    // Lists the files of folder with the extension ("" for all) as languages named by base name.
    bool GetFiles(const QString &folder, const QString &extension = QStringLiteral("lng"));
    // Lists a further folder's files beside those listed; a name listed already takes this
    // folder's file. False, and nothing said, when the folder is not there.
    bool AddFiles(const QString &folder, const QString &extension = QStringLiteral("lng"));
    QStringList Languages() const;
    QString Folder() const { return m_folder; }
    void ClearFiles();

    // Loads a listed language into the table. When the file can't be read the table stays as it was.
    bool Load(const QString &language);
    // Lists the file under its base name and loads it.
    bool LoadFile(const QString &path);
    // Writes the table as a language file; Language becomes the file's base name.
    bool Save(const QString &path);
    QString Language() const { return m_language; }
    // The listed file of the loaded language, "" when none.
    QString CurrentFile() const;
    // Empties the table and forgets the language and its character set.
    void ClearTranslation();

    qint32 CharSet() const { return m_charSet; }
    void setCharSet(qint32 value);
    bool RightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool value) { m_rightToLeft = value; }

    // Character-set names and numbers: the built-in list, or those of a "name=number" file.
    // A number that does not convert throws Error.
    bool LoadCharSets(const QString &filePath = QString());
    const Dictionary<qint32> &CharSets() const { return m_charSets; }

    // The whole text of a file in a TextFile format, or readFailure() after a reported failure.
    QString ReadTextFileU(const QString &filePath, int format = -1);
    // Creates or replaces a file; the old one stays when the write fails.
    bool WriteTextFileU(const QString &filePath, const QString &text, int format = -1);
    // What ReadTextFileU gives when it fails: one character of code 0.
    static QString readFailure() { return QString(QChar(0)); }

    QString LastError() const { return m_lastError; }

signals:
    void OnError(const QString &message);

private:
    template <typename T> static QVariant itemValue(const T &value)
    {
        if constexpr (std::is_same_v<T, QVariant>)
            return value;
        else if constexpr (std::is_convertible_v<const T &, QString>)
            return QVariant(QString(value));
        else
            return QVariant::fromValue(value);
    }

    bool readText(const QString &filePath, int format, QString &text);
    void raiseError(const QString &message);
    void setError(const QString &description);

    Collection<QString> m_translations{KeyCompare::Exact};
    Collection<QString> m_files{KeyCompare::Text};
    Dictionary<qint32> m_charSets{KeyCompare::Exact};
    QString m_language;
    QString m_folder;
    void listFolder(const QDir &folder, const QString &extension);
    QString m_lastError;
    qint32 m_charSet = 0;
    bool m_rightToLeft = false;
};

} // namespace zaltor
