/*
 * Reads project summaries on a thread pool of its own and caches them by path. info gives a cached
 * summary or starts one read per path, and a watcher brings the result back to the window's
 * thread, where it is loaded and announced through arrived. abandon cancels the shared promises so
 * the reads stop, and drops their watchers so nothing arrives.
 */
#include "app/dialogs/ProjectInfoReads.h"

#include <QPromise>
#include <QThread>

#include <algorithm>

namespace zaltor {

namespace {

struct ReadThreads : QThreadPool
{
    // A small project's description need not wait behind a big one's.
    ReadThreads() { setMaxThreadCount(std::max(2, QThread::idealThreadCount())); }
};
// Ended with the program, once its reads have stopped.
Q_GLOBAL_STATIC(ReadThreads, readThreads)

} // namespace

ProjectInfoReads::ProjectInfoReads(QObject *parent)
    : QObject(parent)
{}

QThreadPool &ProjectInfoReads::threads()
{
    return *readThreads();
}

ProjectInfoReads::~ProjectInfoReads()
{
    abandon();
}

cProjectInfo *ProjectInfoReads::info(const QString &path, cInterface *front)
{
    if (const std::shared_ptr<cProjectInfo> read = m_read.item(path))
        return read.get();
    // An empty path gets an empty info at once, without a read.
    if (path.isEmpty()) {
        m_read.add(path, std::make_shared<cProjectInfo>());
        return m_read.item(path).get();
    }
    // A read already under way for the path is not started a second time.
    if (m_running.exists(path))
        return nullptr;
    using Summary = std::shared_ptr<const cProjectInfo::Summary>;
    // Shared with the read, which asks it whether it was abandoned.
    const auto promise = std::make_shared<QPromise<Summary>>();
    auto *watcher = new Watcher(this);
    m_running.add(path, watcher);
    connect(watcher, &Watcher::finished, this, [this, watcher, path, front] {
        m_running.take(path);
        watcher->deleteLater();
        // A cancelled read, or one that gave no summary, caches nothing, so a later call reads
        // again.
        if (watcher->future().resultCount() == 0)
            return;
        auto info = std::make_shared<cProjectInfo>();
        info->Load(front, watcher->result());
        m_read.add(path, info);
        emit arrived(path);
    });
    watcher->setFuture(promise->future());
    promise->start();
    threads().start([promise, path] {
        // The read asks the callback whether to go on; the callback answers false once the promise
        // is cancelled.
        if (const Summary summary = cProjectInfo::Read(path, [&promise] { return !promise->isCanceled(); }))
            promise->addResult(summary);
        promise->finish();
    });
    return nullptr;
}

void ProjectInfoReads::abandon()
{
    for (Watcher *watcher : m_running.items()) {
        // Deleting the watcher drops its finished connection, so an abandoned read never reaches
        // the cache.
        watcher->future().cancel();
        delete watcher;
    }
    m_running.removeAll();
}

} // namespace zaltor
