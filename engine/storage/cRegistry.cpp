/*
 * Wraps a RegistryStore, owned for the object's whole life, in a Qt object whose members turn each
 * store failure into a result: false, an empty value or an empty list. Every reported failure goes
 * through setLastError, which prefixes the message, keeps it and raises OnError; Exists reports
 * nothing. The enumerations and the forced deletion first widen short hive names with LongPath and
 * give the store the path without a final separator. When plain removal of a key fails, its whole
 * tree is removed instead.
 */
#include "engine/storage/cRegistry.h"

#include "platform/RegistryStore.h"

namespace zaltor {

namespace {

// Type names by type number, as the value writer takes them.
const QString TypeNames[] = {
    QStringLiteral("REG_NONE"),   QStringLiteral("REG_SZ"),       QStringLiteral("REG_EXPAND_SZ"),
    QStringLiteral("REG_BINARY"), QStringLiteral("REG_DWORD"),    QStringLiteral("REG_DWORD_BIG_ENDIAN"),
    QStringLiteral("REG_LINK"),   QStringLiteral("REG_MULTI_SZ"), QStringLiteral("REG_RESOURCE_LIST")};
// Nine names, so the table index is the type number and WriteA accepts 1 to 8 through it.
constexpr qint32 TypeNameCount = sizeof(TypeNames) / sizeof(TypeNames[0]);

QString withoutFinalSeparator(const QString &path)
{
    // Drops one final separator only, so a path that ended in two separators still ends in one.
    return path.endsWith(u'\\') ? path.chopped(1) : path;
}

} // namespace

cRegistry::cRegistry(QObject *parent)
    : QObject(parent)
    , m_store(std::make_unique<RegistryStore>())
{}

cRegistry::~cRegistry() = default;

bool cRegistry::Exists(const QString &key)
{
    QVariant value;
    QString error;
    // The value and the store's message are thrown away; only whether the read succeeded counts.
    return m_store->read(key, value, error);
}

QVariant cRegistry::Read(const QString &key)
{
    QVariant value;
    QString error;
    if (m_store->read(key, value, error))
        return value;
    // The key appears as given, for example "cRegistry: Read: 'HKCU\App\Size' " followed by the
    // store's text.
    setLastError(QLatin1String("Read: '") + key + QLatin1String("' ") + error);
    return QVariant();
}

bool cRegistry::WriteA(const QString &key, const QVariant &value, qint32 valueType)
{
    QString error;
    bool written = false;
    // REG_NONE passes an empty type name and leaves the type to the store. Numbers 1 to 8 pass
    // their table name. Anything else, negative or 9 and above, writes nothing and fails with the
    // subscript message.
    if (valueType == REG_NONE)
        written = m_store->write(key, value, QString(), error);
    else if (valueType > 0 && valueType < TypeNameCount)
        written = m_store->write(key, value, TypeNames[valueType], error);
    else
        error = QStringLiteral("Subscript out of range");
    if (!written)
        setLastError(QLatin1String("WriteA: '") + key + QLatin1String("' ") + error);
    return written;
}

bool cRegistry::Delete(const QString &key)
{
    QString error;
    if (m_store->remove(key, error))
        return true;
    // Only a key path that still reads as present gets the tree removal. A value path, or a key
    // that is gone, reports the store's first error.
    if (key.endsWith(u'\\') && Exists(key)) {
        // A key with subkeys: remove the whole tree.
        const QString fullPath = LongPath(key);
        // ForceDeleteKey gives 0 on success and 1 on failure.
        if (ForceDeleteKey(fullPath) == 0)
            return true;
        setLastError(QLatin1String("Delete: '") + fullPath + QLatin1String("' ") +
                     QLatin1String(" Error forcing deletion"));
        return false;
    }
    setLastError(QLatin1String("Delete: '") + key + QLatin1String("' ") + error);
    return false;
}

qint32 cRegistry::ForceDeleteKey(const QString &fullPath)
{
    const QString path = withoutFinalSeparator(fullPath);
    // With the final separator dropped, a hive alone such as "HKEY_CURRENT_USER" has no separator.
    // A path that ended in two still ends in one. Both give 1 without touching the store.
    const qsizetype separator = path.lastIndexOf(u'\\');
    // A hive alone, or a path ending in "\\", names no key below a parent.
    if (separator < 0 || separator == path.size() - 1)
        return 1;
    QString error;
    return m_store->removeTree(path, error) ? 0 : 1;
}

QStringList cRegistry::GetSubKeys(const QString &key)
{
    // A failed enumeration is reported with the key as given and returns an empty list, the same
    // result as a key with no subkeys.
    std::optional<QStringList> names = EnumSubKeys(LongPath(key));
    if (names)
        return *names;
    setLastError(QLatin1String("GetSubKeys: Error accessing key '") + key + u'\'');
    return {};
}

QStringList cRegistry::GetValueNames(const QString &key)
{
    std::optional<QStringList> names = EnumValueNames(LongPath(key));
    if (names)
        return *names;
    setLastError(QLatin1String("GetValueNames: Error accessing key '") + key + u'\'');
    return {};
}

std::optional<QStringList> cRegistry::EnumSubKeys(const QString &fullPath) const
{
    QStringList names;
    QString error;
    if (!m_store->subKeys(withoutFinalSeparator(fullPath), names, error))
        return std::nullopt;
    return names;
}

std::optional<QStringList> cRegistry::EnumValueNames(const QString &fullPath) const
{
    QStringList names;
    QString error;
    if (!m_store->valueNames(withoutFinalSeparator(fullPath), names, error))
        return std::nullopt;
    return names;
}

QString cRegistry::LongPath(const QString &key)
{
    // Only a four-letter hive followed at once by a separator is widened, case-insensitively:
    // "hklm\Software" becomes "HKEY_LOCAL_MACHINE\Software". "HKCU" alone comes back unchanged.
    if (key.indexOf(u'\\') != 4)
        return key;
    const QString hive = key.left(4).toUpper();
    if (hive == u"HKCU")
        return QLatin1String("HKEY_CURRENT_USER") + key.mid(4);
    if (hive == u"HKLM")
        return QLatin1String("HKEY_LOCAL_MACHINE") + key.mid(4);
    if (hive == u"HKCR")
        return QLatin1String("HKEY_CLASSES_ROOT") + key.mid(4);
    return key;
}

QString cRegistry::ShortPath(const QString &key)
{
    // The hive is everything before the first separator, compared case-insensitively. A key with
    // no separator, or any other hive, comes back unchanged.
    const qsizetype separator = key.indexOf(u'\\');
    if (separator < 0)
        return key;
    const QString hive = key.left(separator).toUpper();
    if (hive == u"HKEY_CURRENT_USER")
        return QLatin1String("HKCU") + key.mid(separator);
    if (hive == u"HKEY_LOCAL_MACHINE")
        return QLatin1String("HKLM") + key.mid(separator);
    if (hive == u"HKEY_CLASSES_ROOT")
        return QLatin1String("HKCR") + key.mid(separator);
    return key;
}

void cRegistry::setLastError(const QString &message)
{
    // Each message replaces the previous one, so LastError holds only the latest failure.
    m_lastError = QLatin1String("cRegistry: ") + message;
    emit OnError(m_lastError);
}

} // namespace zaltor
