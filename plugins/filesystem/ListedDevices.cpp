/*
 * Tracks which device each listed folder of the location lay on. reset sets the location's device,
 * listed keeps a folder only when its device differs from what above() infers from its nearest
 * kept ancestor, and of gives a folder's own entry or that inference.
 */
#include "plugins/filesystem/ListedDevices.h"

#include <algorithm>

namespace zaltor::fs {

namespace {

// Whether path is folder or lies below it.
bool inside(QByteArrayView path, QByteArrayView folder)
{
    // The '/' check keeps "/a/bc" from counting as inside "/a/b".
    return path.startsWith(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

} // namespace

void ListedDevices::reset(const QByteArray &location, quint64 device)
{
    m_location = location;
    m_device = device;
    m_elsewhere.clear();
}

void ListedDevices::listed(QByteArrayView path, quint64 device)
{
    if (path.size() <= m_location.size())
        return; // the location lies on its own device, or fails its listings
    // Drops the folder's earlier entry, so a relisting replaces it.
    std::erase_if(m_elsewhere, [path](const auto &folder) { return QByteArrayView(folder.first) == path; });
    if (device != above(path))
        m_elsewhere.emplace_back(path.toByteArray(), device);
}

quint64 ListedDevices::above(QByteArrayView path) const
{
    quint64 device = m_device;
    qsizetype nearest = 0;
    for (const auto &[folder, on] : m_elsewhere)
        if (folder.size() > nearest && folder.size() < path.size() && inside(path, folder)) {
            device = on;
            nearest = folder.size();
        }
    return device;
}

quint64 ListedDevices::of(QByteArrayView path) const
{
    if (m_elsewhere.empty())
        return m_device;
    const auto own = std::find_if(m_elsewhere.begin(), m_elsewhere.end(),
                                  [path](const auto &folder) { return QByteArrayView(folder.first) == path; });
    return own != m_elsewhere.end() ? own->second : above(path);
}

} // namespace zaltor::fs
