#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace zaltor {

class RegistryStore;

// Registry value types, numbered as the Windows registry numbers them.
enum RegType : qint32 {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
};

// Access rights to a key, with the Windows registry's values; the file-backed store opens every key
// with full rights, so nothing here asks for them.
enum RegAccess : qint32 {
    REG_OPTION_NON_VOLATILE = 0,
    KEY_QUERY_VALUE = 1,
    KEY_SET_VALUE = 2,
    KEY_CREATE_SUB_KEY = 4,
    KEY_ENUMERATE_SUB_KEYS = 8,
    KEY_NOTIFY = 16,
    KEY_CREATE_LINK = 32,
    Synchronize = 1048576,
    KEY_READ = 131097,
    KEY_WRITE = 131078,
    KEY_ALL_ACCESS = 983103,
    KEY_EXECUTE = 131097,
};

// Reads, writes, lists and deletes registry values and keys named by full path: the hive, the key
// names and a value name joined with "\", or a final "\" for a key's default value. The hive is
// a long name (HKEY_CURRENT_USER) or a short one (HKCU, HKLM, HKCR). No member raises an error:
// a failure becomes the result (false, an empty value, an empty list), and the reported ones are
// kept in LastError and raised with OnError.
class cRegistry : public QObject
{
    Q_OBJECT

public:
    explicit cRegistry(QObject *parent = nullptr);
    ~cRegistry() override;

    // True when the value, or the key's default value, can be read. Records nothing.
    bool Exists(const QString &key);
    // The value (text, 32-bit number, bytes or text list), or an empty one when it cannot be read.
    QVariant Read(const QString &key);
    // Writes with the type valueType names, or with a type chosen by the value for REG_NONE.
    bool WriteA(const QString &key, const QVariant &value, qint32 valueType = REG_NONE);
    // Deletes a value or, for a key path ending in "\", the key; a key that has subkeys is
    // deleted with everything below it.
    bool Delete(const QString &key);
    QStringList GetSubKeys(const QString &key);
    QStringList GetValueNames(const QString &key);

    // key with a short hive name (HKCU, HKLM, HKCR) replaced by the long one.
    static QString LongPath(const QString &key);
    // key with a long hive name replaced by the short one; HKEY_USERS has none.
    static QString ShortPath(const QString &key);

    const QString &LastError() const { return m_lastError; }

signals:
    void OnError(const QString &Message);

private:
    void setLastError(const QString &message);
    qint32 ForceDeleteKey(const QString &fullPath);
    std::optional<QStringList> EnumSubKeys(const QString &fullPath) const;
    std::optional<QStringList> EnumValueNames(const QString &fullPath) const;

    std::unique_ptr<RegistryStore> m_store;
    QString m_lastError;
};

} // namespace zaltor
