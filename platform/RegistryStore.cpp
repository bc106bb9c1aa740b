/*
 * Keeps a registry of keys and typed values in one UTF-8 text file. Every public call parses the
 * whole file into a fresh Registry of four hives and works on that tree; a call that changes it
 * writes the whole tree back, and nothing is held between calls. Key names are found without
 * regard to case through case-folded map keys, value names through a case-insensitive search. The
 * file gives a header line per key, then its value lines, with percent escapes; load skips any
 * line it cannot read, so a damaged line loses only itself.
 */
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace zaltor {

namespace {

// This order is the index used by ShortHiveNames, Registry::hives and Location::hive.
constexpr int HiveCount = 4;
const QLatin1StringView LongHiveNames[HiveCount] = {
    QLatin1StringView("HKEY_CLASSES_ROOT"), QLatin1StringView("HKEY_CURRENT_USER"),
    QLatin1StringView("HKEY_LOCAL_MACHINE"), QLatin1StringView("HKEY_USERS")};
// HKEY_USERS has no short form: hiveIndex skips its empty entry, so no name maps to it that way.
const QLatin1StringView ShortHiveNames[HiveCount] = {QLatin1StringView("HKCR"), QLatin1StringView("HKCU"),
                                                     QLatin1StringView("HKLM"), QLatin1StringView()};

const QString InvalidRoot = QStringLiteral("Invalid root in registry key");
const QString InvalidPath = QStringLiteral("Invalid registry key path");
const QString KeyMissing = QStringLiteral("The registry key does not exist");
const QString ValueMissing = QStringLiteral("The registry value does not exist");
const QString HasSubKeys = QStringLiteral("The registry key has subkeys");
const QString HiveKept = QStringLiteral("A registry hive cannot be removed");
const QString TypeMismatch = QStringLiteral("Type mismatch");

// data holds a QString for String and ExpandString, a quint32 for DWord, a QByteArray for Binary
// and a QStringList for MultiString, as storedValue and parseData make them.
struct Value
{
    QString name; // empty for the default value
    RegistryStore::Type type;
    QVariant data;
};

// name keeps the spelling the key was first made with.
struct Key
{
    QString name;
    // Keyed by the case-folded name: found without regard to case, listed in name order.
    std::map<QString, std::unique_ptr<Key>> subKeys;
    std::vector<Value> values;

    Key *find(const QString &subKeyName) const
    {
        const auto it = subKeys.find(subKeyName.toCaseFolded());
        return it == subKeys.end() ? nullptr : it->second.get();
    }

    // Returns the subkey of that name in any case, making it when absent: make("Foo") then
    // make("FOO") give one key, still named "Foo".
    Key &make(const QString &subKeyName)
    {
        std::unique_ptr<Key> &slot = subKeys[subKeyName.toCaseFolded()];
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = subKeyName;
        }
        return *slot;
    }

    // A linear search giving end() when no value has that name; an empty name matches only the
    // default value.
    std::vector<Value>::iterator findValue(const QString &valueName)
    {
        auto it = values.begin();
        while (it != values.end() && it->name.compare(valueName, Qt::CaseInsensitive) != 0)
            ++it;
        return it;
    }
};

struct Registry
{
    Key hives[HiveCount];
};

// The hive a path begins with, -1 for none; short names such as "HKCU" count only where
// allowShort.
int hiveIndex(QStringView name, bool allowShort)
{
    for (int i = 0; i < HiveCount; ++i) {
        if (name.compare(LongHiveNames[i], Qt::CaseInsensitive) == 0)
            return i;
        if (allowShort && !ShortHiveNames[i].isEmpty() &&
            name.compare(ShortHiveNames[i], Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A path taken apart: the hive, the key names below it and, for value paths, the value name.
struct Location
{
    int hive = -1;
    QStringList keys;
    QString valueName;
};

// A doubled backslash, or a key path's trailing one, leaves an empty key name: "HKCU\A\\B" fails
// with InvalidPath.
bool noEmptyName(const QStringList &keys, QString &error)
{
    for (const QString &name : keys) {
        if (name.isEmpty()) {
            error = InvalidPath;
            return false;
        }
    }
    return true;
}

// The last part is the value name, the parts between are keys: "HKCU\A\B\V" gives hive 1, keys A
// and B and value V, and "HKCU\A\" names A's default value. A hive alone fails with InvalidRoot.
bool parseValuePath(const QString &path, Location &at, QString &error)
{
    QStringList parts = path.split(u'\\');
    at.hive = hiveIndex(parts.first(), true);
    if (at.hive < 0 || parts.size() < 2) {
        error = InvalidRoot;
        return false;
    }
    at.valueName = parts.takeLast();
    parts.removeFirst();
    at.keys = parts;
    return noEmptyName(at.keys, error);
}

// Key paths take long hive names only; the hive name alone gives no keys, so the hive itself.
bool parseKeyPath(const QString &path, Location &at, QString &error)
{
    QStringList parts = path.split(u'\\');
    at.hive = hiveIndex(parts.first(), false);
    if (at.hive < 0) {
        error = InvalidRoot;
        return false;
    }
    parts.removeFirst();
    at.keys = parts;
    return noEmptyName(at.keys, error);
}

// nullptr as soon as one key on the way is missing; no keys gives the hive.
Key *findKey(Registry &registry, int hive, const QStringList &keys)
{
    Key *key = &registry.hives[hive];
    for (const QString &name : keys) {
        key = key->find(name);
        if (!key)
            return nullptr;
    }
    return key;
}

// Percent-escapes what would break a line of the file: control characters, "%" and the
// characters in special.
QString escaped(const QString &text, QStringView special)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // With the specials passed in this file every escaped unit lies below 0x80, so two hex
        // digits hold it: a line feed becomes "%0A", "%" becomes "%25".
        if (u < 0x20 || u == 0x7F || u == u'%' || special.contains(c)) {
            static constexpr char hex[] = "0123456789ABCDEF";
            out += u'%';
            out += QLatin1Char(hex[u >> 4]);
            out += QLatin1Char(hex[u & 15]);
        } else {
            out += c;
        }
    }
    return out;
}

QString unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "%" followed by two characters that read as a hex number becomes that character; any
        // other "%" stays as it is.
        if (text[i] == u'%' && i + 2 < text.size()) {
            bool ok = false;
            const uint code = text.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The file's form of a value after its name and "=": a type tag, ":" and the data.
QString storedData(const Value &value)
{
    switch (value.type) {
    case RegistryStore::String:
        return QLatin1String("sz:") + escaped(value.data.toString(), {});
    case RegistryStore::ExpandString:
        return QLatin1String("expand:") + escaped(value.data.toString(), {});
    case RegistryStore::DWord:
        // Eight lowercase hex digits, zero-padded: 255 is written "dword:000000ff".
        return QLatin1String("dword:") + QString::number(value.data.toUInt(), 16).rightJustified(8, u'0');
    case RegistryStore::Binary:
        return QLatin1String("hex:") + QString::fromLatin1(value.data.toByteArray().toHex());
    case RegistryStore::MultiString: {
        QString out = QStringLiteral("multi:");
        // Each item is followed by ";" with its own semicolons escaped: ["a", "b;c"] is written
        // "multi:a;b%3Bc;", an empty list "multi:".
        for (const QString &item : value.data.toStringList())
            out += escaped(item, u";") + u';';
        return out;
    }
    }
    return {};
}

bool parseData(QStringView text, Value &value)
{
    // Splits at the first colon, so the data may hold colons. False rejects the whole line,
    // whatever was set in value.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return false;
    const QStringView tag = text.left(colon);
    const QStringView data = text.mid(colon + 1);
    if (tag == u"sz" || tag == u"expand") {
        value.type = tag == u"sz" ? RegistryStore::String : RegistryStore::ExpandString;
        value.data = unescaped(data);
        return true;
    }
    if (tag == u"dword") {
        bool ok = false;
        const uint number = data.toUInt(&ok, 16);
        value.type = RegistryStore::DWord;
        value.data = number;
        // A DWord needs exactly eight hex digits, as storedData writes them.
        return ok && data.size() == 8;
    }
    if (tag == u"hex") {
        const QByteArray hex = data.toLatin1();
        value.type = RegistryStore::Binary;
        value.data = QByteArray::fromHex(hex);
        // Binary data needs an even count of hex characters.
        return hex.size() % 2 == 0;
    }
    if (tag == u"multi") {
        QStringList items;
        qsizetype start = 0;
        for (qsizetype end; (end = data.indexOf(u';', start)) >= 0; start = end + 1)
            items.append(unescaped(data.mid(start, end - start)));
        value.type = RegistryStore::MultiString;
        value.data = items;
        // Every item must end with ";": "a;b" leaves "b" over and is rejected, while empty data is
        // an empty list.
        return start == data.size();
    }
    return false;
}

void writeKey(QString &out, const QString &path, const Key &key, bool isHive)
{
    // A hive gets a header only when it holds values, any other key always, so an empty key
    // survives a save and a load; subkeys follow depth first in case-folded name order, each
    // header with its full path.
    if (!isHive || !key.values.empty()) {
        out += u'[' + path + QLatin1String("]\n");
        for (const Value &value : key.values) {
            // The default value is written "@", a named one in quotes with its own quotes escaped,
            // so on reading the first quote after the opening one ends the name.
            if (value.name.isEmpty())
                out += u'@';
            else
                out += u'"' + escaped(value.name, u"\"") + u'"';
            out += u'=' + storedData(value) + u'\n';
        }
    }
    for (const auto &entry : key.subKeys)
        writeKey(out, path + u'\\' + escaped(entry.second->name, {}), *entry.second, false);
}

QString serialized(const Registry &registry)
{
    QString out = QStringLiteral("# Zaltor registry\n");
    for (int i = 0; i < HiveCount; ++i)
        writeKey(out, LongHiveNames[i], registry.hives[i], true);
    return out;
}

// Reads one line of the file into the registry; current is the key of the last section header.
void parseLine(QStringView line, Registry &registry, Key *&current)
{
    if (line.isEmpty() || line.startsWith(u'#'))
        return;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
        // A header drops the previous key first, so value lines under an unreadable header are
        // skipped rather than landing in the key before it.
        current = nullptr;
        const QList<QStringView> parts = line.mid(1, line.size() - 2).split(u'\\');
        // Headers name hives in long form only, as writeKey writes them; keys along the path are
        // made as they are met.
        const int hive = hiveIndex(parts.first(), false);
        if (hive < 0)
            return;
        Key *key = &registry.hives[hive];
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString name = unescaped(parts[i]);
            if (name.isEmpty())
                return;
            key = &key->make(name);
        }
        current = key;
        return;
    }
    if (!current)
        return;
    Value value;
    QStringView rest;
    // "@=" is the default value; a quoted empty name is refused, the default having its own form.
    if (line.startsWith(u"@=")) {
        rest = line.mid(2);
    } else if (line.startsWith(u'"')) {
        const qsizetype end = line.indexOf(u'"', 1);
        if (end < 0 || end + 1 >= line.size() || line[end + 1] != u'=')
            return;
        value.name = unescaped(line.mid(1, end - 1));
        if (value.name.isEmpty())
            return;
        rest = line.mid(end + 2);
    } else {
        return;
    }
    if (!parseData(rest, value))
        return;
    // A value named twice, in any case, keeps the later line, its spelling included.
    const auto it = current->findValue(value.name);
    if (it != current->values.end())
        *it = std::move(value);
    else
        current->values.push_back(std::move(value));
}

bool load(const QString &filePath, Registry &registry, QString &error)
{
    QFile file(filePath);
    // A missing file is an empty registry, not an error.
    if (!QFileInfo::exists(filePath))
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read the registry file: ") + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read the registry file: ") + file.errorString();
        return false;
    }
    const QString text = QString::fromUtf8(bytes);
    Key *current = nullptr;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Lines are split at LF with a trailing CR dropped, so CR LF files read as well.
        if (line.endsWith(u'\r'))
            line.chop(1);
        parseLine(line, registry, current);
    }
    return true;
}

