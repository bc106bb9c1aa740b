/*
 * Implements a value's rename, path, number conversion, removal, assignment and copying, each
 * reaching its folder only through the weak back link, so a detached value works on its own.
 */
#include "engine/storage/cIniValue.h"

#include "contract/Numbers.h"
#include "engine/storage/cIniFolder.h"

namespace zaltor {

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two set values compare as they are; an unset one equals another unset one or the empty text,
    // so assigning "" to an unset value changes nothing.
    if (a.isValid() && b.isValid())
        return a == b;
    const QVariant &set = a.isValid() ? a : b;
    return !set.isValid() || set == QVariant(QString());
}

} // namespace

cIniValue::cIniValue(Key, const std::weak_ptr<cIniFolder> &parentFolder, const QString &name,
                     const QVariant &value)
    : m_parent(parentFolder)
    , m_name(name)
    , m_value(value)
{}

void cIniValue::setName(const QString &name)
{
    const std::shared_ptr<cIniFolder> parent = m_parent.lock();
    if (!parent) {
        if (!name.isEmpty())
            m_name = name;
        return;
    }
    cIniFolder::ValueCollection &values = parent->Values();
    if (name.isEmpty() || values.contains(name))
        return;
    // A value its folder does not hold under its key only takes the name.
    if (!parent->holds(this)) {
        m_name = name;
        return;
    }
    // This reference keeps the value alive while it is re-keyed and moved to the end.
    const cIniValuePtr self = *values.find(m_name);
    values.take(m_name);
    m_name = name;
    values.add(name, self);
    parent->markChanged();
}

QString cIniValue::Path() const
{
    const std::shared_ptr<cIniFolder> parent = m_parent.lock();
    const QString folderPath = parent ? parent->Path() : QString();
    return folderPath.isEmpty() ? m_name : folderPath + u'\\' + m_name;
}

qint32 cIniValue::LongValue() const
{
    return toInt32(m_value.toString());
}

void cIniValue::Delete()
{
    const std::shared_ptr<cIniFolder> parent = m_parent.lock();
    if (!parent)
        return;
    if (!parent->holds(this))
        return;
    m_parent.reset();
    parent->Values().take(m_name);
    parent->markChanged();
}

void cIniValue::setValue(const QVariant &value)
{
    if (sameValue(m_value, value))
        return;
    m_value = value;
    if (const std::shared_ptr<cIniFolder> parent = m_parent.lock())
        parent->markChanged();
}

std::shared_ptr<cIniValue> cIniValue::Clone(const std::shared_ptr<cIniFolder> &parentFolder) const
{
    auto copy = std::make_shared<cIniValue>(Key(), parentFolder, m_name);
    // Going through setValue marks the document changed when the copied value is neither unset nor
    // empty, since the copy starts unset and already points at parentFolder.
    copy->setValue(m_value);
    return copy;
}

} // namespace zaltor
