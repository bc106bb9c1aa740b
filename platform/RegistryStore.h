#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zaltor {

// Our stand-in for the Windows registry: hives of keys, each key holding named values and a default
// value, kept in one file of the user's config folder. Key and value names keep the case they were
// made with and are found without regard to case. Every call reads the file and every change
// writes it back whole, so separate instances, and separate programs, see each other's changes.
//
// Paths are a hive, the key names and a value name joined with "\"; a path that ends in "\" names
// the key's default value. read, write and remove take a hive by its long name or by one of the
// short names HKCR, HKCU and HKLM; the key-level calls take long names only, as the system's key
// handles do. Failures come back as false with a description in error.
class RegistryStore
{
public:
    // Value types, numbered as the Windows registry numbers them.
    enum Type : qint32 { String = 1, ExpandString = 2, Binary = 3, DWord = 4, MultiString = 7 };

    // $XDG_CONFIG_HOME/Zaltor/registry.ini
    static QString defaultFilePath();

    explicit RegistryStore(const QString &filePath = defaultFilePath());

    const QString &filePath() const { return m_filePath; }

    // The value at path: text for String and ExpandString, a signed 32-bit number for DWord,
    // bytes for Binary, a text list for MultiString. An existing key's default value that was
    // never set reads as empty text.
    bool read(const QString &path, QVariant &value, QString &error) const;

    // Writes the value, making the keys as needed. typeName is "REG_SZ", "REG_EXPAND_SZ",
    // "REG_BINARY", "REG_DWORD" or "REG_MULTI_SZ"; an empty one chooses by the value (text,
    // whole number, bytes, text list). A value that does not fit the type writes nothing.
    bool write(const QString &path, const QVariant &value, const QString &typeName, QString &error);

    // Removes the value at path or, for a path ending in "\", the key with its values; a key
    // that has subkeys, and a hive, stay.
    bool remove(const QString &path, QString &error);

    // The key's subkey names in name order, and its value names in the order they were made (the
    // default value, when set, as the empty name). keyPath has no final "\".
    bool subKeys(const QString &keyPath, QStringList &names, QString &error) const;
    bool valueNames(const QString &keyPath, QStringList &names, QString &error) const;

    // Removes the key with everything below it. A hive is never removed.
    bool removeTree(const QString &keyPath, QString &error);

private:
    QString m_filePath;
};

} // namespace zaltor