// Replaces the file only once the new content is complete; readable by its owner only, as it may
// name the user's programs and files.
bool save(const QString &filePath, const Registry &registry, QString &error)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    // A missing folder is made with its parents, the folder itself for its owner only; these
    // results are not checked, and a folder that could not be made fails at open below.
    if (!QFileInfo::exists(folder)) {
        const QFileInfo info(folder);
        QDir().mkpath(info.absolutePath());
        QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Cannot save the registry file: ") + file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(serialized(registry).toUtf8());
    // A failed write is reported by commit, which then leaves the previous file in place.
    if (!file.commit()) {
        error = QStringLiteral("Cannot save the registry file: ") + file.errorString();
        return false;
    }
    return true;
}

bool wholeNumber(const QVariant &value, qint64 &number)
{
    // True only for integer types whose value fits in qint64; doubles, bools and strings are no
    // whole numbers here, and an unsigned value above the qint64 range fails.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        number = value.toLongLong();
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        number = qint64(value.toULongLong());
        return value.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

// The value as the type names it stores it; false when it does not fit.
bool storedValue(const QVariant &value, const QString &typeName, Value &stored, QString &error)
{
    const int id = value.typeId();
    qint64 number = 0;
    const bool isNumber = wholeNumber(value, number);
    QString typeWord = typeName;
    // Without a type name the QVariant's own type picks one; any other type leaves typeWord empty
    // and fails with TypeMismatch.
    if (typeWord.isEmpty()) {
        if (id == QMetaType::QString)
            typeWord = QStringLiteral("REG_SZ");
        else if (isNumber)
            typeWord = QStringLiteral("REG_DWORD");
        else if (id == QMetaType::QByteArray)
            typeWord = QStringLiteral("REG_BINARY");
        else if (id == QMetaType::QStringList)
            typeWord = QStringLiteral("REG_MULTI_SZ");
    }
    error = TypeMismatch;
    if (typeWord == u"REG_SZ" || typeWord == u"REG_EXPAND_SZ") {
        // A string type also takes a whole number, stored as its decimal text: 42 becomes "42".
        if (id != QMetaType::QString && !isNumber)
            return false;
        stored.type = typeWord == u"REG_SZ" ? RegistryStore::String : RegistryStore::ExpandString;
        stored.data = value.toString();
        return true;
    }
    if (typeWord == u"REG_DWORD") {
        // A DWord takes a whole number, or a string of one with spaces trimmed, in -2^31..2^32-1,
        // stored as its 32-bit pattern: -1 and 4294967295 both store 0xFFFFFFFF.
        bool ok = isNumber;
        if (id == QMetaType::QString)
            number = value.toString().trimmed().toLongLong(&ok);
        if (!ok || number < std::numeric_limits<qint32>::min() ||
            number > qint64(std::numeric_limits<quint32>::max()))
            return false;
        stored.type = RegistryStore::DWord;
        stored.data = quint32(number);
        return true;
    }
    if (typeWord == u"REG_BINARY") {
        // Binary and multi-string take only a QByteArray and a QStringList; nothing is converted.
        if (id != QMetaType::QByteArray)
            return false;
        stored.type = RegistryStore::Binary;
        stored.data = value;
        return true;
    }
    if (typeWord == u"REG_MULTI_SZ") {
        if (id != QMetaType::QStringList)
            return false;
        stored.type = RegistryStore::MultiString;
        stored.data = value;
        return true;
    }
    // An unknown type name is named in the error; with no name given, TypeMismatch stays.
    if (!typeName.isEmpty())
        error = QStringLiteral("Unsupported registry value type ") + typeName;
    return false;
}

QVariant readValue(const Value &value)
{
    // DWords come back as signed 32-bit numbers: a stored 0xFFFFFFFF reads as -1.
    if (value.type == RegistryStore::DWord)
        return QVariant(qint32(value.data.toUInt()));
    return value.data;
}

} // namespace

