#pragma once

#include "engine/storage/IniFile.h"

#include <QList>
#include <QString>

#include <optional>

namespace zaltor {

class DateTime;

// Where a project is written, folder by folder, and how:
// - Write puts the values into the store.
// - Check writes nowhere: it finds whether writing would change the store, as the store counts a
//   change (a value set to another text, a new one that is not empty, a key removed), without
//   copying the store or making a full key for each value.
// - Record writes nowhere either: it takes a fingerprint of each job's values, so that a later
//   check compares the jobs with those last read or written without reading the store: a project
//   of many jobs holds a million values, which no check at the window's close reads in time.
class ProjectWrites
{
public:
    enum Mode { Write = 1, Check = 2, Record = 4 };
    // A hash of what one job writes.
    using Fingerprint = size_t;

    // modes: a sum of Mode.
    ProjectWrites(IniFile &ini, int modes);

    const IniFile &store() const { return m_ini; }
    // Whether the store is written or checked, not only the jobs recorded.
    bool readsStore() const { return m_target || m_check; }
    bool checks() const { return m_check; }

    // The folder whose values follow; "" for the top level.
    void folder(const QString &path);
    void set(QStringView name, const QString &value);
    void set(QStringView name, qint64 value);
    void set(QStringView name, const DateTime &value);
    // "1" or "0".
    void flag(QStringView name, bool on);
    // A value of the folder.
    void remove(QStringView name);
    // The values of the folder's subfolder of that name, not those of its own subfolders.
    void removeValues(QStringView name);
    // A folder with everything in it. What it removes depends on the store: it is no part of a
    // fingerprint.
    void removeFolder(const QString &path);
    // A job's values follow, until it is written: recording takes their fingerprint.
    void jobStarts();
    void jobWritten();

    // Checking: writing would change the store. Nothing after this changes the answer.
    bool changed() const { return m_changed; }
    void setChanged() { m_changed = true; }
    // Recording: the fingerprints of the jobs written, in order.
    const QList<Fingerprint> &fingerprints() const { return m_fingerprints; }

private:
    QString key(QStringView name) const;
    // Checking: the stored value of the name in the current folder, as the store compares names.
    const QString *stored(QStringView name) const { return m_values->Value(name); }
    bool checking() const { return m_check && !m_changed; }
    // What a fingerprint tells apart.
    enum Kind { Folder = 1, Text, Number, Removed, ValuesRemoved };
    void record(Kind kind, QStringView value);
    void record(Kind kind, qint64 value);

    const IniFile &m_ini;
    IniFile *m_target;
    bool m_check;
    bool m_record;
    QString m_prefix;
    std::optional<IniFile::Values> m_values;
    bool m_changed = false;
    Fingerprint m_hash = 0;
    QList<Fingerprint> m_fingerprints;
};

} // namespace zaltor
