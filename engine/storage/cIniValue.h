#pragma once

#include <QString>
#include <QVariant>

#include <memory>

namespace zaltor {

class cIniFolder;

// One named value of an INI tree folder. A plain class: a listing cache holds many thousands.
// The folder owns its values; a value only points back at the folder that holds it, and loses
// that link when the folder drops it (replaced, deleted, cleared or released).
class cIniValue
{
    // Only folders make values, so that a value always knows its folder.
    class Key
    {
        friend class cIniFolder;
        friend class cIniValue;
        Key() = default;
    };

public:
    cIniValue(Key, const std::weak_ptr<cIniFolder> &parentFolder, const QString &name,
              const QVariant &value = QVariant());

    const QString &Name() const { return m_name; }
    // Re-keys the value and moves it to the end of its folder. A name the folder already holds
    // (the value's own included) or an empty name changes nothing.
    void setName(const QString &name);
    // None once the folder has dropped the value.
    std::shared_ptr<cIniFolder> ParentFolder() const { return m_parent.lock(); }
    // The folder's path, "\" and the name; the name alone for a value of the root.
    QString Path() const;

    // The value as a 32-bit whole number (fractions rounded half to even), 0 when it does not
    // convert.
    qint32 LongValue() const;
    // LongValue as a double.
    double DoubleValue() const { return LongValue(); }
    QString StringValue() const { return m_value.toString(); }

    // Removes the value from its folder; nothing happens when the folder no longer holds it.
    void Delete();

    const QVariant &Value() const { return m_value; }
    // Marks the document changed when the value differs; unset equals the empty text.
    void setValue(const QVariant &value);

    // A copy under parentFolder, which does not hold it yet.
    std::shared_ptr<cIniValue> Clone(const std::shared_ptr<cIniFolder> &parentFolder) const;

private:
    friend class cIniFolder;

    std::weak_ptr<cIniFolder> m_parent;
    QString m_name;
    QVariant m_value;
};

using cIniValuePtr = std::shared_ptr<cIniValue>;

} // namespace zaltor