QString RegistryStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/Zaltor/registry.ini");
}

RegistryStore::RegistryStore(const QString &filePath)
    : m_filePath(filePath)
{}

// A default value never set reads as an empty string; a missing named value fails with
// ValueMissing, a missing key with KeyMissing.
bool RegistryStore::read(const QString &path, QVariant &value, QString &error) const
{
    Location at;
    Registry registry;
    if (!parseValuePath(path, at, error) || !load(m_filePath, registry, error))
        return false;
    Key *key = findKey(registry, at.hive, at.keys);
    if (!key) {
        error = KeyMissing;
        return false;
    }
    const auto it = key->findValue(at.valueName);
    if (it != key->values.end()) {
        value = readValue(*it);
        return true;
    }
    if (at.valueName.isEmpty()) {
        value = QString();
        return true;
    }
    error = ValueMissing;
    return false;
}

bool RegistryStore::write(const QString &path, const QVariant &value, const QString &typeName, QString &error)
{
    Location at;
    Value stored;
    Registry registry;
    // Path and value are checked before the file is loaded, so a call refused for them leaves the
    // file untouched; keys missing along the path are made.
    if (!parseValuePath(path, at, error) || !storedValue(value, typeName, stored, error) ||
        !load(m_filePath, registry, error))
        return false;
    Key *key = &registry.hives[at.hive];
    for (const QString &name : at.keys)
        key = &key->make(name);
    const auto it = key->findValue(at.valueName);
    if (it != key->values.end()) {
        // The value keeps the name it was made with.
        it->type = stored.type;
        it->data = std::move(stored.data);
    } else {
        stored.name = at.valueName;
        key->values.push_back(std::move(stored));
    }
    return save(m_filePath, registry, error);
}

