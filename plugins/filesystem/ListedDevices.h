#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <utility>
#include <vector>

namespace zaltor::fs {

// The device each folder of the location lay on when it was listed, so that a change goes only
// into a folder that still lies there: a disk mounted over a folder since, or one gone from under
// it, would take the change elsewhere. A folder that was never listed lies where the nearest folder
// above it that was listed lay, as a folder the run makes does. Only the location's device and the
// folders that lay on another device than the folder above them are kept (the mounts a location
// spans), so most locations keep one number. Paths are the system's, below the location.
class ListedDevices
{
public:
    // The location, as it lay when connecting.
    void reset(const QByteArray &location, quint64 device);
    // The folder at path lay on device when it was read.
    void listed(QByteArrayView path, quint64 device);
    // The device the folder at path lay on when it, or the nearest folder above it, was listed.
    quint64 of(QByteArrayView path) const;

private:
    // The same, from the folders strictly above path.
    quint64 above(QByteArrayView path) const;

    QByteArray m_location;
    quint64 m_device = 0;
    std::vector<std::pair<QByteArray, quint64>> m_elsewhere;
};

} // namespace zaltor::fs
