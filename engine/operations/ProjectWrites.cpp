#include "engine/operations/ProjectWrites.h"

#include "contract/DateTime.h"

#include <QHash>

#include <iterator>

namespace zaltor {

namespace {

const QString Delimiter = QStringLiteral("\\");
const QString LineEnd = QStringLiteral("\r\n");

// Whether the stored text is the value as QString::number writes it, without making that text.
bool writtenAs(const QString &text, qint64 value)
{
    char16_t digits[24];
    qsizetype at = std::size(digits);
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        digits[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[--at] = u'-';
    return QStringView(text) == QStringView(digits + at, qsizetype(std::size(digits)) - at);
}

} // namespace

ProjectWrites::ProjectWrites(IniFile &ini, int modes)
    : m_ini(ini)
    , m_target(modes & Write ? &ini : nullptr)
    , m_check(modes & Check)
    , m_record(modes & Record)
{}

QString ProjectWrites::key(QStringView name) const
{
    QString made = m_prefix;
    return made.append(name);
}

// What a job writes is the same sequence of names for the same values of the job (its tasks'
// types and the like decide which follow): its values alone, each told apart from its neighbours by
// its kind and length, make its fingerprint.
void ProjectWrites::record(Kind kind, QStringView value)
{
    m_hash = qHash(value, qHash(value.size(), qHash(qint64(kind), m_hash)));
}

void ProjectWrites::record(Kind kind, qint64 value)
{
    m_hash = qHash(value, qHash(qint64(kind), m_hash));
}

void ProjectWrites::folder(const QString &path)
{
    // A check looks below the folder for what a removal would take.
    if (m_target || m_check)
        m_prefix = path.isEmpty() ? QString() : path + Delimiter;
    if (checking())
        m_values.emplace(m_ini.FolderValues(path));
    if (m_record)
        record(Folder, 0);
}

void ProjectWrites::set(QStringView name, const QString &value)
{
    if (m_target)
        m_target->setItem(key(name), value);
    // The store refuses a value of more than one line.
    if (checking() && !value.contains(LineEnd)) {
        const QString *held = stored(name);
        m_changed = held ? *held != value : !value.isEmpty();
    }
    if (m_record)
        record(Text, value);
}

void ProjectWrites::set(QStringView name, qint64 value)
{
    if (m_target)
        m_target->setItem(key(name), QString::number(value));
    if (checking()) {
        const QString *held = stored(name);
        m_changed = !held || !writtenAs(*held, value);
    }
    if (m_record)
        record(Number, value);
}

void ProjectWrites::set(QStringView name, const DateTime &value)
{
    if (m_target || checking()) {
        const QString text = value.toStoredText();
        if (m_target)
            m_target->setItem(key(name), text);
        if (checking()) {
            const QString *held = stored(name);
            m_changed = !held || *held != text;
        }
    }
    if (m_record)
        record(Number, value.seconds());
}

void ProjectWrites::flag(QStringView name, bool on)
{
    if (m_target)
        m_target->setFlag(key(name), on);
    if (checking()) {
        const QString *held = stored(name);
        m_changed = !held || QStringView(*held) != QStringView(on ? u"1" : u"0");
    }
    if (m_record)
        record(Number, qint64(on));
}

void ProjectWrites::remove(QStringView name)
{
    if (m_target)
        m_target->Remove(key(name));
    if (checking())
        m_changed = stored(name) != nullptr;
    if (m_record)
        record(Removed, 0);
}

void ProjectWrites::removeValues(QStringView name)
{
    if (m_target)
        m_target->Remove(key(name) + Delimiter);
    // A folder that holds nothing is not among its parent's.
    if (checking() && m_values->HoldsFolder(name)) {
        const QString path = key(name);
        m_changed = m_ini.Exists(path + Delimiter) || !m_ini.Keys(path).isEmpty();
    }
    if (m_record)
        record(ValuesRemoved, 0);
}

void ProjectWrites::removeFolder(const QString &path)
{
    if (m_target)
        m_target->RemoveFolder(path);
    if (checking())
        m_changed = m_ini.Exists(path + Delimiter) || !m_ini.Keys(path).isEmpty() || !m_ini.SubFolders(path).isEmpty();
}

void ProjectWrites::jobStarts()
{
    m_hash = 0;
}

void ProjectWrites::jobWritten()
{
    if (m_record)
        m_fingerprints.append(m_hash);
}

} // namespace zaltor
