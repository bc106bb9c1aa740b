#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>

namespace zaltor {

class cDragDrop;

// Tells the drag-and-drop object in which folder a file manager put the copy of a marker drag's
// "d~d". A file manager says nothing of where it drops, so while such a drag runs this watches a
// few folders (the caller names them: the desktop, home, documents, downloads and the shown
// roots' local locations); a drop anywhere else is not seen and copies nothing.
//
// Only a "d~d" that appears, or is replaced, while the watch runs counts: one that lay there
// before says nothing of this drag.
class qeltShellNotification : public QObject
{
    Q_OBJECT

public:
    explicit qeltShellNotification(cDragDrop &dragDrop, QObject *parent = nullptr);

    // Watches the existing folders among these, after ending a watch that runs; false when none
    // of them can be watched.
    bool RegisterShellNotification(const QStringList &folders);
    // Ends the watch; false when none ran.
    bool UnregisterShellNotification();
    bool Registered() const { return !m_watcher.directories().isEmpty(); }
    // A watched folder changed: a "d~d" new since the watch began makes it the drop's folder.
    void HandleShellNotification(const QString &folder);

private:
    cDragDrop &m_dragDrop;
    QFileSystemWatcher m_watcher;
    // The last change of each watched folder's "d~d" when the watch began; absent when it had none.
    QHash<QString, QDateTime> m_before;
};

} // namespace zaltor