bool RegistryStore::remove(const QString &path, QString &error)
{
    Location at;
    Registry registry;
    if (!parseValuePath(path, at, error) || !load(m_filePath, registry, error))
        return false;
    // An empty value name, a path ending in a backslash, removes the key itself with its values,
    // only when it has no subkeys: "HKCU\A\B\" removes B.
    if (at.valueName.isEmpty()) {
        if (at.keys.isEmpty()) {
            error = HiveKept;
            return false;
        }
        const QString name = at.keys.takeLast();
        Key *parent = findKey(registry, at.hive, at.keys);
        Key *key = parent ? parent->find(name) : nullptr;
        if (!key) {
            error = KeyMissing;
            return false;
        }
        if (!key->subKeys.empty()) {
            error = HasSubKeys;
            return false;
        }
        parent->subKeys.erase(name.toCaseFolded());
    } else {
        Key *key = findKey(registry, at.hive, at.keys);
        if (!key) {
            error = KeyMissing;
            return false;
        }
        const auto it = key->findValue(at.valueName);
        if (it == key->values.end()) {
            error = ValueMissing;
            return false;
        }
        key->values.erase(it);
    }
    return save(m_filePath, registry, error);
}

// Names in the spelling they were made with, in case-folded order; names stays as it was when the
// call fails.
bool RegistryStore::subKeys(const QString &keyPath, QStringList &names, QString &error) const
{
    Location at;
    Registry registry;
    if (!parseKeyPath(keyPath, at, error) || !load(m_filePath, registry, error))
        return false;
    const Key *key = findKey(registry, at.hive, at.keys);
    if (!key) {
        error = KeyMissing;
        return false;
    }
    names.clear();
    for (const auto &entry : key->subKeys)
        names.append(entry.second->name);
    return true;
}

// Values in the order they were added or read, the default one as an empty name.
bool RegistryStore::valueNames(const QString &keyPath, QStringList &names, QString &error) const
{
    Location at;
    Registry registry;
    if (!parseKeyPath(keyPath, at, error) || !load(m_filePath, registry, error))
        return false;
    const Key *key = findKey(registry, at.hive, at.keys);
    if (!key) {
        error = KeyMissing;
        return false;
    }
    names.clear();
    for (const Value &value : key->values)
        names.append(value.name);
    return true;
}

// Removes a key with everything below it; a hive is refused, and a missing key or parent fails
// with KeyMissing.
bool RegistryStore::removeTree(const QString &keyPath, QString &error)
{
    Location at;
    Registry registry;
    if (!parseKeyPath(keyPath, at, error) || !load(m_filePath, registry, error))
        return false;
    if (at.keys.isEmpty()) {
        error = HiveKept;
        return false;
    }
    const QString name = at.keys.takeLast();
    Key *parent = findKey(registry, at.hive, at.keys);
    if (!parent || !parent->subKeys.erase(name.toCaseFolded())) {
        error = KeyMissing;
        return false;
    }
    return save(m_filePath, registry, error);
}

} // namespace zaltor
