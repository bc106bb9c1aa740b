/*
 * Watches folders with a QFileSystemWatcher and, on each directory change, checks that folder's
 * marker file against the modification time recorded when the watch began. A marker that is new,
 * or whose time differs, sets cDragDrop's ShellTargetFolder. Registering always ends the running
 * watch first, so m_before holds times only for the current folders.
 */
#include "app/views/qeltShellNotification.h"

#include "app/program/modMain.h"
#include "app/views/DragMarker.h"
#include "app/views/cDragDrop.h"

#include <QFileInfo>

namespace zaltor {

namespace {

// The marker in a folder: its last change, or none when there is no such file.
std::optional<QDateTime> markerIn(const QString &folder)
{
    const QFileInfo marker(folder + u'/' + DragMarker::FileName);
    if (!marker.isFile())
        return std::nullopt;
    return marker.lastModified();
}

} // namespace

qeltShellNotification::qeltShellNotification(cDragDrop &dragDrop, QObject *parent)
    : QObject(parent)
    , m_dragDrop(dragDrop)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &qeltShellNotification::HandleShellNotification);
}

bool qeltShellNotification::RegisterShellNotification(const QStringList &folders)
{
    UnregisterShellNotification();
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        // Paths are compared in absolute form, so two spellings of one folder are watched and
        // recorded once; missing folders and plain files are skipped.
        if (!info.isDir() || m_watcher.directories().contains(info.absoluteFilePath()))
            continue;
        const QString path = info.absoluteFilePath();
        if (!m_watcher.addPath(path))
            continue;
        if (const std::optional<QDateTime> before = markerIn(path))
            m_before.insert(path, *before);
    }
    return Registered();
}

bool qeltShellNotification::UnregisterShellNotification()
{
    m_before.clear();
    const QStringList watched = m_watcher.directories();
    if (watched.isEmpty())
        return false;
    m_watcher.removePaths(watched);
    return true;
}

void qeltShellNotification::HandleShellNotification(const QString &folder)
{
    const std::optional<QDateTime> marker = markerIn(folder);
    modMain::DebugLog(QStringLiteral("Shell: ") + folder, marker.has_value());
    // A folder with no recorded time treats any marker as new; a folder with a recorded time
    // accepts the marker only once its modification time differs.
    if (!marker || (m_before.contains(folder) && m_before.value(folder) == *marker))
        return;
    m_dragDrop.ShellTargetFolder = folder;
}

} // namespace zaltor
